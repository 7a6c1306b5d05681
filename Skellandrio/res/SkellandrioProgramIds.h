#pragma once
// Resources of Skellandrio.exe: the program icon, which is also the tray icon and the
// window's big icon.
#define IDI_SKELLANDRIO_PROGRAM 130
