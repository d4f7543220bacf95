#pragma once

#include <QObject>
#include <QTimer>

namespace pelmora::web {

// Gives the memory that the program's own heap holds free back to the system
// once navigation has settled. Opening a site leaves the engine's browser
// side with freed memory that the C library keeps for later (it ends up in
// holes below live blocks, where no threshold ever releases it): 10 to 15 MiB
// over 50 sites, which a trim gives back. Where the C library has no trim,
// nothing is done.
class HeapTrim : public QObject
{
    Q_OBJECT

public:
    // settleMs: how long after the last finished load the heap is trimmed.
    explicit HeapTrim(int settleMs = 2000, QObject *parent = nullptr);

    // A navigation has finished: trims once no other has for settleMs.
    void navigationFinished();
    // Whether a trim is waiting for navigation to settle.
    bool isPending() const { return m_settle.isActive(); }
    // How many trims were made.
    int trims() const { return m_trims; }

private:
    void trim();

    QTimer m_settle;
    int m_trims = 0;
};

} // namespace pelmora::web
