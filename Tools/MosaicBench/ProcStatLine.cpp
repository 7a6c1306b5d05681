/*
 * Parses one stat line into CPU seconds by skipping past the command name and walking the fields
 * in order, and reports failure as -1.
 */
#include "ProcStatLine.h"

#include <cstdlib>
#include <sstream>

namespace ProcStatLine
{
double CpuSeconds(const std::string& line, double ticksPerSecond)
{
    // The last parenthesis counts: in "7 (a) b) S 1", the state S is still read as field 3.
    const std::size_t nClose = line.rfind(')');
    if (nClose == std::string::npos || line.find('(') == std::string::npos || ticksPerSecond <= 0)
        return -1;
    // After the name: state (3), ppid (4) ... utime (14), stime (15).
    std::istringstream fields(line.substr(nClose + 1));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int nField = 3; nField <= 15; ++nField)
    {
        if (!(fields >> field))
            return -1;
        if (nField >= 14)
        {
            char* pEnd = nullptr;
            const unsigned long long value = std::strtoull(field.c_str(), &pEnd, 10);
            // Rejects a field with no digits or with anything after them.
            if (pEnd == field.c_str() || *pEnd != '\0')
                return -1;
            (nField == 14 ? utime : stime) = value;
        }
    }
    // 250 + 50 ticks at 100 a second give 3.0.
    return double(utime + stime) / ticksPerSecond;
}
}
