#pragma once

#include "savequeue.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>

namespace pelmora::store {

// Saves each changed list soon after it changed: once the lists have been
// quiet for QuietMs, and at the latest MaxDelayMs after the first change not
// yet saved, on the save queue's thread. A crash, a kill or a power cut then
// loses at most about a second of changes, and the window never waits for
// the disk. Lists that took rows another list gave up are saved before the
// others. A save that fails is reported once and tried again with the next
// change; the close saves everything in any case.
class AutoSave : public QObject
{
    Q_OBJECT

public:
    static constexpr int QuietMs = 400;
    static constexpr int MaxDelayMs = 1000;
    // Takes a list's contents now, on the window's thread, and gives the save
    // that writes them (run on the queue's thread; see SaveQueue::Save).
    using Snapshot = std::function<SaveQueue::Save()>;

    explicit AutoSave(QObject *parent = nullptr);

    // How target is saved from now on.
    void track(int target, Snapshot snapshot);
    // The targets changed; the gaining ones took rows that others gave up.
    void markChanged(const QList<int> &targets, const QList<int> &gaining = {});
    // Every tracked target in the order to save them: those that took rows
    // from another since their last save first, then the others, each group
    // in the order of their numbers.
    QList<int> saveOrder() const;
    // Before the close saves everything itself: no save is started any more,
    // and the saves under way have ended when this returns.
    void pause();
    // After a close that failed: changes are saved soon again.
    void resume();
    // A save is due or under way.
    bool isBusy() const;

signals:
    // A background save of target failed; said once until it succeeds again.
    void failed(int target, const QString &message);
    // A background save of target ended well (it may have found nothing to write).
    void saved(int target);
    // Every save asked for so far has ended.
    void idle();

private:
    QList<int> ordered(QList<int> targets) const;
    void scheduleSave();
    void saveChanged();
    void onFinished(int target, const QString &error, bool again);

    QHash<int, Snapshot> m_snapshots;
    QSet<int> m_changed;
    QSet<int> m_gained;
    QSet<int> m_failed;
    // Saved with rows that are to go once another list's files hold them.
    QSet<int> m_again;
    QHash<int, QString> m_reported;
    int m_running = 0;
    bool m_paused = false;
    QTimer m_timer;
    QElapsedTimer m_firstChange;
    store::SaveQueue m_queue;
};

} // namespace pelmora::store
