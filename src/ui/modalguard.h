#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace pelmora::ui {

// Keeps every modal box of the program above its stay-on-top window: while
// one is open (a failure box, a question, a sign-in or permission prompt, a
// page's box such as its alert, which is not modal), the window is taken out of the top-most band,
// and put back once the last box has gone. Watches the whole application.
class ModalGuard : public QObject
{
    Q_OBJECT

public:
    explicit ModalGuard(QWidget *stayOnTop);
    ~ModalGuard() override;

    bool lowered() const { return m_lowered; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();

    QWidget *m_window;
    QList<QPointer<QWidget>> m_boxes;
    bool m_lowered = false;
};

} // namespace pelmora::ui
