// DemoSeed: stores the demo's account and recorder site in the registry of the Wine prefix
// it runs in, before the main program starts (scripts/main-demo.sh).
//
//     DemoSeed.exe PROGRAM ID PASSWORD ADDRESS [SCREEN_MODE]
//
// The account ID with PASSWORD and every right; one LAN site "Demo recorder" at ADDRESS
// (user "operator", password "demo", channels 1-16) as the first entry of the connection
// list, so that the program's /L sessions to ADDRESS find it; "ScreenMode" (1, 4, 9 or 16)
// when given. Exit code 0 when everything was written, 1 otherwise, 2 for a wrong call.

#include "DemoProfile.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 5 || argc > 6) {
        std::fprintf(stderr, "usage: DemoSeed PROGRAM ID PASSWORD ADDRESS [SCREEN_MODE]\n");
        return 2;
    }
    const CString strProgram = argv[1];
    BOOL bDone = DemoProfile::SeedAccount(strProgram, argv[2], argv[3]);
    bDone = DemoProfile::SeedSite(strProgram, 0, "Demo recorder", argv[4], "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16",
                                  "operator", "demo") &&
            bDone;
    if (argc == 6)
        bDone = DemoProfile::SetOption(strProgram, "ScreenMode", static_cast<DWORD>(std::atoi(argv[5]))) && bDone;
    if (!bDone) {
        std::fprintf(stderr, "DemoSeed: cannot write the registry of %s\n", argv[1]);
        return 1;
    }
    std::printf("DemoSeed: account %s and the site at %s stored for %s\n", argv[2], argv[4], argv[1]);
    return 0;
}
