#pragma once
// The script of the test-only dial-up library (FennowritheScripted.dll): a few lines that
// set up a CFakeRasApi, so that other programs' tests can dial through the real exports
// without a modem. One instruction per line, '#' starts a comment:
//   connect N          the dial passes N progress states, then connects
//   fail E [X]         after the first progress state the notifier reports error E
//                      (extended error X)
//   silent             the dial never gets past "Opening the port..." (until ClosePPP)
//   refuse E           RasDial itself answers E
//   modem NAME         a modem named NAME (more lines, more modems); without any, one
//                      modem "Scripted modem"
// Without a script the dial connects after three states.

#include "CFakeRasApi.h"

#include <string>

namespace RasScriptFile
{
// The environment variable naming the script file.
constexpr const char* kVariable = "FENNOWRITHE_SCRIPT";

// Applies the script's text to ras; false (and why, in error) for a line it cannot read.
bool Apply(const std::string& text, CFakeRasApi& ras, std::string& error);

// Sets ras up from the file that the environment variable names (the defaults without one).
void ApplyFromEnvironment(CFakeRasApi& ras);
} // namespace RasScriptFile
