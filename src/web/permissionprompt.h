#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

namespace pelmora::web {

// Asks the user whether a site may use a feature (location, camera, ...).
// The answer is kept for the rest of the run, per site and feature, and
// nowhere else; closing the box without choosing denies.
class PermissionPrompt : public QMessageBox
{
    Q_OBJECT

public:
    // Answers the page at once when this run already has an answer; else
    // opens a prompt (without blocking) and answers when the user chooses.
    static void handle(QWebEnginePage *page, QWidget *parent, const QUrl &origin,
                       QWebEnginePage::Feature feature);
    // The page withdrew its request: an open prompt for it goes away unanswered.
    static void withdraw(QWebEnginePage *page, const QUrl &origin, QWebEnginePage::Feature feature);

    QAbstractButton *allowButton() const { return m_allow; }
    QAbstractButton *denyButton() const { return m_deny; }

private:
    // What the user is asked to allow, in words.
    static QString featureText(QWebEnginePage::Feature feature);

    PermissionPrompt(QWebEnginePage *page, QWidget *parent, const QUrl &origin,
                     QWebEnginePage::Feature feature);
    void decide(bool allowed);

    QPointer<QWebEnginePage> m_page;
    QUrl m_origin;
    QWebEnginePage::Feature m_feature;
    QAbstractButton *m_allow;
    QAbstractButton *m_deny;
    bool m_answered = false;
};

} // namespace pelmora::web
