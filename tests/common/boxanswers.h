#pragma once

#include "seenbox.h"
#include "web/boxes.h"

#include <QHash>
#include <QMessageBox>
#include <functional>

// Answers every box the program asks while it lives, without showing one: by
// name where an answer was given (answer()), else as Escape would: the box's
// escape button, else Cancel, else OK, else none. Notes what each box would have shown (also
// telling onBox, where given, before answering).
class AnsweredBoxes
{
public:
    using Seen = SeenBox;

    explicit AnsweredBoxes(std::function<void(const Seen &)> onBox = {}) : m_onBox(std::move(onBox))
    {
        pelmora::web::Boxes::answerWith([this](const pelmora::web::BoxRequest &request) {
            seen.append({request.name, request.title, request.text, request.icon, request.buttons,
                         request.fromPage ? Qt::NonModal : Qt::ApplicationModal, request});
            if (m_onBox)
                m_onBox(seen.last());
            if (const auto given = m_answers.constFind(request.name); given != m_answers.cend())
                return given.value();
            if (request.escapeButton != QMessageBox::NoButton)
                return request.escapeButton;
            for (const QMessageBox::StandardButton button : {QMessageBox::Cancel, QMessageBox::Ok})
                if (request.buttons.testFlag(button))
                    return button;
            return QMessageBox::NoButton;
        });
    }
    ~AnsweredBoxes() { pelmora::web::Boxes::answerWith({}); }
    AnsweredBoxes(const AnsweredBoxes &) = delete;
    AnsweredBoxes &operator=(const AnsweredBoxes &) = delete;

    // The box called name is answered with button from now on.
    void answer(const QString &name, QMessageBox::StandardButton button)
    {
        m_answers.insert(name, button);
    }

    QList<Seen> seen;

    QStringList texts() const { return textsOf(seen); }

private:
    std::function<void(const Seen &)> m_onBox;
    QHash<QString, QMessageBox::StandardButton> m_answers;
};
