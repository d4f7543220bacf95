#pragma once

#include "boxes.h"
#include "permissionrequest.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>
#include <optional>

namespace pelmora::web {

// The user's answers to permission questions, by site and feature, for as
// long as the object lives (one program run).
class PermissionAnswers
{
public:
    // The answer already given to such a request, if any.
    std::optional<bool> find(const PermissionRequest &request) const;
    void remember(const PermissionRequest &request, bool allowed);

private:
    QHash<QPair<QString, int>, bool> m_answers;
};

// Asks the user whether a site may use a feature (location, camera, ...).
// The answer is kept for the rest of the run, per site and feature, and
// nowhere else; closing the box without choosing denies. A question goes away
// unanswered when the page withdraws it, starts another document or is gone.
// One question per page, site and feature is open at a time: the page's
// further requests of it join it and get its answer, and the answer goes to
// every question of that site and feature open in the run. The box blocks
// nothing (a page's box), so a page asking without end traps no one. It
// lives inside its box, and goes with it.
class PermissionPrompt : public QObject
{
    Q_OBJECT

public:
    // The box's buttons: "許可" answers as OK, "拒否" as Cancel.
    static constexpr QMessageBox::StandardButton Allow = QMessageBox::Ok;
    static constexpr QMessageBox::StandardButton Deny = QMessageBox::Cancel;

    // Answers the page at once when answers has one already; joins the
    // question open for the same page, site and feature; else opens a prompt
    // (without blocking), answers when the user chooses and keeps the answer
    // there.
    static void handle(QWidget *parent, const PermissionRequest &request,
                       PermissionAnswers &answers);
    // The page withdrew its request: an open prompt for it goes away unanswered.
    static void withdraw(const PermissionRequest &request);

    // The box that asks about request, over parent.
    static BoxRequest question(QWidget *parent, const PermissionRequest &request);

private:
    // What the user is asked to allow, in words.
    static QString featureText(const PermissionRequest &request);
    // The prompts waiting for the user, oldest first.
    static QList<QPointer<PermissionPrompt>> &waitingPrompts();

    PermissionPrompt(const PermissionRequest &request, PermissionAnswers &answers);
    ~PermissionPrompt() override;
    // Whether request asks what this prompt asks, of the same user's answers.
    bool asks(const PermissionRequest &request, const PermissionAnswers &answers) const;
    void decide(bool allowed);
    // Closes the prompt's box without an answer.
    void dismiss();

    PermissionRequest m_request;
    // The page's requests that wait for this prompt's answer, the first included.
    QList<std::function<void(bool)>> m_waiting;
    PermissionAnswers &m_answers;
    bool m_answered = false;
};

} // namespace pelmora::web
