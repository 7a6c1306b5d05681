// SoakSeed: stores what the soak's program needs in the registry of the Wine prefix it runs
// in, before the program starts (scripts/soak.sh).
//
//     SoakSeed.exe PROGRAM ID PASSWORD ADDRESS...
//
// The account ID with PASSWORD and every right; one stored site per ADDRESS (user
// "operator", password "demo", channels 1-16), so that the program's /L sessions to each
// address find theirs; the 16-pane layout; and the reconnect option: a lost live session is
// always opened again ("Eternity" 1) after 3 s ("Reconnect Interval"). Exit code 0 when
// everything was written, 1 otherwise, 2 for a wrong call.

#include "DemoProfile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf(stderr, "usage: SoakSeed PROGRAM ID PASSWORD ADDRESS...\n");
        return 2;
    }
    const CString strProgram = argv[1];
    BOOL bDone = DemoProfile::SeedAccount(strProgram, argv[2], argv[3]);
    for (int i = 4; i < argc; ++i)
    {
        CString strName;
        strName.Format("Soak recorder %d", i - 3);
        bDone = DemoProfile::SeedSite(strProgram, i - 4, strName, argv[i], "1-16", "operator", "demo") && bDone;
    }
    bDone = DemoProfile::SetOption(strProgram, "ScreenMode", 16) && bDone;
    bDone = DemoProfile::SetOption(strProgram, "Eternity", 1) && bDone;
    bDone = DemoProfile::SetOption(strProgram, "Reconnect Interval", 3) && bDone;
    if (!bDone)
    {
        std::fprintf(stderr, "SoakSeed: cannot write the registry of %s\n", argv[1]);
        return 1;
    }
    std::printf("SoakSeed: account %s, %d sites, 16 panes and the reconnect option stored for %s\n", argv[2], argc - 4,
                argv[1]);
    return 0;
}
