#pragma once

#include "permissionrequest.h"

#include <QHash>
#include <QMessageBox>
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
class PermissionPrompt : public QMessageBox
{
    Q_OBJECT

public:
    // Answers the page at once when answers has one already; else opens a
    // prompt (without blocking), answers when the user chooses and keeps the
    // answer there.
    static void handle(QWidget *parent, const PermissionRequest &request,
                       PermissionAnswers &answers);
    // The page withdrew its request: an open prompt for it goes away unanswered.
    static void withdraw(const PermissionRequest &request);

    QAbstractButton *allowButton() const { return m_allow; }
    QAbstractButton *denyButton() const { return m_deny; }

private:
    // What the user is asked to allow, in words.
    static QString featureText(const PermissionRequest &request);

    PermissionPrompt(QWidget *parent, const PermissionRequest &request, PermissionAnswers &answers);
    void decide(bool allowed);
    // Closes the prompt without an answer.
    void dismiss();

    PermissionRequest m_request;
    PermissionAnswers &m_answers;
    QAbstractButton *m_allow;
    QAbstractButton *m_deny;
    bool m_answered = false;
};

} // namespace pelmora::web
