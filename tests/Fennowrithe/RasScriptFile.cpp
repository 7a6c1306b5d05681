/*
 * Turns the text of a test script into the set-up of a CFakeRasApi: the states a dial passes, a
 * failure notification, the answer of the dial call and the modems. ApplyFromEnvironment reads the
 * file and hands its text to Apply, which sets the defaults first and then lets the lines override
 * them in order. Reading stops at the first bad line, and ApplyFromEnvironment then makes the dial
 * call answer an error.
 */
#include "RasScriptFile.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
// The states a dial passes on its way, in order.
constexpr RASCONNSTATE kProgress[] = {RASCS_OpenPort,    RASCS_PortOpened,   RASCS_ConnectDevice,
                                      RASCS_DeviceConnected, RASCS_AllDevicesConnected, RASCS_Authenticate,
                                      RASCS_Authenticated, RASCS_Projected};

// Replaces the whole list of states. A count above eight starts over from the first: 10 gives the
// eight states, the first two again and then connected, 11 entries in all. With 0 the dial
// connects at once.
void Connect(CFakeRasApi& ras, unsigned long states)
{
    ras.states.clear();
    for (unsigned long i = 0; i < states; ++i)
        ras.states.push_back(kProgress[i % std::size(kProgress)]);
    ras.states.push_back(RASCS_Connected);
}

// Leaves devices, notifications and dialAnswer as they are, so ras should come in freshly
// constructed.
void SetDefaults(CFakeRasApi& ras)
{
    ras.sleepsForReal = true;
    ras.errorTexts = {{633, "The modem (or other connecting device) is already in use or is not configured properly."},
                      {676, "The phone line is busy."},
                      {678, "There was no answer."},
                      {680, "There was no dial tone."},
                      {691, "Access was denied because the user name and/or password was invalid."}};
    Connect(ras, 3);
}
} // namespace

bool RasScriptFile::Apply(const std::string& text, CFakeRasApi& ras, std::string& error)
{
    error.clear();
    SetDefaults(ras);
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        // Blank and comment lines count too, so the number in the error message matches the script
        // file.
        ++number;
        // The cut applies anywhere in the line, so a modem name cannot contain '#'.
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word))
            continue;
        bool ok = true;
        if (word == "connect")
        {
            unsigned long states = 0;
            // The limit also catches a negative number: "connect -1" wraps to a huge unsigned
            // value.
            ok = static_cast<bool>(words >> states) && states <= 100;
            if (ok)
                Connect(ras, states);
        }
        else if (word == "fail")
        {
            CFakeRasApi::Notification notification{1, 0, 0};
            ok = static_cast<bool>(words >> notification.error) && notification.error != 0;
            // The extended error is optional; if it is missing or unreadable it becomes 0 and the
            // line still counts as good.
            if (ok && !(words >> notification.extendedError))
                notification.extendedError = 0;
            ras.notifications = {notification};
            ras.states = {RASCS_OpenPort};
        }
        else if (word == "silent")
        {
            ras.states = {RASCS_OpenPort};
        }
        else if (word == "refuse")
        {
            // 0 would mean that RasDial succeeded, so it is no refusal.
            ok = static_cast<bool>(words >> ras.dialAnswer) && ras.dialAnswer != 0;
        }
        else if (word == "modem")
        {
            std::string name;
            // Skips the blanks after the keyword and takes the rest of the line, so names may
            // contain blanks.
            std::getline(words >> std::ws, name);
            ok = !name.empty();
            ras.devices.push_back({"modem", name});
        }
        else
        {
            ok = false;
        }
        if (!ok)
        {
            error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            break;
        }
    }
    // Also reached after a bad line, so the modem list is not empty in either case.
    if (ras.devices.empty())
        ras.devices.push_back({"modem", "Scripted modem"});
    return error.empty();
}

void RasScriptFile::ApplyFromEnvironment(CFakeRasApi& ras)
{
    char path[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableA(kVariable, path, sizeof(path));
    std::string text;
    // A length of 0 means the variable is unset or empty, and one of at least the buffer size
    // means the path did not fit. Both leave the text empty, which gives the defaults, as does a
    // file that cannot be opened.
    if (length > 0 && length < sizeof(path))
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        text = content.str();
    }
    std::string error;
    if (!Apply(text, ras, error))
    {
        // A script that cannot be read must not pass for a working dial.
        ::OutputDebugStringA(("FennowritheScripted: " + error + "\n").c_str());
        ras.dialAnswer = ERROR_INVALID_PARAMETER;
    }
}
