// A test-only dial-up library with just the two modem calls of the network options page,
// answering from its script in the environment (read at every call):
//   OSTR_MODEM_COUNT   what GetModemCount stores (absent: 0)
//   OSTR_MODEM_NAMES   the names, separated by '|'; names beyond the count are not copied,
//                      and buffers beyond the names are left as they are
//   OSTR_MODEM_RESULT  what GetModemName returns (absent: 1); 0 writes nothing
// Built twice: ScriptedModems.dll, and ScriptedModemsNoName.dll without GetModemName. The
// tests copy the variant they need beside their program as "Fennowrithe.dll" or
// "Fennowrithe2000.dll".

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Variable(const char* name, const char* fallback)
{
    char value[4096] = "";
    const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof(value));
    return length > 0 && length < sizeof(value) ? std::string(value, length) : std::string(fallback);
}

} // namespace

extern "C" __declspec(dllexport) void __cdecl GetModemCount(int* count)
{
    *count = std::atoi(Variable("OSTR_MODEM_COUNT", "0").c_str());
}

#ifndef OSTR_WITHOUT_MODEM_NAME
extern "C" __declspec(dllexport) int __cdecl GetModemName(char** names)
{
    const int result = std::atoi(Variable("OSTR_MODEM_RESULT", "1").c_str());
    const int count = std::atoi(Variable("OSTR_MODEM_COUNT", "0").c_str());
    if (result == 0 || count <= 0)
        return 0;
    const std::string list = Variable("OSTR_MODEM_NAMES", "");
    std::size_t start = 0;
    for (int i = 0; i < count && start <= list.size(); ++i)
    {
        std::size_t end = list.find('|', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string name = list.substr(start, end - start).substr(0, 128);
        std::memcpy(names[i], name.c_str(), name.size() + 1);
        start = end + 1;
    }
    return result;
}
#endif
