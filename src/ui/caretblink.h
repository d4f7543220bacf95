#pragma once

#include <QObject>
#include <QTimer>

namespace pelmora::ui {

// Stops the text caret's blinking once the user has given no input for a
// while, as the desktops do, and lets it blink again at the next key or
// click. A window that holds a web view is composed whole for every change
// of any of its widgets, so each blink redraws the whole window: without a
// GPU that is about 5 % of a core for as long as a text box has the focus.
class CaretBlinkPause : public QObject
{
    Q_OBJECT

public:
    // Watches the application's input; after idleMs without any, the caret
    // stops blinking and stays shown.
    explicit CaretBlinkPause(int idleMs = 10000, QObject *parent = nullptr);
    ~CaretBlinkPause() override;

    bool isPaused() const { return m_pausedFlashTime > 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pause();
    void resume();

    QTimer m_idle;
    int m_pausedFlashTime = 0; // the flash time to give back, while paused
};

} // namespace pelmora::ui
