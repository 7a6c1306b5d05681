/*
 * Cuts the module's full path down to its bare name: "C:\Apps\viewer.exe" gives "viewer"; a failed
 * or truncated path read gives an empty string.
 */
#include "ExeFileTitle.h"

#include <windows.h>

std::string ExeFileTitle()
{
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string name(path, length < MAX_PATH ? length : 0);
    const std::string::size_type slash = name.find_last_of("\\/:");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}
