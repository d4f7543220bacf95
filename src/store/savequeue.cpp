#include "savequeue.h"

#include "failure.h"
#include "sysfile.h"

namespace pelmora::store {

SaveQueue::SaveQueue(QObject *parent) : QObject(parent)
{
    m_pool.setObjectName(QStringLiteral("SaveQueue"));
    m_pool.setMaxThreadCount(1); // one after another, in the order asked
    m_pool.setExpiryTimeout(-1);
}

SaveQueue::~SaveQueue()
{
    m_pool.waitForDone();
}

void SaveQueue::enqueue(int target, Save save)
{
    // The destructor waits for every save, so the queue outlives each one.
    m_pool.start([this, target, save = std::move(save)] {
        sys::yieldToOtherThreads(); // the window comes first
        QString error;
        bool again = false;
        try {
            again = save();
        } catch (const Failure &failure) {
            error = failure.message();
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
        // Delivered on the owner's thread; dropped if the queue has gone by then.
        QMetaObject::invokeMethod(
            this, [this, target, error, again] { emit finished(target, error, again); },
            Qt::QueuedConnection);
    });
}

void SaveQueue::wait()
{
    m_pool.waitForDone();
}

} // namespace pelmora::store
