#pragma once

#include <QDialog>

class QAuthenticator;
class QLineEdit;
class QUrl;

namespace pelmora::web {

// Asks for a user name and password for a site or a proxy. Nothing typed is
// kept once the dialog has handed it to the engine.
class AuthDialog : public QDialog
{
    Q_OBJECT

public:
    // For a site: the page address and the realm it named.
    AuthDialog(const QUrl &url, const QString &realm, QWidget *parent = nullptr);
    // For a proxy: its host and realm.
    AuthDialog(const QString &proxyHost, const QString &realm, QWidget *parent = nullptr);

    QString prompt() const;

    // Asks, then fills the authenticator; a cancel leaves it null, which makes
    // the engine show the page it got with the refusal.
    static void askForSite(QWidget *parent, const QUrl &url, QAuthenticator *authenticator);
    static void askForProxy(QWidget *parent, const QString &proxyHost,
                            QAuthenticator *authenticator);

private:
    void build(const QString &prompt);
    static void answer(AuthDialog &dialog, QAuthenticator *authenticator);

    QString m_prompt;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
};

} // namespace pelmora::web
