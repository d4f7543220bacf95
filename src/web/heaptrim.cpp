#include "heaptrim.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pelmora::web {

HeapTrim::HeapTrim(int settleMs, QObject *parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &HeapTrim::trim);
}

void HeapTrim::navigationFinished()
{
    m_settle.start();
}

void HeapTrim::trim()
{
#if defined(__GLIBC__)
    // Also releases the free pages inside the heap, not only at its top.
    malloc_trim(0);
#endif
    ++m_trims;
}

} // namespace pelmora::web
