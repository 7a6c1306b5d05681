#include "CKeptPlanesGuard.h"

#include <thread>

void CKeptPlanesGuard::MarkStale()
{
    m_bStale = true;
    // At most one read runs (reads run under the pane lock) and it is one conversion long.
    while (m_nReaders.load() != 0)
        std::this_thread::yield();
}
