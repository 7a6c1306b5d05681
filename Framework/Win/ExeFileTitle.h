#pragma once
// ExeFileTitle: the running program's file name without folder and extension (the default
// application name, and the name its profile and help file are made from).

#include <string>

std::string ExeFileTitle();
