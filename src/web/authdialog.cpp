/*
 * Builds the sign-in dialog for a site or a proxy and passes on what was typed. Both constructors
 * only compose the prompt, then share build() for the fields and buttons. The buttons just accept
 * or reject; the typed values stay in the fields until fill() is called.
 */
#include "authdialog.h"

#include "texts.h"

// The program speaks Japanese only: its texts are literals, never tr() (see ui/texts.h).

#include <QAuthenticator>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace pelmora::web {

AuthDialog::AuthDialog(const QUrl &url, const QString &realm, QWidget *parent) : QDialog(parent)
{
    QString site = url.host();
    // port() is -1 when the address names no port, and then the host stands alone; with port 8080
    // the prompt shows host:8080.
    if (url.port() != -1)
        site += QLatin1Char(':') + QString::number(url.port());
    QString prompt = texts::siteAsksSignIn(site);
    if (!realm.isEmpty())
        prompt += QLatin1Char('\n') + texts::siteSays(realm);
    // QUrl keeps the scheme in lower case, so a plain comparison is enough.
    if (url.scheme() != QLatin1String("https"))
        prompt += QLatin1Char('\n') + texts::notEncrypted;
    build(prompt);
}

AuthDialog::AuthDialog(const QString &proxyHost, const QString &realm, QWidget *parent)
    : QDialog(parent)
{
    QString prompt = texts::proxyAsksSignIn(proxyHost);
    if (!realm.isEmpty())
        prompt += QLatin1Char('\n') + texts::proxySays(realm);
    build(prompt);
}

void AuthDialog::build(const QString &prompt)
{
    setObjectName(QStringLiteral("AuthDialog"));
    setWindowTitle(texts::signInCaption);
    // Otherwise closing this dialog as the last visible window could end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_prompt = prompt;
    auto *text = new QLabel(prompt, this);
    text->setObjectName(QStringLiteral("promptLabel"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText); // the realm comes from the site
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("userName"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    form->addRow(texts::userName, m_user);
    form->addRow(texts::password, m_password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(texts::signIn);
    buttons->button(QDialogButtonBox::Cancel)->setText(texts::cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    // The form was made without a parent; adding it here hands it to the dialog's layout, which
    // then owns it.
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString AuthDialog::prompt() const
{
    return m_prompt;
}

void AuthDialog::fill(QAuthenticator *authenticator)
{
    authenticator->setUser(m_user->text());
    authenticator->setPassword(m_password->text());
    // Cleared only after the authenticator has its copy; the user name stays in its field.
    m_password->clear();
}

} // namespace pelmora::web
