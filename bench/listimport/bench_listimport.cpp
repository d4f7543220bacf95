// How long the main window takes to read a bookmarks file of 5,000 entries
// into a favourites list through its menu command (read on a thread of its
// own, until the rows have been drawn), and how much of that is the list
// view taking the rows (the list editor's append alone). The main window
// runs offscreen over a stand-in web view; each round starts from an empty
// list, and once more from a list that holds 20,000 entries already.
//
//     bench_listimport [entries in the file, default 5000] [rounds, default 7]
//
// Prints one line per round and the medians; nothing is asserted.

#include "../../tests/common/controls.h"
#include "../../tests/common/listrows.h"
#include "../common/windowbench.h"
#include "store/bookmarkfile.h"
#include "store/datafolder.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

using pelmora::bench::median;
using pelmora::bench::StandInView;

QList<pelmora::store::Favourite> entries(int count, const QString &host)
{
    QList<pelmora::store::Favourite> out;
    for (int i = 0; i < count; ++i)
        out.append(
            {QStringLiteral("フォルダ %1 / お気に入りのページ %2 の題名").arg(i / 100).arg(i),
             QStringLiteral("https://%1/path/to/page%2.html").arg(host).arg(i), true});
    return out;
}

// The file is read on a thread of its own: the rows arrive through the
// event loop, and are drawn once more events have been handled.
void untilImported(const pelmora::ui::ListView *list, int rows)
{
    QDeadlineTimer deadline(60000);
    while (countOf(list) < rows && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
}

double msSince(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    QTemporaryDir dir;
    const pelmora::store::DataFolder data(dir.path());
    data.ensureFolders();
    const QString file = dir.filePath(QStringLiteral("bookmarks.html"));
    {
        // Another browser's file: without the marks of the program's own
        // export, it goes into the list shown.
        QList<QList<pelmora::store::Favourite>> lists(1);
        lists[0] = entries(count, QStringLiteral("www.example.com"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(pelmora::store::encodeBookmarks(lists).replace(" PELMORA_LIST=\"A\"", ""));
    }

    pelmora::ui::MainWindow form(data, [](QWidget *parent) { return new StandInView(parent); });
    form.setFileChoice([&](auto...) { return file; });
    form.show();
    QCoreApplication::processEvents();

    std::printf("entries in the file: %d\n", count);
    QList<double> menu, menuFull, append;
    for (int round = 0; round < rounds; ++round) {
        // Through the menu into an empty list, then until it has been drawn.
        pelmora::ui::ListView *a = control<pelmora::ui::ListView>(form, names::favouriteLists[0]);
        clearEntries(a);
        control<QTabWidget>(form, names::listTabs)->setCurrentIndex(0);
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        control<QAction>(form, names::importItem)->trigger();
        untilImported(a, count);
        menu << msSince(clock);

        // Into a list of 20,000 other entries.
        pelmora::ui::ListView *b = control<pelmora::ui::ListView>(form, names::favouriteLists[1]);
        clearEntries(b);
        addEntries(b, entries(20000, QStringLiteral("other.example.com")));
        control<QTabWidget>(form, names::listTabs)->setCurrentIndex(1);
        QCoreApplication::processEvents();
        clock.restart();
        control<QAction>(form, names::importItem)->trigger();
        untilImported(b, 20000 + count);
        menuFull << msSince(clock);

        // The list view alone, shown, taking the rows in one insertion.
        pelmora::ui::ListView *c = control<pelmora::ui::ListView>(form, names::favouriteLists[2]);
        clearEntries(c);
        control<QTabWidget>(form, names::listTabs)->setCurrentIndex(2);
        QCoreApplication::processEvents();
        const QList<pelmora::store::Favourite> rows = entries(count, QStringLiteral("c.example"));
        clock.restart();
        addEntries(c, rows);
        QCoreApplication::processEvents();
        append << msSince(clock);

        std::printf("round %d: menu import into an empty list %.1f ms, into a list of 20,000 "
                    "%.1f ms; append alone %.1f ms (%d, %d rows)\n",
                    round + 1, menu.last(), menuFull.last(), append.last(), countOf(a), countOf(b));
        std::fflush(stdout);
    }
    std::printf("median of %d rounds: menu import %.1f ms (into 20,000: %.1f ms), "
                "append of %d rows %.1f ms\n",
                rounds, median(menu), median(menuFull), count, median(append));
    form.close();
    return 0;
}
