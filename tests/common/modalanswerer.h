#pragma once

#include "seenbox.h"
#include "web/pagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>

// The box the user would answer now: a modal one, else the active one of the
// boxes pages opened (which are not modal), else the last of them shown.
inline QWidget *openBox()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    QWidget *active = QApplication::activeWindow();
    if (active && active->isVisible() && pelmora::web::isPageBox(active))
        return active;
    QWidget *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && pelmora::web::isPageBox(w))
            found = w;
    return found;
}

// Answers the next modal window (or page box) from inside its own event loop; stops with the
// object, so a box that never came leaves nothing behind for later tests.
class ModalAnswerer
{
public:
    explicit ModalAnswerer(std::function<void(QWidget *)> answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = openBox();
            if (!modal || !modal->isVisible())
                return;
            m_timer.stop();
            ++m_answered;
            m_answer(modal);
        });
        m_timer.start(5);
    }

    int answered() const { return m_answered; }

private:
    std::function<void(QWidget *)> m_answer;
    QTimer m_timer;
    int m_answered = 0;
};

// Answers every message box (modal, or a page's) that opens while it lives with OK (or closes one
// without), and notes what each one showed (also telling onBox, where given,
// before answering).
class BoxAnswerer : public QObject
{
public:
    using Seen = SeenBox;

    explicit BoxAnswerer(std::function<void(const Seen &)> onBox = {}) : m_onBox(std::move(onBox))
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::poll);
        m_timer.start(10);
    }

    QList<Seen> seen;

    QStringList texts() const { return textsOf(seen); }

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(openBox());
        if (!box || box == m_last)
            return;
        m_last = box;
        seen.append({box->objectName(),
                     box->windowTitle(),
                     box->text(),
                     box->icon(),
                     box->standardButtons(),
                     box->windowModality(),
                     {}});
        if (m_onBox)
            m_onBox(seen.last());
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }

    std::function<void(const Seen &)> m_onBox;
    QTimer m_timer;
    QPointer<QMessageBox> m_last;
};
