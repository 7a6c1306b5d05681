#pragma once
// The language resource library for tests: while an object lives, the built English
// library (TarqPellisarEng.dll) is loaded and is the framework's resource handle, as the
// program's start-up makes it; the handle before it comes back afterwards.

#include <string>

#include <windows.h>

namespace TestSupport {

// Full path of the built library (the run may set OSTR_RESDLL_PATH instead).
std::string ResourceLibraryPath();

class ResourceLibrary
{
public:
    ResourceLibrary();
    ~ResourceLibrary();
    ResourceLibrary(const ResourceLibrary&) = delete;
    ResourceLibrary& operator=(const ResourceLibrary&) = delete;

    // NULL when the library could not be loaded (the constructor fails the test then).
    HINSTANCE Handle() const { return m_hLibrary; }

private:
    HINSTANCE m_hLibrary;
    HINSTANCE m_hPrevious;
};

} // namespace TestSupport
