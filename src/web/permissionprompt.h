#pragma once

#include "boxes.h"
#include "permissionrequest.h"

#include <QHash>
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
// It lives inside its box, and goes with it.
class PermissionPrompt : public QObject
{
    Q_OBJECT

public:
    // The box's buttons: "許可" answers as OK, "拒否" as Cancel.
    static constexpr QMessageBox::StandardButton Allow = QMessageBox::Ok;
    static constexpr QMessageBox::StandardButton Deny = QMessageBox::Cancel;

    // Answers the page at once when answers has one already; else opens a
    // prompt (without blocking), answers when the user chooses and keeps the
    // answer there.
    static void handle(QWidget *parent, const PermissionRequest &request,
                       PermissionAnswers &answers);
    // The page withdrew its request: an open prompt for it goes away unanswered.
    static void withdraw(const PermissionRequest &request);

    // The box that asks about request, over parent.
    static BoxRequest question(QWidget *parent, const PermissionRequest &request);

private:
    // What the user is asked to allow, in words.
    static QString featureText(const PermissionRequest &request);

    PermissionPrompt(const PermissionRequest &request, PermissionAnswers &answers);
    void decide(bool allowed);
    // Closes the prompt's box without an answer.
    void dismiss();

    PermissionRequest m_request;
    PermissionAnswers &m_answers;
    bool m_answered = false;
};

} // namespace pelmora::web
