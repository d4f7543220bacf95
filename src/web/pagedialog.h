#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QUrl;

namespace pelmora::web {

// A page's alert, confirm or prompt box. It may offer to show none of the
// page's boxes any more (when the page keeps opening them).
class PageDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Kind { Alert, Confirm, Prompt };

    PageDialog(Kind kind, const QUrl &origin, const QString &message, const QString &defaultText,
               bool offerStop, QWidget *parent);

    Kind kind() const { return m_kind; }
    QString message() const;
    QString text() const;
    void setText(const QString &text);
    // Whether the user ticked "show none of this page's boxes".
    bool stopAsked() const;
    QCheckBox *stopBox() const { return m_stop; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    Kind m_kind;
    QLabel *m_message;
    QLineEdit *m_input = nullptr;
    QCheckBox *m_stop = nullptr;
    QPushButton *m_ok;
    QPushButton *m_cancel = nullptr;
};

} // namespace pelmora::web
