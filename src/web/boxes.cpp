#include "boxes.h"

#include "pagebox.h"
#include "showntext.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace pelmora::web {

namespace {

struct Answering
{
    Boxes::Answerer answer;
    QList<BoxRequest> asked;
};

Answering &answering()
{
    static Answering state;
    return state;
}

// The standard button a plain button stands for.
constexpr char StandsForProperty[] = "pelmoraStandsFor";

QMessageBox::ButtonRole roleOf(QMessageBox::StandardButton button)
{
    QDialogButtonBox probe;
    return QMessageBox::ButtonRole(
        probe.buttonRole(probe.addButton(QDialogButtonBox::StandardButton(int(button)))));
}

QAbstractButton *buttonOf(const QMessageBox &box, QMessageBox::StandardButton which)
{
    if (QAbstractButton *standard = box.button(which))
        return standard;
    for (QAbstractButton *button : box.buttons())
        if (button->property(StandsForProperty).toInt() == int(which))
            return button;
    return nullptr;
}

QMessageBox::StandardButton standsFor(const QMessageBox &box, QAbstractButton *button)
{
    if (button && button->property(StandsForProperty).isValid())
        return QMessageBox::StandardButton(button->property(StandsForProperty).toInt());
    return box.standardButton(button);
}

QMessageBox::StandardButton answerOf(const QMessageBox &box)
{
    return standsFor(box, box.clickedButton());
}

} // namespace

std::unique_ptr<QMessageBox> Boxes::build(const BoxRequest &request)
{
    auto box = std::make_unique<QMessageBox>(
        request.icon, request.title, QString(),
        request.plainButtons ? QMessageBox::NoButton : request.buttons, request.parent);
    if (request.plainButtons) {
        for (int bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
            const auto which = QMessageBox::StandardButton(bit);
            if (!request.buttons.testFlag(which))
                continue;
            QPushButton *button = box->addButton(request.buttonTexts.value(which), roleOf(which));
            button->setProperty(StandsForProperty, int(which));
        }
    }
    if (!request.name.isEmpty())
        box->setObjectName(request.name);
    // Set before the text, which it decides how to show.
    box->setTextFormat(request.textFormat);
    box->setText(shownPart(request.text));
    if (!request.informativeText.isEmpty()) {
        box->setInformativeText(shownPart(request.informativeText));
        // Qt 6.4 shows the details in a label of their own format; set
        // before the box is laid out, when rich text would read its images.
        if (auto *details = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
            details->setTextFormat(request.textFormat);
    }
    for (auto it = request.buttonTexts.cbegin(); it != request.buttonTexts.cend(); ++it)
        if (QAbstractButton *button = buttonOf(*box, it.key()))
            button->setText(it.value());
    for (auto it = request.buttonNames.cbegin(); it != request.buttonNames.cend(); ++it)
        if (QAbstractButton *button = buttonOf(*box, it.key()))
            button->setObjectName(it.value());
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(qobject_cast<QPushButton *>(buttonOf(*box, request.defaultButton)));
    if (request.escapeButton != QMessageBox::NoButton)
        box->setEscapeButton(buttonOf(*box, request.escapeButton));
    return box;
}

QMessageBox::StandardButton Boxes::ask(const BoxRequest &request)
{
    Answering &state = answering();
    if (state.answer) {
        state.asked.append(request);
        // A copy: the answerer may put another one in place.
        const Answerer answer = state.answer;
        return answer(request);
    }
    if (request.fromPage) {
        // Owned here, but the page or the program may end first.
        QPointer<QMessageBox> box(build(request).release());
        box->setAttribute(Qt::WA_QuitOnClose, false);
        runPageBox(box);
        const QMessageBox::StandardButton answer = box ? answerOf(*box) : QMessageBox::NoButton;
        delete box.data();
        return answer;
    }
    const std::unique_ptr<QMessageBox> box = build(request);
    box->exec();
    return answerOf(*box);
}

QMessageBox *Boxes::open(const BoxRequest &request,
                         std::function<void(QMessageBox::StandardButton)> done)
{
    Answering &state = answering();
    if (state.answer) {
        state.asked.append(request);
        const Answerer answer = state.answer;
        const QMessageBox::StandardButton given = answer(request);
        if (done)
            done(given);
        return nullptr;
    }
    QMessageBox *box = build(request).release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (done)
        QObject::connect(box, &QDialog::finished, box, [box, done = std::move(done)] {
            // Closed, the box counts its escape button as clicked only
            // after it has said it finished.
            done(
                standsFor(*box, box->clickedButton() ? box->clickedButton() : box->escapeButton()));
        });
    if (request.fromPage) {
        box->setAttribute(Qt::WA_QuitOnClose, false);
        showPageBox(box);
        return box;
    }
    box->open();
    // A question takes the keyboard as a box that waits does: the window it
    // blocks may still be getting the focus it asked for before.
    box->activateWindow();
    return box;
}

void Boxes::answerWith(Answerer answer)
{
    Answering &state = answering();
    state.answer = std::move(answer);
    state.asked.clear();
}

QList<BoxRequest> Boxes::asked()
{
    return answering().asked;
}

} // namespace pelmora::web
