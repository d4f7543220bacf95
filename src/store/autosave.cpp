/*
 * Collects changed targets and, when the timer fires, queues a snapshot of each for saving. A
 * target leaves m_changed as it is counted in m_running; onFinished() then settles it or puts it
 * in m_failed. Targets must be tracked before they are marked, since markChanged() drops unknown
 * ones.
 */
#include "autosave.h"

#include <algorithm>

namespace pelmora::store {

AutoSave::AutoSave(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("autoSave"));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AutoSave::saveChanged);
    connect(&m_queue, &store::SaveQueue::finished, this, &AutoSave::onFinished);
}

void AutoSave::track(int target, Snapshot snapshot)
{
    m_snapshots.insert(target, std::move(snapshot));
}

void AutoSave::pause()
{
    m_paused = true;
    // m_changed is kept, so resume() can schedule what was still waiting.
    m_timer.stop();
    m_queue.wait();
}

void AutoSave::resume()
{
    m_paused = false;
    if (!m_changed.isEmpty())
        scheduleSave();
}

void AutoSave::scheduleSave()
{
    // Restarted by every change, so a burst costs one save, but never put off
    // past MaxDelayMs from the first change waiting.
    if (!m_timer.isActive())
        m_firstChange.start();
    const qint64 left = MaxDelayMs - m_firstChange.elapsed();
    // Once MaxDelayMs has passed, left is negative and the clamp makes the timer fire at once.
    m_timer.start(int(std::clamp<qint64>(left, 0, QuietMs)));
}

bool AutoSave::isBusy() const
{
    return !m_changed.isEmpty() || m_running > 0;
}

void AutoSave::markChanged(const QList<int> &targets, const QList<int> &gaining)
{
    for (const int target : targets)
        if (m_snapshots.contains(target))
            m_changed.insert(target);
    for (const int target : gaining)
        m_gained.insert(target);
    // Failed targets wait for the next call here; a failure starts no timer itself.
    m_changed.unite(m_failed);
    m_failed.clear();
    if (!m_paused && !m_changed.isEmpty())
        scheduleSave();
}

QList<int> AutoSave::ordered(QList<int> targets) const
{
    // Always in the same order, so that runs repeat.
    std::sort(targets.begin(), targets.end(), [this](int a, int b) {
        // Gaining targets go first, then lower numbers: 1, 2, 3 with 3 gaining gives 3, 1, 2.
        const bool aGained = m_gained.contains(a);
        return aGained != m_gained.contains(b) ? aGained : a < b;
    });
    return targets;
}

QList<int> AutoSave::saveOrder() const
{
    return ordered(m_snapshots.keys());
}

void AutoSave::saveChanged()
{
    for (const int target : ordered(std::exchange(m_changed, {}).values())) {
        ++m_running;
        m_queue.enqueue(target, m_snapshots.value(target)());
    }
}

void AutoSave::onFinished(int target, const QString &error, bool again)
{
    --m_running;
    if (error.isEmpty()) {
        m_reported.remove(target);
        m_gained.remove(target);
        // What this save put on disk may let the lists that kept rows for it
        // let them go.
        QList<int> waiting;
        // Leaving target out keeps a save that asks for another from setting itself off endlessly.
        for (const int other : std::as_const(m_again))
            if (other != target)
                waiting << other;
        if (again)
            m_again.insert(target);
        else
            m_again.remove(target);
        emit saved(target);
        if (!waiting.isEmpty())
            markChanged(waiting);
    } else {
        m_failed.insert(target);
        // A repeated error is reported once, until a success clears it or the text differs.
        if (m_reported.value(target) != error) {
            m_reported.insert(target, error);
            emit failed(target, error);
        }
    }
    // Failed targets don't count as busy, so idle() can follow a failure too.
    if (!isBusy())
        emit idle();
}

} // namespace pelmora::store
