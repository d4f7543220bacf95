// The fault suite's child process: the main window over a fake web view, on a
// program folder, offscreen.
//
//   faultdriver start <folder>
//       shows the window (the show sequence reads everything) and ends without
//       closing, so nothing is written. Exit code 0.
//   faultdriver close <folder> <generation> [pause]
//       shows the window, replaces every list, the memos and the placement by
//       the generation's content, and closes. After a failed close it prints
//       "close-failed", waits for a line on standard input and closes again.
//       Exit code 0: closed at once; 3: closed at the second try; 4: never.
//       With "pause", it waits for a line on standard input once it is shown
//       ("shown"), before it changes anything.
//   faultdriver autosave <folder> <generation>
//       shows the window, replaces every list and the memos by the
//       generation's content and waits until the saves that follow a change
//       have ended ("saved"); ends without closing.
//   faultdriver move <folder> <which>
//       shows the window, then through the favourites menu moves the first
//       entry of list A to list B ("A to B"), of B to A ("B to A"), or both,
//       one right after the other ("both ways"); waits until the saves that
//       follow have ended, takes the moves back with Ctrl+Z, waits again and
//       prints "saved". Just before the first move it makes and removes
//       "pelmora-move.marker" in the folder, and "pelmora-undo.marker" just
//       before the undo: the suite tells the steps' file operations by them.
//   faultdriver use <folder> <seed>
//       shows the window and then adds favourites and memos through the
//       window's own buttons, as a user would, in bursts and pauses drawn
//       from the seed, until it is killed. Each change is printed as
//       "change <list> <title> <monotonic ms>", list -1 being the memo list.
//
// Every failure box is answered and printed as "box: <text>", a line break
// in its text as "\n".

#include "../common/boxanswers.h"
#include "../common/controls.h"
#include "../common/fakewebview.h"
#include "../common/listrows.h"
#include "store/autosave.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"
#include "ui/services.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <cstdio>
#include <iostream>
#include <string>

using pelmora::ui::MainWindow;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The content a close of this generation stores. List C and the memos span
// several pages, so that a small disk runs full in the middle of the close.
void fill(MainWindow &form, int generation)
{
    const QString g = QString::number(generation);
    const auto lists = form.favouriteLists();
    for (int k = 0; k < 5; ++k) {
        clearEntries(lists[k]);
        const int count = k == 2 ? 40 : 2 + k;
        for (int j = 0; j < count; ++j) {
            QString title = QStringLiteral("G%1 list %2 entry %3").arg(g).arg(k + 1).arg(j);
            if (k == 2)
                title += QString(200, QLatin1Char('c'));
            addEntry(lists[k], title,
                     QStringLiteral("http://g%1.invalid/%2/%3").arg(g).arg(k + 1).arg(j),
                     (j + generation) % 2 == 0);
        }
    }
    clearEntries(control<pelmora::ui::ListView>(form, names::memoList));
    for (int j = 0; j < 30; ++j)
        addEntry(control<pelmora::ui::ListView>(form, names::memoList),
                 QStringLiteral("G%1 memo %2 ").arg(g).arg(j) + QString(400, QLatin1Char('m')));
    const QRect outer(100 + generation, 50 + generation, 700 + generation, 500 + generation);
    form.setGeometry(outer - form.windowHandle()->frameMargins());
}

pelmora::web::WebView *makeFake(QWidget *parent)
{
    return new FakeWebView(parent);
}

// Waits until every save after a change has ended.
void waitForSaves(MainWindow &form)
{
    auto *saves = form.findChild<pelmora::store::AutoSave *>(QStringLiteral("autoSave"));
    QTest::qWait(pelmora::store::AutoSave::MaxDelayMs);
    while (saves && saves->isBusy())
        QTest::qWait(20);
}

// Moves the first entry of list from to list to, as the menu does it.
void moveFirst(MainWindow &form, int from, int to)
{
    control<QTabWidget>(form, names::listTabs)->setCurrentIndex(from);
    pelmora::ui::ListView *list = form.favouriteLists()[from];
    list->setFocus();
    list->selectRow(0);
    emit control<QMenu>(form, names::favouriteMenu)->aboutToShow();
    control<QAction>(form, names::moveToListItems[to])->trigger();
}

// Until the saves after a change have ended.
bool savesEnded(MainWindow &form)
{
    auto *saves = form.findChild<pelmora::store::AutoSave *>(QStringLiteral("autoSave"));
    return QTest::qWaitFor([saves] { return !saves->isBusy(); }, 30000);
}

int move(MainWindow &form, const QString &folder, const QString &which)
{
    QFile marker(QDir(folder).filePath(QStringLiteral("pelmora-move.marker")));
    if (!marker.open(QIODevice::WriteOnly) || !marker.remove())
        return 2;
    if (which != QLatin1String("B to A"))
        moveFirst(form, 0, 1);
    if (which != QLatin1String("A to B"))
        moveFirst(form, 1, 0);
    if (!savesEnded(form))
        return 5;
    QFile undoMarker(QDir(folder).filePath(QStringLiteral("pelmora-undo.marker")));
    if (!undoMarker.open(QIODevice::WriteOnly) || !undoMarker.remove())
        return 2;
    const int moves = which == QLatin1String("both ways") ? 2 : 1;
    pelmora::ui::ListView *shown = form.activeList();
    for (int i = 0; i < moves; ++i)
        QTest::keyClick(shown, Qt::Key_Z, Qt::ControlModifier);
    if (!savesEnded(form))
        return 5;
    say(QStringLiteral("saved"));
    return 0;
}

// Adds entries through the buttons until killed.
int use(MainWindow &form, quint32 seed)
{
    QRandomGenerator random(seed);
    auto *view = static_cast<FakeWebView *>(control<pelmora::web::WebView>(form, names::mainView));
    QTabBar *tabs = control<QTabWidget>(form, names::listTabs)->tabBar();
    for (int n = 0;; ++n) {
        const int list = random.bounded(-1, 5);
        const QString title = QStringLiteral("U%1-%2").arg(seed).arg(n);
        if (list < 0) {
            QGuiApplication::clipboard()->setText(title);
            QTest::mouseClick(control<QToolButton>(form, names::pasteMemoButton), Qt::LeftButton);
        } else {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(list).center());
            view->complete(QStringLiteral("http://%1.invalid/").arg(title.toLower()), title);
            QTest::mouseClick(control<QToolButton>(form, names::addFavouriteButton),
                              Qt::LeftButton);
        }
        say(QStringLiteral("change %1 %2 %3")
                .arg(list)
                .arg(title)
                .arg(QDeadlineTimer::current().deadline()));
        // Bursts of a few quick clicks, then a pause.
        QTest::qWait(random.bounded(4) == 0 ? random.bounded(300, 1500) : random.bounded(60, 250));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const bool pausing = args.size() == 5 && args[4] == QLatin1String("pause");
    const bool closing = (args.size() == 4 || pausing) && mode == QLatin1String("close");
    const bool known =
        closing || (args.size() == 3 && mode == QLatin1String("start")) ||
        (args.size() == 4 && (mode == QLatin1String("autosave") || mode == QLatin1String("use") ||
                              mode == QLatin1String("move")));
    if (!known) {
        std::fprintf(stderr, "usage: faultdriver start <folder> | close <folder> <generation> "
                             "[pause] | autosave <folder> <generation> | move <folder> <which> | "
                             "use <folder> <seed>\n");
        return 2;
    }
    pelmora::ui::Services services;
    services.homePage = QStringLiteral("http://home.invalid");

    // Every box is answered as Escape would (OK, or keep open) and printed.
    AnsweredBoxes boxes([](const AnsweredBoxes::Seen &box) {
        QString text = box.text;
        say(QStringLiteral("box: ") + text.replace(QLatin1Char('\n'), QStringLiteral("\\n")));
    });
    MainWindow form(pelmora::store::DataFolder(args[2]), makeFake, services);
    form.show();
    say(QStringLiteral("shown"));
    if (mode == QLatin1String("use"))
        return use(form, args[3].toUInt());
    if (mode == QLatin1String("move"))
        return move(form, args[2], args[3]);
    if (mode == QLatin1String("autosave")) {
        fill(form, args[3].toInt());
        waitForSaves(form);
        say(QStringLiteral("saved"));
        return 0;
    }
    if (!closing)
        return 0;

    if (pausing) {
        std::string line;
        std::getline(std::cin, line);
    }
    fill(form, args[3].toInt());
    if (form.close()) {
        say(QStringLiteral("closed"));
        return 0;
    }
    say(QStringLiteral("close-failed"));
    std::string line;
    std::getline(std::cin, line);
    if (form.close()) {
        say(QStringLiteral("closed"));
        return 3;
    }
    say(QStringLiteral("close-failed"));
    return 4;
}
