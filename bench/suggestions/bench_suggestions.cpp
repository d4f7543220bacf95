// How long the address box takes per keystroke to offer favourites as the
// user types, with all five lists holding 20,000 entries each, Japanese and
// ASCII mixed. Each keystroke is a key event sent to the box, timed until the
// list that drops down has painted what it offers. The typing takes in the
// hard cases: a first character found in most entries, words that narrow,
// an erased character (the search widens), and words that match nothing,
// for which every list is searched to its end. The comparison keys are made
// beforehand while the program is idle, as when the box has the focus; the
// first keystroke is given apart, and so is making the keys.
//
//     bench_suggestions [entries per list, default 20000] [rounds, default 7]
//
// Prints one line per round and a summary; nothing is asserted. A frame at
// 60 Hz is 16.7 ms.

#include "../../tests/common/controls.h"
#include "../common/windowbench.h"
#include "store/datafolder.h"
#include "store/favourites.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

namespace {

using pelmora::bench::median;
using pelmora::bench::StandInView;
using pelmora::bench::threadCpuMs;

void press(QWidget *box, const QString &typed)
{
    const bool erase = typed == QLatin1String("\b");
    QKeyEvent event(QEvent::KeyPress, erase ? Qt::Key_Backspace : Qt::Key_unknown, Qt::NoModifier,
                    erase ? QString() : typed);
    QApplication::sendEvent(box, &event);
    QKeyEvent release(QEvent::KeyRelease, erase ? Qt::Key_Backspace : Qt::Key_unknown,
                      Qt::NoModifier, erase ? QString() : typed);
    QApplication::sendEvent(box, &release);
}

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
    for (int list = 0; list < 5; ++list)
        pelmora::store::saveFavourites(data.favouriteFiles(list),
                                       pelmora::bench::mixedFavourites(entries, list));

    pelmora::ui::MainWindow form(data, [](QWidget *parent) { return new StandInView(parent); });
    form.show();
    QCoreApplication::processEvents();
    QLineEdit *box = control<QComboBox>(form, names::addressBox)->lineEdit();
    auto *popup = form.findChild<QWidget *>(QStringLiteral("addressSuggestions"));
    auto *rows = form.findChild<QTreeWidget *>(QStringLiteral("addressSuggestionRows"));

    // What is typed, a key at a time ("\b" erases one character).
    const QStringList typed = {QStringLiteral("経"), QStringLiteral("費"), QStringLiteral(" "),
                               QStringLiteral("a"),  QStringLiteral("b"),  QStringLiteral("c"),
                               QStringLiteral("\b"), QStringLiteral("\b"), QStringLiteral("\b"),
                               QStringLiteral("z"),  QStringLiteral("q"),  QStringLiteral("\b"),
                               QStringLiteral("\b"), QStringLiteral("\b"), QStringLiteral("\b")};
    QList<double> cpu;
    const auto keystroke = [&](const QString &key) {
        const double cpuBefore = threadCpuMs();
        QElapsedTimer clock;
        clock.start();
        press(box, key);
        if (popup->isVisible())
            popup->repaint();
        const double ms = clock.nsecsElapsed() / 1e6;
        cpu << threadCpuMs() - cpuBefore;
        return ms;
    };
    const auto clearBox = [&] {
        box->clear();
        popup->hide();
    };

    std::printf("favourites: 5 lists x %d\n", entries);
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 300) // the window's own start first
        QCoreApplication::processEvents();
    // The box takes the focus: the keys are made while the program is idle.
    QElapsedTimer making;
    making.start();
    box->setFocus();
    box->selectAll(); // as Ctrl+L leaves it: the first key replaces what the box shows
    // Offscreen, the window is never active and the box gets no focus event of its own.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::ShortcutFocusReason);
    QApplication::sendEvent(box, &focusIn);
    double longestSlice = 0;
    while (making.elapsed() < 3000) {
        QElapsedTimer slice;
        slice.start();
        QCoreApplication::processEvents();
        longestSlice = std::max(longestSlice, slice.nsecsElapsed() / 1e6);
    }
    std::printf("keys made while idle: longest slice of the event loop %.2f ms\n", longestSlice);
    const double first = keystroke(typed.first());
    std::printf("first keystroke: %.2f ms (%lld favourites offered)\n", first,
                qlonglong(rows->topLevelItemCount() - 1));
    clearBox();
    cpu.clear();

    QList<double> all;
    for (int round = 0; round < rounds; ++round) {
        QList<double> times;
        for (const QString &key : typed)
            times << keystroke(key);
        clearBox();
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
    QString text;
    for (int key = 0; key < typed.size(); ++key) {
        double best = all[key];
        for (int round = 1; round < rounds; ++round)
            best = std::min(best, all[round * typed.size() + key]);
        if (typed[key] == QLatin1String("\b"))
            text.chop(1);
        else
            text += typed[key];
        std::printf("  \"%s\": %.2f ms at best\n", qPrintable(text), best);
    }
    std::printf("CPU time of the window's thread per keystroke: median %.2f ms, worst %.2f ms\n",
                median(cpu), *std::max_element(cpu.begin(), cpu.end()));
    form.close();
    return 0;
}
