// How long the window stops answering while the lists are saved after a
// change. The main window (over a stand-in web view) holds 20,000 entries in
// each favourites list and in the memo list; one entry is added to every list,
// and a 1 ms timer on the window's thread notes the longest gap between its
// ticks until every save has ended: the longest time the event loop was
// blocked. For comparison, the same saves run on the window's thread.
//
//     bench_autosave [entries per list, default 20000] [rounds, default 7]
//
// Prints one line per round and a summary; nothing is asserted.

#include "../../tests/common/controls.h"
#include "../../tests/common/listrows.h"
#include "../common/windowbench.h"
#include "store/autosave.h"
#include "store/datafolder.h"
#include "store/favourites.h"
#include "store/memos.h"
#include "ui/listview.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

using pelmora::bench::median;
using pelmora::bench::StandInView;
using pelmora::bench::threadCpuMs;

// The longest gap between ticks of a 1 ms timer while it runs.
class LoopWatch : public QObject
{
public:
    LoopWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed());
            m_sinceTick.restart();
        });
    }
    void start()
    {
        m_longest = 0;
        m_sinceTick.start();
        m_timer.start(1);
    }
    double stopMs()
    {
        m_timer.stop();
        m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed());
        return m_longest / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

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
    // Stored lists of the size asked, as the next start finds them.
    QList<pelmora::store::Favourite> favourites;
    QStringList memos;
    for (int i = 0; i < entries; ++i) {
        favourites.append({QStringLiteral("お気に入りのページ %1 の題名").arg(i),
                           QStringLiteral("https://www.example.com/path/to/page%1.html").arg(i),
                           i % 3 != 0});
        memos.append(QStringLiteral("覚え書き %1: a short text from the clipboard").arg(i));
    }
    for (int list = 0; list < pelmora::store::FavouriteListCount; ++list)
        pelmora::store::saveFavourites(data.favouriteFiles(list), favourites);
    pelmora::store::saveMemos(data.memoFile(), memos);

    pelmora::ui::MainWindow form(data, [](QWidget *parent) { return new StandInView(parent); });
    form.show();
    auto *saves = form.findChild<pelmora::store::AutoSave *>(QStringLiteral("autoSave"));

    std::printf("entries per list: %d (5 favourites lists and the memo list)\n", entries);
    QList<double> blocked;
    QList<double> windowCpu;
    QList<double> idle;
    QList<double> onWindowThread;
    QList<double> wholeSave;
    for (int round = 0; round < rounds; ++round) {
        // The same watch with nothing to save: what the machine itself costs.
        {
            LoopWatch quiet;
            quiet.start();
            QEventLoop wait;
            QTimer::singleShot(pelmora::store::AutoSave::QuietMs + 500, &wait, &QEventLoop::quit);
            wait.exec();
            idle << quiet.stopMs();
        }

        // One entry more in every list: all six are saved after the quiet
        // period. The watch starts once the additions themselves have been
        // handled: it sees the saves alone.
        QElapsedTimer clock;
        clock.start();
        for (int list = 0; list < 5; ++list) {
            control<QTabWidget>(form, names::listTabs)->setCurrentIndex(list);
            control<QAction>(form, names::addFavouriteAction)->trigger();
        }
        addEntry(control<pelmora::ui::ListView>(form, names::memoList), QStringLiteral("one more"));
        QCoreApplication::processEvents();
        LoopWatch watch;
        watch.start();
        const double cpuBefore = threadCpuMs();
        QEventLoop loop;
        QObject::connect(saves, &pelmora::store::AutoSave::idle, &loop, &QEventLoop::quit);
        loop.exec();
        const double longest = watch.stopMs();
        const double cpu = threadCpuMs() - cpuBefore;
        const double total = clock.nsecsElapsed() / 1e6 - pelmora::store::AutoSave::QuietMs;

        // The same six saves (entries read, encoded, written) on this thread.
        QElapsedTimer inline_;
        inline_.start();
        for (int list = 0; list < 5; ++list) {
            const auto *view = form.favouriteLists()[list];
            QList<pelmora::store::Favourite> entriesNow;
            for (int i = 0; i < countOf(view); ++i)
                entriesNow.append({titleAt(view, i), urlAt(view, i) + QLatin1Char('x'), true});
            pelmora::store::saveFavourites(data.favouriteFiles(list), entriesNow);
        }
        const double direct = inline_.nsecsElapsed() / 1e6;

        blocked << longest;
        windowCpu << cpu;
        wholeSave << total;
        onWindowThread << direct;
        std::printf("round %d: event loop blocked at most %.1f ms (%.1f ms with nothing to save), "
                    "the window's thread worked %.1f ms in all; saves ended %.0f ms after the "
                    "quiet period; the same saves on the window's thread: %.0f ms\n",
                    round + 1, longest, idle.last(), cpu, total, direct);
        std::fflush(stdout);
    }
    std::printf("median of %d rounds: blocked at most %.1f ms (worst %.1f ms; with nothing to "
                "save %.1f ms); the window's thread worked %.1f ms during the saves, which took "
                "%.0f ms; on the window's thread they would block it %.0f ms\n",
                rounds, median(blocked), *std::max_element(blocked.begin(), blocked.end()),
                median(idle), median(windowCpu), median(wholeSave), median(onWindowThread));
    form.close();
    return 0;
}
