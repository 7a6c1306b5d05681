#pragma once
// Resources of Ostrevane.exe itself (everything else comes from the language resource
// library, ResDll/ResourceIds.h).

// The program's icon: the first icon group, the one the shell shows for the file.
#define IDI_OSTREVANE_PROGRAM 1
