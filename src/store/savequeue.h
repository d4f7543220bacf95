#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>

namespace pelmora::store {

// Runs saves one after another on a thread of its own, so that encoding and
// writing a long list never stalls the window that asked for them. Each
// save's outcome comes back as a signal on the thread that owns the queue.
class SaveQueue : public QObject
{
    Q_OBJECT

public:
    explicit SaveQueue(QObject *parent = nullptr);
    // Waits for the saves still queued.
    ~SaveQueue() override;

    // save runs on the queue's thread and throws pelmora::Failure when it
    // fails; it returns whether the target is to be saved again once another
    // save has ended well (it wrote rows that are to go, see SavedRows).
    using Save = std::function<bool()>;
    void enqueue(int target, Save save);
    // Blocks until every queued save has run; their outcomes still arrive as signals.
    void wait();

signals:
    // error is the failure's message, empty after a save that succeeded;
    // again as the save returned.
    void finished(int target, const QString &error, bool again);

private:
    QThreadPool m_pool;
};

} // namespace pelmora::store
