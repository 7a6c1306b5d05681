#pragma once
// Records a stream file (.yrb) from the recorder simulator, as a site with recording on
// does: the simulator's live scenario streams an elementary-stream clip (unpaced, so it is
// quick), the network source and the stream front end take it, and the recording writer
// stores it below the folder given, in <site>\<yyyymmdd>\HHMMSScc.yrb. The file plays back
// through the recorded-file source and decodes.
//
//     std::wstring path;
//     std::string error;
//     ASSERT_TRUE(TestSupport::RecordSimulatorClip(folder, TestSupport::RecordedClipOptions(), path,
//                                                  nullptr, &error)) << error;

#include <windows.h>

#include <string>
#include <vector>

namespace TestSupport
{
struct RecordedClipOptions
{
    // The simulator's address: give each test program (and each recording running at the
    // same time) its own.
    const char* pszAddress = "127.0.10.90";
    // The clip, relative to tests/data.
    const char* pszClip = "Drummaveltz/mpeg2_720x576_ipb.m2v";
    // The site's name (the file's site folder, cleaned as the writer does) and camera.
    const char* pszSiteName = "Simulated";
    BYTE byChannel = 1;
    // Whole video units to record; 0 records the whole clip once.
    size_t nUnits = 0;
    // How fast the simulator streams: 0 as fast as the links take it, 1 in real time.
    double dPace = 0.0;
    // The session's start date (the file's day folder).
    WORD wYear = 2026;
    WORD wMonth = 12;
    WORD wDay = 3;
};

// What went into the file, as the frame queue of the recording session saw it.
struct RecordedClipContent
{
    std::vector<std::vector<BYTE>> units; // whole video units, in order
    std::vector<DWORD> tags;              // each unit's time in ms
    std::vector<DWORD> audioTimes;        // each audio unit's time in ms
};

// Records the clip into a new file below folder; true with the file's full path, else
// false with pError (when given) saying what failed. pContent, when given, receives the
// units recorded.
bool RecordSimulatorClip(const std::wstring& folder, const RecordedClipOptions& options, std::wstring& path,
                         RecordedClipContent* pContent = nullptr, std::string* pError = nullptr);
} // namespace TestSupport
