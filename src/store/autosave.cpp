#include "autosave.h"

#include <QAbstractItemModel>
#include <algorithm>

namespace pelmora::store {

AutoSave::AutoSave(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("autoSave"));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AutoSave::saveChanged);
    connect(&m_queue, &store::SaveQueue::finished, this, &AutoSave::onFinished);
}

void AutoSave::watch(int target, QAbstractItemModel *model, Snapshot snapshot)
{
    m_snapshots.insert(target, std::move(snapshot));
    const auto changed = [this, target] { markChanged(target); };
    // Adding, deleting, renaming in place and a check flag all reach the model.
    connect(model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model, &QAbstractItemModel::rowsMoved, this, changed);
    connect(model, &QAbstractItemModel::dataChanged, this, changed);
    connect(model, &QAbstractItemModel::modelReset, this, changed);
    connect(model, &QAbstractItemModel::layoutChanged, this, changed);
}

void AutoSave::pause()
{
    m_paused = true;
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
    m_timer.start(int(std::clamp<qint64>(left, 0, QuietMs)));
}

bool AutoSave::isBusy() const
{
    return !m_changed.isEmpty() || m_running > 0;
}

void AutoSave::markChanged(int target)
{
    m_changed.insert(target);
    m_changed.unite(m_failed);
    m_failed.clear();
    if (!m_paused)
        scheduleSave();
}

void AutoSave::saveChanged()
{
    // Always in the same order, the memo list first, so that runs repeat.
    QList<int> targets = std::exchange(m_changed, {}).values();
    std::sort(targets.begin(), targets.end());
    for (const int target : targets) {
        ++m_running;
        m_queue.enqueue(target, m_snapshots.value(target)());
    }
}

void AutoSave::onFinished(int target, const QString &error)
{
    --m_running;
    if (error.isEmpty()) {
        m_reported.remove(target);
        emit saved(target);
    } else {
        m_failed.insert(target);
        if (m_reported.value(target) != error) {
            m_reported.insert(target, error);
            emit failed(target, error);
        }
    }
    if (!isBusy())
        emit idle();
}

} // namespace pelmora::store
