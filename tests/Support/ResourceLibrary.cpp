/*
 * Loads the resource library and makes it the framework's resource handle until the destructor
 * puts the earlier handle back.
 */
#include "ResourceLibrary.h"

#include "AfxGlobals.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace TestSupport {

std::string ResourceLibraryPath()
{
    const char* path = std::getenv("OSTR_RESDLL_PATH");
    return path && *path ? path : OSTR_RESDLL_PATH_DEFAULT;
}

ResourceLibrary::ResourceLibrary()
    : m_hLibrary(::LoadLibraryA(ResourceLibraryPath().c_str())), m_hPrevious(AfxGetResourceHandle())
{
    EXPECT_NE(static_cast<HINSTANCE>(NULL), m_hLibrary) << "cannot load " << ResourceLibraryPath();
    if (m_hLibrary != NULL)
        AfxSetResourceHandle(m_hLibrary);
}

ResourceLibrary::~ResourceLibrary()
{
    if (m_hLibrary == NULL)
        return;
    // The earlier handle goes back before the library is freed, so the framework is not left with
    // a handle to an unloaded module.
    AfxSetResourceHandle(m_hPrevious == ::GetModuleHandleA(NULL) ? NULL : m_hPrevious);
    ::FreeLibrary(m_hLibrary);
}

} // namespace TestSupport
