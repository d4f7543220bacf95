/*
 * Keeps two texts side by side, the exact address and the readable form put in the line, and
 * compares the line with the second to tell whether the first still applies. The copy and cut keys
 * and the context menu's items both lead to copyOrCut(), which picks the text for the clipboard.
 */
#include "addressline.h"

#include "web/readableaddress.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

namespace pelmora::ui {

AddressLine::AddressLine(QWidget *parent) : QLineEdit(parent) {}

QString AddressLine::shownText(const QString &address)
{
    // Only what can be shown is made readable: a huge address costs no more.
    QString text = web::readableAddress(address.left(3 * MaxShown));
    // 4000 characters stay whole; 4001 become 3999 and the ellipsis, 4000 again.
    if (text.size() > MaxShown)
        text = text.left(MaxShown - 1) + QChar(u'…');
    return text;
}

void AddressLine::showAddress(const QString &address)
{
    // Both members are set before setText(), whose textChanged signal may lead a slot to ask for
    // shownAddress().
    m_address = address;
    m_shownText = shownText(address);
    setText(m_shownText);
    emit shown();
}

void AddressLine::showText(const QString &text)
{
    m_address.clear();
    m_shownText = text;
    setText(text);
    emit shown();
}

QString AddressLine::shownAddress() const
{
    // Compared by content, so an edit that is undone brings the address back.
    return text() == m_shownText ? m_address : QString();
}

void AddressLine::copyOrCut(bool cut)
{
    const QString address = shownAddress();
    if (address.isEmpty() || selectedText() != text()) {
        if (cut)
            QLineEdit::cut();
        else
            QLineEdit::copy();
        return;
    }
    QGuiApplication::clipboard()->setText(address);
    // A read-only line still copies on a cut, but keeps its text.
    if (cut && !isReadOnly())
        del();
}

void AddressLine::keyPressEvent(QKeyEvent *event)
{
    // Taken before QLineEdit handles the keys, as it would copy the readable text.
    if (event == QKeySequence::Copy || event == QKeySequence::Cut) {
        copyOrCut(event == QKeySequence::Cut);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void AddressLine::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The toolkit's own items, found by its own words for them.
    const QString copy = QCoreApplication::translate("QLineEdit", "&Copy");
    const QString cut = QCoreApplication::translate("QLineEdit", "Cu&t");
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        // The caption may carry its shortcut after a tab, which the translated words lack.
        const QString caption = action->text().section(QLatin1Char('\t'), 0, 0);
        if (caption != copy && caption != cut)
            continue;
        const bool cutting = caption == cut;
        // Without this the item's built-in slot would run as well and put the shown text on the
        // clipboard.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this, cutting] { copyOrCut(cutting); });
    }
    menu->popup(event->globalPos());
}

} // namespace pelmora::ui
