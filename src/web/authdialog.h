#pragma once

#include <QDialog>

class QAuthenticator;
class QLineEdit;
class QUrl;

namespace pelmora::web {

// Asks for a user name and password for a site or a proxy. The page shows
// it (WebPage) as one of its boxes: it blocks only that page. Nothing typed
// is kept once the dialog has handed it to the engine.
class AuthDialog : public QDialog
{
    Q_OBJECT

public:
    // For a site: the page address and the realm it named.
    AuthDialog(const QUrl &url, const QString &realm, QWidget *parent = nullptr);
    // For a proxy: its host and realm.
    AuthDialog(const QString &proxyHost, const QString &realm, QWidget *parent = nullptr);

    QString prompt() const;

    // Hands what was typed to the engine, and forgets the password.
    void fill(QAuthenticator *authenticator);

private:
    void build(const QString &prompt);

    QString m_prompt;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
};

} // namespace pelmora::web
