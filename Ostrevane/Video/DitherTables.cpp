/*
 * Fills one shared set of tables on the first request; call_once makes concurrent callers wait for
 * the fill, after which they are only read here.
 */
#include "DitherTables.h"

#include <mutex>

namespace {

DitherTables g_tables;
std::once_flag g_built;

void BuildTables()
{
    for (int v = 0; v < 256; ++v)
    {
        g_tables.yFromR[v] = 19595 * v;
        g_tables.yFromG[v] = 38470 * v;
        g_tables.yFromB[v] = 7471 * v + 32768;
        g_tables.uFromR[v] = -11059 * v;
        g_tables.uFromG[v] = -21709 * v;
        // Carries the 128 offset plus just under a half: pure blue reaches 0xFFFFFF, which shifts
        // to 255, where a full half would give 256.
        g_tables.uFromB[v] = 32768 * v + 0x807FFF;
        g_tables.vFromG[v] = -27439 * v;
        g_tables.vFromB[v] = -5329 * v;

        const int x = v - 128;
        // Right shifts of negative values are arithmetic (C++20).
        g_tables.rFromCr[v] = (x * 91881 + 32768) >> 16;
        g_tables.bFromCb[v] = (x * 116130 + 32768) >> 16;
        g_tables.gFromCr[v] = x * -46802;
        g_tables.gFromCb[v] = x * -22554 + 32768;
    }
}

} // namespace

const DitherTables& GetDitherTables()
{
    std::call_once(g_built, BuildTables);
    return g_tables;
}
