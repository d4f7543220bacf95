#pragma once

#include "permissionrequest.h"

#include <QMessageBox>

namespace pelmora::web {

// Asks the user whether a site may use a feature (location, camera, ...).
// The answer is kept for the rest of the run, per site and feature, and
// nowhere else; closing the box without choosing denies. A question goes away
// unanswered when the page withdraws it, starts another document or is gone.
class PermissionPrompt : public QMessageBox
{
    Q_OBJECT

public:
    // Answers the page at once when this run already has an answer; else
    // opens a prompt (without blocking) and answers when the user chooses.
    static void handle(QWidget *parent, const PermissionRequest &request);
    // The page withdrew its request: an open prompt for it goes away unanswered.
    static void withdraw(const PermissionRequest &request);

    QAbstractButton *allowButton() const { return m_allow; }
    QAbstractButton *denyButton() const { return m_deny; }

private:
    // What the user is asked to allow, in words.
    static QString featureText(const PermissionRequest &request);

    PermissionPrompt(QWidget *parent, const PermissionRequest &request);
    void decide(bool allowed);
    // Closes the prompt without an answer.
    void dismiss();

    PermissionRequest m_request;
    QAbstractButton *m_allow;
    QAbstractButton *m_deny;
    bool m_answered = false;
};

} // namespace pelmora::web
