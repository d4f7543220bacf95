// How long the main window takes per keystroke to find in a favourites list.
// List A holds 20,000 entries, Japanese and ASCII mixed; the find field is
// typed in as the user would (「経費」, then "abc", then erased back to
// nothing), and each keystroke is timed from the field's change until the
// list has laid out and painted what it shows. The comparison keys are made
// beforehand while the program is idle, as when the list has the focus; the
// first keystroke is given apart, and so is making the keys.
//
//     bench_findfavourites [entries, default 20000] [rounds, default 7]
//
// Prints one line per round and a summary; nothing is asserted.

#include "../../tests/common/controls.h"
#include "../common/windowbench.h"
#include "store/datafolder.h"
#include "store/entryfilter.h"
#include "store/favourites.h"
#include "ui/findfavourites.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

using pelmora::bench::median;
using pelmora::bench::StandInView;
using pelmora::bench::threadCpuMs;

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    QTemporaryDir dir;
    const pelmora::store::DataFolder data(dir.path());
    data.ensureFolders();
    const QList<pelmora::store::Favourite> stored = pelmora::bench::mixedFavourites(entries);
    pelmora::store::saveFavourites(data.favouriteFiles(0), stored);
    {
        QElapsedTimer clock;
        clock.start();
        qsizetype length = 0;
        for (const pelmora::store::Favourite &entry : stored)
            length += pelmora::store::EntryFilter::key(entry.title).size() +
                      pelmora::store::EntryFilter::key(entry.url).size();
        std::printf("comparison keys of %d entries alone: %.2f ms (%lld characters)\n", entries,
                    clock.nsecsElapsed() / 1e6, qlonglong(length));
    }

    pelmora::ui::MainWindow form(data, [](QWidget *parent) { return new StandInView(parent); });
    form.show();
    QCoreApplication::processEvents();
    pelmora::ui::ListView *list = control<pelmora::ui::ListView>(form, names::favouriteLists[0]);
    auto *field = form.findChild<QLineEdit *>(QStringLiteral("findFavourites"));
    list->setFocus();
    list->setCurrentRow(entries / 2);

    // The field's text after each keystroke.
    const QStringList typed = {QStringLiteral("経"),      QStringLiteral("経費"),
                               QStringLiteral("経費a"),   QStringLiteral("経費ab"),
                               QStringLiteral("経費abc"), QStringLiteral("経費ab"),
                               QStringLiteral("経費a"),   QStringLiteral("経費"),
                               QStringLiteral("経"),      QString()};
    // Each keystroke in three parts: the field's change with the rows it
    // hides or shows, the view's layout of the rows still shown, and a paint.
    QList<double> filtering, layout, paint, cpu;
    const auto keystroke = [&](const QString &text) {
        const double cpuBefore = threadCpuMs();
        QElapsedTimer clock;
        clock.start();
        field->setText(text);
        const double changed = clock.nsecsElapsed() / 1e6;
        list->indexAt(QPoint(1, 1));
        const double laidOut = clock.nsecsElapsed() / 1e6;
        list->viewport()->repaint();
        const double painted = clock.nsecsElapsed() / 1e6;
        filtering << changed;
        layout << laidOut - changed;
        paint << painted - laidOut;
        cpu << threadCpuMs() - cpuBefore;
        return painted;
    };

    std::printf("entries: %d\n", entries);
    // The list has the focus: its keys are made while the program is idle,
    // a slice at a time.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 300) // the window's own start first
        QCoreApplication::processEvents();
    list->prepareFind();
    double longestSlice = 0;
    idle.start();
    while (idle.elapsed() < 500) {
        QElapsedTimer slice;
        slice.start();
        QCoreApplication::processEvents();
        longestSlice = std::max(longestSlice, slice.nsecsElapsed() / 1e6);
    }
    std::printf("keys made while idle: longest slice of the event loop %.2f ms\n", longestSlice);
    form.findChild<pelmora::ui::FindFavourites *>()->open();
    const double first = keystroke(typed.first());
    std::printf(
        "first keystroke: %.2f ms, %.2f ms CPU (%s)\n", first, cpu.first(),
        qPrintable(form.findChild<QLabel *>(QStringLiteral("findFavouritesCount"))->text()));
    field->setText(QString());
    // What a paint of the list costs anyway, found or not.
    QList<double> bare;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer clock;
        clock.start();
        list->viewport()->repaint();
        bare << clock.nsecsElapsed() / 1e6;
    }
    std::printf("a paint of the list alone: median %.2f ms\n", median(bare));
    filtering.clear();
    layout.clear();
    paint.clear();
    cpu.clear();

    QList<double> all;
    for (int round = 0; round < rounds; ++round) {
        QList<double> times;
        for (const QString &text : typed)
            times << keystroke(text);
        all << times;
        QStringList shown;
        for (double t : times)
            shown << QString::number(t, 'f', 2);
        std::printf("round %d, ms per keystroke: %s\n", round + 1, qPrintable(shown.join(u' ')));
        std::fflush(stdout);
    }
    std::printf("per keystroke over %d rounds: median %.2f ms, worst %.2f ms\n", rounds,
                median(all), *std::max_element(all.begin(), all.end()));
    // Each keystroke at its best over the rounds: what it costs when nothing
    // else runs, on a machine shared with others.
    double heaviest = 0;
    for (int key = 0; key < typed.size(); ++key) {
        double best = all[key];
        for (int round = 1; round < rounds; ++round)
            best = std::min(best, all[round * typed.size() + key]);
        heaviest = std::max(heaviest, best);
    }
    std::printf("the heaviest keystroke at its best over the rounds: %.2f ms\n", heaviest);
    // Each keystroke's parts at their best.
    auto *count = form.findChild<QLabel *>(QStringLiteral("findFavouritesCount"));
    for (int key = 0; key < typed.size(); ++key) {
        const auto best = [&](const QList<double> &times) {
            double least = times[key];
            for (int round = 1; round < rounds; ++round)
                least = std::min(least, times[round * typed.size() + key]);
            return least;
        };
        field->setText(typed[key]);
        std::printf("  \"%s\" (%s): filter %.2f, layout %.2f, paint %.2f ms at best\n",
                    qPrintable(typed[key]),
                    qPrintable(count->isHidden() ? QStringLiteral("all") : count->text()),
                    best(filtering), best(layout), best(paint));
    }
    std::printf("CPU time of the window's thread per keystroke: median %.2f ms, worst %.2f ms\n",
                median(cpu), *std::max_element(cpu.begin(), cpu.end()));
    std::printf("of which (median, worst): filter %.2f, %.2f ms; layout %.2f, %.2f ms; paint "
                "%.2f, %.2f ms\n",
                median(filtering), *std::max_element(filtering.begin(), filtering.end()),
                median(layout), *std::max_element(layout.begin(), layout.end()), median(paint),
                *std::max_element(paint.begin(), paint.end()));
    form.close();
    return 0;
}
