#pragma once
// Runs the start recorder (StartRecorderMain.cpp) through a program starter and reads back
// what it recorded: copies of it are placed where a test wants a program file, and a start
// is awaited on the recorder's named event.

#include "ChildProcess.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

namespace ViewTests
{
class StartRecorder
{
public:
    StartRecorder() : m_hDone(::CreateEventA(NULL, FALSE, FALSE, "OstrevaneTests.StartRecorder")) {}
    ~StartRecorder() { ::CloseHandle(m_hDone); }

    // The built recorder, beside the test program.
    static std::string Built() { return TestSupport::BesideThisProgram("OstrevaneStartRecorder.exe"); }
    // Copies the recorder to strPath (a program file a test names).
    static bool PlaceAt(const std::string& strPath)
    {
        return ::CopyFileA(Built().c_str(), strPath.c_str(), FALSE) != 0;
    }

    // Waits (bounded) until a started recorder has written its record.
    bool WaitForStart(DWORD dwTimeoutMs = 30000) const { return ::WaitForSingleObject(m_hDone, dwTimeoutMs) == WAIT_OBJECT_0; }
    // No recorder has signalled yet.
    bool NoneStarted() const { return ::WaitForSingleObject(m_hDone, 0) == WAIT_TIMEOUT; }

    // The command line and working folder the recorder at strProgram wrote.
    static bool ReadRecord(const std::string& strProgram, std::string& strCommandLine, std::string& strFolder)
    {
        std::ifstream file(strProgram + ".txt", std::ios::binary);
        if (!file)
            return false;
        return static_cast<bool>(std::getline(file, strCommandLine)) && static_cast<bool>(std::getline(file, strFolder));
    }

private:
    HANDLE m_hDone;
};
}
