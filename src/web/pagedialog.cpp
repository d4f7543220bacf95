/*
 * Builds the box's widgets according to the kind of question and reads the user's input back from
 * those same widgets, keeping no copy of it. The input field and the stop tick exist only when
 * asked for, so the methods that use them test the pointer first. The buttons end the dialog
 * through accept and reject; the typed text and the tick stay readable afterwards, for as long as
 * the dialog exists.
 */
#include "pagedialog.h"

#include "showntext.h"
#include "texts.h"

// The program speaks Japanese only: its texts are literals, never tr() (see ui/texts.h).

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace pelmora::web {

PageDialog::PageDialog(Kind kind, const QUrl &origin, const QString &message,
                       const QString &defaultText, bool offerStop, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_message(new QLabel)
{
    setObjectName(QStringLiteral("PageDialog"));
    // Without this, closing the box as the last visible window could end the whole program.
    setAttribute(Qt::WA_QuitOnClose, false);
    const QString site = origin.toString(QUrl::RemovePath | QUrl::StripTrailingSlash);
    setWindowTitle(site.isEmpty() ? texts::pageMessageCaption : texts::siteMessageCaption(site));
    auto *layout = new QVBoxLayout(this);
    // The label was made without a parent; adding it to the layout gives it to the dialog, which
    // then deletes it.
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setTextFormat(Qt::PlainText); // the page's own words, never markup
    m_message->setText(shownPart(message));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_message);
    if (kind == Kind::Prompt) {
        m_input = new QLineEdit(defaultText);
        m_input->setObjectName(QStringLiteral("input"));
        layout->addWidget(m_input);
    }
    if (offerStop) {
        m_stop = new QCheckBox(texts::stopPageBoxes);
        m_stop->setObjectName(QStringLiteral("stopBox"));
        layout->addWidget(m_stop);
    }
    auto *buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(texts::ok, QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("okButton"));
    // Enter in the input field of a prompt presses this button, so typing and Enter accept the
    // box.
    m_ok->setDefault(true);
    // An alert has nothing to decline, so m_cancel stays null; Escape still rejects the dialog.
    if (kind != Kind::Alert) {
        m_cancel = buttons->addButton(texts::cancel, QDialogButtonBox::RejectRole);
        m_cancel->setObjectName(QStringLiteral("cancelButton"));
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    if (m_input)
        m_input->setFocus();
    else
        m_ok->setFocus();
}

QString PageDialog::message() const
{
    // Gives the text as shown, after shownPart, which need not equal the message passed in.
    return m_message->text();
}

QString PageDialog::text() const
{
    // A null string for an alert or a confirm, an empty one for a prompt left blank.
    return m_input ? m_input->text() : QString();
}

void PageDialog::setText(const QString &text)
{
    if (m_input)
        m_input->setText(text);
}

bool PageDialog::stopAsked() const
{
    return m_stop && m_stop->isChecked();
}

} // namespace pelmora::web
