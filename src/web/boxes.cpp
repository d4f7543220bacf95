#include "boxes.h"

#include "pagebox.h"

#include <QAbstractButton>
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

} // namespace

std::unique_ptr<QMessageBox> Boxes::build(const BoxRequest &request)
{
    auto box = std::make_unique<QMessageBox>(request.icon, request.title, QString(),
                                             request.buttons, request.parent);
    if (!request.name.isEmpty())
        box->setObjectName(request.name);
    // Set before the text, which it decides how to show.
    box->setTextFormat(request.textFormat);
    box->setText(request.text);
    if (!request.informativeText.isEmpty())
        box->setInformativeText(request.informativeText);
    for (auto it = request.buttonTexts.cbegin(); it != request.buttonTexts.cend(); ++it)
        if (QAbstractButton *button = box->button(it.key()))
            button->setText(it.value());
    for (auto it = request.buttonNames.cbegin(); it != request.buttonNames.cend(); ++it)
        if (QAbstractButton *button = box->button(it.key()))
            button->setObjectName(it.value());
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.defaultButton);
    if (request.escapeButton != QMessageBox::NoButton)
        box->setEscapeButton(request.escapeButton);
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
        const QMessageBox::StandardButton answer =
            box ? box->standardButton(box->clickedButton()) : QMessageBox::NoButton;
        delete box.data();
        return answer;
    }
    const std::unique_ptr<QMessageBox> box = build(request);
    box->exec();
    return box->standardButton(box->clickedButton());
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
