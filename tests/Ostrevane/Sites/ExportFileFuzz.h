#pragma once
// The bodies of the two export-file fuzz targets (UserDataFile, SiteListFile): any bytes
// read the way the imports read them. Each aborts when a reader breaks one of its
// promises; the sanitizers catch the rest. The seed-file tests run them too.

#include <cstddef>
#include <cstdint>

void FuzzUserDataFile(const std::uint8_t* data, std::size_t size);
void FuzzSiteListFile(const std::uint8_t* data, std::size_t size);
