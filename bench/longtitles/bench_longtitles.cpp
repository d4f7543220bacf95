// What huge titles cost the main window each time it shows them. Three lists
// of 20,000 entries each: A with one 10 MB title on its first line, B with
// five 1 MB titles among the rows first in view (and one far below), C with
// ordinary titles only, to compare with. The window runs offscreen over a
// stand-in web view. Timed:
//
// - the start: from show() until the window answers a posted event, the
//   lists read and list A laid out and painted;
// - a tab switch to each list, until the list has laid out and painted;
// - a hover over a row with a huge title: the hover text shown, and the
//   address gone to the status line;
// - a page whose title is 5 MB: the caption set from it;
// - and, of list A's start, the parts apart: reading its files, the size its
//   first row asks for (the rows' height when all rows are as high), a paint;
// - then, to compare in the same run, the same lists and hover text as Qt
//   shows them unaided (Qt's own item delegate, the title and address as the
//   hover text): one round only, since each takes seconds.
//
//     bench_longtitles [rounds, default 7]
//
// Prints one line per measure: the medians and the worst of the wall-clock
// time and of the window thread's CPU time (the part the machine's other
// work leaves alone); nothing is asserted.

#include "../../tests/common/controls.h"
#include "../common/windowbench.h"
#include "store/datafolder.h"
#include "store/favourites.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <cstdio>

namespace {

using pelmora::bench::median;
using pelmora::bench::threadCpuMs;
using pelmora::store::Favourite;

constexpr int Entries = 20000;
constexpr qsizetype OneMB = 1024 * 1024;

// A page that ends a navigation with the title it is given.
class TitledView : public pelmora::bench::StandInView
{
public:
    using StandInView::StandInView;
    QString title() const override { return m_title; }
    void finish(const QString &title)
    {
        m_title = title;
        emit loadFinished(true);
    }

private:
    QString m_title = QStringLiteral("A page");
};

QString hugeTitle(qsizetype length, int seed)
{
    // Words and spaces, Japanese and ASCII, as a pasted text would be.
    const QString words = QStringLiteral("長い題名 long title %1 ").arg(seed);
    QString title;
    title.reserve(length + words.size());
    while (title.size() < length)
        title += words;
    title.truncate(length);
    return title;
}

QList<Favourite> entries(const QString &host, const QHash<int, qsizetype> &huge)
{
    QList<Favourite> out;
    out.reserve(Entries);
    for (int i = 0; i < Entries; ++i) {
        const QString title = huge.contains(i) ? hugeTitle(huge.value(i), i)
                                               : QStringLiteral("ページ %1 の題名").arg(i);
        out.append({title, QStringLiteral("https://%1/page%2.html").arg(host).arg(i), true});
    }
    return out;
}

double msSince(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// Until the window answers: a posted event has been handled.
void untilAnswered()
{
    bool answered = false;
    QTimer::singleShot(0, qApp, [&] { answered = true; });
    while (!answered)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Wall-clock and CPU times of one measure, in ms.
struct Times
{
    QList<double> wall, cpu;
};

// Runs measure, noting its wall-clock and CPU time.
template <typename Measure> void timed(Times &times, Measure measure)
{
    const double cpu = threadCpuMs();
    QElapsedTimer clock;
    clock.start();
    measure();
    times.wall << clock.nsecsElapsed() / 1e6;
    times.cpu << threadCpuMs() - cpu;
}

void print(const char *what, const Times &times)
{
    std::printf("%-46s median %9.2f ms (CPU %9.2f), worst %9.2f ms (CPU %9.2f)\n", what,
                median(times.wall), median(times.cpu),
                *std::max_element(times.wall.begin(), times.wall.end()),
                *std::max_element(times.cpu.begin(), times.cpu.end()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const pelmora::store::DataFolder data(dir.path());
    data.ensureFolders();
    pelmora::store::saveFavourites(data.favouriteFiles(0), entries("a.example", {{0, 10 * OneMB}}));
    pelmora::store::saveFavourites(
        data.favouriteFiles(1),
        entries("b.example", {{1, OneMB}, {2, OneMB}, {4, OneMB}, {7, OneMB}, {15000, OneMB}}));
    pelmora::store::saveFavourites(data.favouriteFiles(2), entries("c.example", {}));

    TitledView *page = nullptr;
    pelmora::ui::MainWindow form(data, [&](QWidget *parent) {
        auto *view = new TitledView(parent);
        if (!page)
            page = view;
        return view;
    });
    form.resize(1200, 800);
    QElapsedTimer clock;
    clock.start();
    const double cpu = threadCpuMs();
    form.show();
    untilAnswered();
    const double answered = msSince(clock);
    const double answeredCpu = threadCpuMs() - cpu;
    pelmora::ui::ListView *listA = control<pelmora::ui::ListView>(form, names::favouriteLists[0]);
    listA->viewport()->repaint();
    std::printf("start, first answer: %.2f ms (CPU %.2f); list A painted: %.2f ms (CPU %.2f)\n",
                answered, answeredCpu, msSince(clock), threadCpuMs() - cpu);

    auto *tabs = control<QTabWidget>(form, names::listTabs);
    const auto showList = [&](Times &times, int index) {
        timed(times, [&] {
            tabs->setCurrentIndex(index);
            auto *list = tabs->currentWidget()->findChild<pelmora::ui::ListView *>();
            list->indexAt(QPoint(1, 1)); // lays out what it shows
            list->viewport()->repaint();
        });
    };
    Times toA, toB, toC, unused;
    for (int round = 0; round < rounds; ++round) {
        showList(toB, 1);
        showList(toC, 2);
        showList(toA, 0);
    }
    print("tab switch to A (a 10 MB title):", toA);
    print("tab switch to B (five 1 MB titles):", toB);
    print("tab switch to C (ordinary titles):", toC);

    // Hovers over list B's rows: the hover text, and the address under the
    // pointer on the status line.
    showList(unused, 1);
    auto *listB = control<pelmora::ui::ListView>(form, names::favouriteLists[1]);
    auto *status = control<QStatusBar>(form, names::statusBar);
    const auto centreOf = [&](int row) { return listB->rowRect(row).center(); };
    const auto hoverText = [&](Times &times, int row) {
        timed(times, [&] {
            const QPoint at = centreOf(row);
            QHelpEvent help(QEvent::ToolTip, at, listB->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(listB->viewport(), &help);
        });
        QToolTip::hideText();
    };
    const auto hoverMove = [&](Times &times, int row) {
        timed(times, [&] {
            const QPoint at = centreOf(row);
            QMouseEvent move(QEvent::MouseMove, at, listB->viewport()->mapToGlobal(at),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(listB->viewport(), &move);
            status->repaint();
        });
    };
    Times hugeHover, plainHover, moves;
    for (int round = 0; round < rounds; ++round) {
        hoverText(hugeHover, 1);
        hoverText(plainHover, 3);
        hoverMove(moves, 2);
        hoverMove(moves, 3);
    }
    print("hover text over a 1 MB title:", hugeHover);
    print("hover text over an ordinary title:", plainHover);
    print("pointer onto a row, window repainted:", moves);

    // The page's title becomes the caption.
    const QString pageTitle = hugeTitle(5 * OneMB, 5);
    Times captions;
    for (int round = 0; round < rounds; ++round)
        timed(captions, [&] {
            page->finish(round % 2 ? QStringLiteral("A page") : pageTitle);
            untilAnswered();
        });
    print("caption from a page title of 5 MB (and back):", captions);

    // List A's start in parts: its files read, its first row's size, a paint.
    Times reading, firstRow, paint;
    for (int round = 0; round < rounds; ++round) {
        timed(reading, [&] { pelmora::store::loadFavourites(data.favouriteFiles(0)); });
        showList(unused, 0);
        timed(firstRow, [&] {
            QStyleOptionViewItem option;
            option.initFrom(listA);
            listA->itemDelegate()->sizeHint(option, listA->model()->index(0, 0));
        });
        timed(paint, [&] { listA->viewport()->repaint(); });
    }
    print("list A's files read alone:", reading);
    print("list A's first row's size:", firstRow);
    print("list A painted:", paint);

    // As Qt shows the same texts unaided, one round.
    listA->setItemDelegate(new QStyledItemDelegate(listA));
    listB->setItemDelegate(new QStyledItemDelegate(listB));
    Times unaidedA, unaidedB, unaidedHover;
    showList(unaidedB, 1);
    showList(unaidedA, 0);
    showList(unused, 1);
    timed(unaidedHover, [&] {
        const QModelIndex row = listB->model()->index(1, 0);
        const QPoint at = centreOf(1);
        QToolTip::showText(listB->viewport()->mapToGlobal(at),
                           row.data().toString() + QLatin1Char('\n') +
                               row.siblingAtColumn(1).data().toString(),
                           listB->viewport(), listB->rowRect(1));
    });
    QToolTip::hideText();
    print("unaided: tab switch to A (a 10 MB title):", unaidedA);
    print("unaided: tab switch to B (five 1 MB titles):", unaidedB);
    print("unaided: hover text over a 1 MB title:", unaidedHover);
    form.close();
    return 0;
}
