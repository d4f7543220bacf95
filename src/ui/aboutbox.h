#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace pelmora::ui {

// The version box: program name, version, copyright and a short note.
// OK accepts; the close box rejects, which callers treat the same.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit AboutBox(QWidget *parent = nullptr);

    void setVisible(bool visible) override;

private:
    void centreOnScreen();

    QFrame *m_panel1;
    QLabel *m_programIcon;
    QLabel *m_productName;
    QLabel *m_version;
    QLabel *m_copyright;
    QLabel *m_comments;
    QPushButton *m_okButton;
};

} // namespace pelmora::ui
