// A small program the program-start tests start in place of the real ones: it writes its
// command line and its working folder, one per line, to "<its own path>.txt", then sets the
// named event the test waits on.

#include <windows.h>

#include <cstdio>
#include <string>

int main()
{
    char szPath[MAX_PATH] = {};
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    char szFolder[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, szFolder);
    const std::string strRecord = std::string(szPath) + ".txt";
    if (FILE* pFile = std::fopen(strRecord.c_str(), "wb"))
    {
        std::fprintf(pFile, "%s\n%s\n", ::GetCommandLineA(), szFolder);
        std::fclose(pFile);
    }
    if (HANDLE hDone = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, "OstrevaneTests.StartRecorder"))
    {
        ::SetEvent(hDone);
        ::CloseHandle(hDone);
    }
    return 0;
}
