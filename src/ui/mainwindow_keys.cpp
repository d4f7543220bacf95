// The main window's keys that no button or menu item carries (the address
// box, the extras menu, the search button's two commands), and the list
// that drops down from the address box while the user types.

#include "address.h"
#include "addressline.h"
#include "addresssuggestions.h"
#include "commandkeys.h"
#include "controlnames.h"
#include "failuredialog.h"
#include "listview.h"
#include "mainwindow.h"
#include "pagefocus.h"
#include "pictures.h"
#include "services.h"
#include "texts.h"
#include "web/addresstext.h"
#include "web/readableaddress.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

namespace pelmora::ui {

namespace {

QAction *addKeys(QWidget *window, const char *name, const keys::Keys &keys)
{
    auto *action = new QAction(window);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

} // namespace

void MainWindow::buildKeys()
{
    connect(addKeys(this, "acAddress", keys::addressBox), &QAction::triggered, this,
            &MainWindow::focusAddressBox);
    // F6 goes from the page (or anywhere) to the box, and from the box on to the page.
    connect(addKeys(this, "acAddressOrPage", keys::addressOrPage), &QAction::triggered, this,
            [this] {
                if (m_addressLine->hasFocus())
                    m_view->setFocus(Qt::ShortcutFocusReason);
                else
                    focusAddressBox();
            });
    connect(addKeys(this, "acExtras", keys::extrasMenu), &QAction::triggered, this,
            &MainWindow::openExtrasMenu);
    connect(addKeys(this, "acGoogle", keys::searchSelection), &QAction::triggered, this,
            handler(this, &MainWindow::searchSelection));
    connect(addKeys(this, "acGoogleHP", keys::homePage), &QAction::triggered, this,
            handler(this, &MainWindow::openHomePage));

    // Shift+F10 opens a list's menu at its current row, as the menu key does
    // (the window system turns that key into a context menu of its own).
    const auto menuKey = [](ListView *list, QMenu *menu) {
        auto *action = new QAction(list);
        action->setObjectName(QStringLiteral("acContextMenu"));
        action->setShortcuts(keys::contextMenu);
        action->setShortcutContext(Qt::WidgetShortcut);
        list->addAction(action);
        connect(action, &QAction::triggered, list, [list, menu] {
            const QModelIndex current = list->currentIndex();
            const QPoint at = current.isValid() ? list->rowRect(current.row()).center() : QPoint();
            menu->popup(list->viewport()->mapToGlobal(at));
        });
    };
    for (ListView *list : m_lists)
        menuKey(list, m_favouriteMenu);
    menuKey(m_memoList, m_memoMenu);

    // A screen reader names a button by its hint as designed and reads its key
    // apart, from the key itself.
    const std::pair<const char *, QString> names[] = {
        {names::addFavouriteButton, texts::hintAddFavourite},
        {names::favouritesInMainButton, texts::hintFavouritesInMain},
        {names::newWindowsInMainButton, texts::hintNewWindowsInMain},
        {names::pasteMemoButton, texts::hintPasteMemo},
        {names::extrasButton, texts::hintExtras},
        {names::searchButton, texts::hintSearch},
        {names::backButton, texts::hintBack},
        {names::forwardButton, texts::hintForward},
        {names::goButton, texts::hintGo},
        {names::openElsewhereButton, texts::hintOpenElsewhere},
    };
    for (const auto &[name, hint] : names)
        if (auto *button = findChild<QAbstractButton *>(QLatin1String(name)))
            button->setAccessibleName(hint);
}

void MainWindow::focusAddressBox()
{
    m_addressLine->setFocus(Qt::ShortcutFocusReason);
    m_addressLine->selectAll();
}

void MainWindow::openExtrasMenu()
{
    // Below its button, with the first item ready for Enter or the arrows.
    m_extrasMenu->popup(m_extrasButton->mapToGlobal(QPoint(0, m_extrasButton->height())));
    if (!m_extrasMenu->actions().isEmpty())
        m_extrasMenu->setActiveAction(m_extrasMenu->actions().first());
}

void MainWindow::openHomePage()
{
    focusPageWhenLoaded(m_view);
    m_view->load(web::addressFromText(m_services.homePage));
}

void MainWindow::buildSuggestions()
{
    std::array<store::EntryList *, 5> lists{};
    for (int i = 0; i < store::FavouriteListCount; ++i)
        lists[i] = m_storage->list(store::favouriteList(i));
    const auto typedOffer = [this](const QString &text) {
        const QString url = typedAddress(text).url;
        if (!url.isEmpty())
            return AddressSuggestions::Typed{texts::suggestOpen(web::readableAddress(url)),
                                             ImageList::icon(ImageList::CheckMark)};
        return AddressSuggestions::Typed{texts::suggestSearch(text.trimmed()),
                                         ImageList::icon(ImageList::Globe)};
    };
    m_suggestions = new AddressSuggestions(m_addressLine, lists, typedOffer, this);
    connect(m_addressLine, &AddressLine::shown, m_suggestions, &AddressSuggestions::close);
    connect(m_suggestions, &AddressSuggestions::typedChosen, this,
            handler(this, &MainWindow::openTypedAddress));
    connect(m_suggestions, &AddressSuggestions::favouriteChosen, this,
            [this](const QString &url, bool elsewhere) {
                runHandler([&] { openChosenFavourite(url, elsewhere); });
            });
}

void MainWindow::openChosenFavourite(const QString &url, bool elsewhere)
{
    // The box shows the page's address again: what was typed is done with.
    if (const QString shown = web::addressText(m_view->url()); !shown.isEmpty())
        m_addressLine->showAddress(shown);
    else
        m_addressLine->showText(texts::addressPlaceholder);
    if (elsewhere)
        open(Route::SubNavigateSizeShow, web::addressFromText(url));
    else
        routeFavourite(url);
}

} // namespace pelmora::ui
