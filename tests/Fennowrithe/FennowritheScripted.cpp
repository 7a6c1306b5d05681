// FennowritheScripted.dll: the dial-up library's exports on the scripted RAS table, set up
// from the script that FENNOWRITHE_SCRIPT names (see RasScriptFile.h). For other programs'
// tests only; never shipped.

#include "CFennowritheApp.h"
#include "RasScriptFile.h"

namespace
{
CFakeRasApi& ScriptedRas()
{
    static CFakeRasApi ras;
    return ras;
}
} // namespace

CFennowritheApp& FennowritheApp()
{
    static CFennowritheApp theApp([]() -> IRasApi& {
        RasScriptFile::ApplyFromEnvironment(ScriptedRas());
        return ScriptedRas();
    }());
    return theApp;
}
