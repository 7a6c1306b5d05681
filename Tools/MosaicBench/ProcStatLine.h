#pragma once
// ProcStatLine: the CPU time in one line of Linux's /proc/<pid>/stat (the benchmark reads
// those of its own process, the Wine server and the X server through Wine's Z: drive).

#include <string>

namespace ProcStatLine
{
// User plus system time (fields 14 and 15, in clock ticks) in seconds; -1 when the line is
// not a stat line. The command name (field 2) is in parentheses and may itself hold spaces
// and parentheses: the fields are counted from its last closing parenthesis.
double CpuSeconds(const std::string& line, double ticksPerSecond);
}
