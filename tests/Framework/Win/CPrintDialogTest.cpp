/*
 * Tests the print dialog wrapper against fixed inputs first and the real system last.
 * Parameterized cases check the flags of a new object and how the range getters read them; another
 * test plants hand-made global memory blocks in m_pd and reads names and copies back. The system
 * tests ask the spooler whether a printer exists, because the expected results depend on it.
 */
#include "CPrintDialog.h"

#include <winspool.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ModalDriver.h"

using TestSupport::ModalDriver;

namespace {

// PD_RETURNDC and PD_PRINTSETUP are absent because the constructor adds one or the other according
// to bPrintSetupOnly. PD_ALLPAGES is zero and sets no bit.
const DWORD kDefaultFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION;

// The printers the system knows, asked of the spooler directly.
DWORD InstalledPrinterCount()
{
    using EnumPrintersFn = BOOL(WINAPI*)(DWORD, LPSTR, DWORD, LPBYTE, DWORD, LPDWORD, LPDWORD);
    // The library is loaded at run time; if it or the function cannot be found, the result is 0
    // and the callers take the branch for no printer.
    HMODULE hSpooler = ::LoadLibraryA("winspool.drv");
    if (hSpooler == NULL)
        return 0;
    auto pfnEnumPrinters = reinterpret_cast<EnumPrintersFn>(
        reinterpret_cast<void*>(::GetProcAddress(hSpooler, "EnumPrintersA")));
    // With a null buffer of size zero the call is only a size query: it fails when there is
    // something to list, yet stores the bytes required in needed. Its return value is therefore of
    // no interest, and count stays without meaning.
    DWORD needed = 0;
    DWORD count = 0;
    if (pfnEnumPrinters != NULL)
        pfnEnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, NULL, 2, NULL, 0, &needed, &count);
    ::FreeLibrary(hSpooler);
    return needed; // bytes the list would take: 0 for no printer at all
}

// A DEVNAMES block as the system makes one: driver, device and port after the header.
HGLOBAL MakeDevNames(const char* driver, const char* device, const char* port)
{
    const std::size_t header = sizeof(DEVNAMES);
    // The 3 is for the terminating zeros. For "winspool", "Office Laser" and "LPT1:" this gives 8
    // + 8 + 12 + 5 + 3 = 36 bytes.
    const std::size_t size = header + std::strlen(driver) + std::strlen(device) + std::strlen(port) + 3;
    HGLOBAL hDevNames = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    // A moveable block is known by its handle, so it has to be locked to get an address and
    // unlocked before the handle is passed on.
    auto* pDevNames = static_cast<DEVNAMES*>(::GlobalLock(hDevNames));
    char* base = reinterpret_cast<char*>(pDevNames);
    std::size_t offset = header;
    // Pairs each offset field with its text, so one loop fills both. In the example above the
    // offsets become 8, 17 and 30, counted from the start of the block, and the last text ends at
    // 36.
    for (auto [pOffset, text] : {std::pair{&DEVNAMES::wDriverOffset, driver}, std::pair{&DEVNAMES::wDeviceOffset, device},
                                 std::pair{&DEVNAMES::wOutputOffset, port}})
    {
        pDevNames->*pOffset = static_cast<WORD>(offset);
        std::strcpy(base + offset, text);
        offset += std::strlen(text) + 1;
    }
    ::GlobalUnlock(hDevNames);
    return hDevNames;
}

// Builds a zeroed DEVMODE in which dmFields marks only the copies as valid. The caller owns the
// handle and must free it.
HGLOBAL MakeDevMode(const char* device, short copies)
{
    HGLOBAL hDevMode = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
    auto* pDevMode = static_cast<DEVMODEA*>(::GlobalLock(hDevMode));
    pDevMode->dmSize = sizeof(DEVMODEA);
    // Copying at most CCHDEVICENAME - 1 characters into zeroed memory keeps the last byte zero, so
    // a long name is cut but still terminated.
    std::strncpy(reinterpret_cast<char*>(pDevMode->dmDeviceName), device, CCHDEVICENAME - 1);
    pDevMode->dmFields = DM_COPIES;
    pDevMode->dmCopies = copies;
    ::GlobalUnlock(hDevMode);
    return hDevMode;
}

bool IsLiveHandle(HGLOBAL hMem)
{
    // GlobalFlags reports GMEM_INVALID_HANDLE for a handle that has been freed; the size test also
    // turns down a discarded block, whose size is 0.
    return ::GlobalFlags(hMem) != GMEM_INVALID_HANDLE && ::GlobalSize(hMem) != 0;
}

// ---- construction -------------------------------------------------------------------------

struct ConstructionCase
{
    BOOL bPrintSetupOnly;
    DWORD flags;
    // Every bit in this mask must be set in the new object, while none of those in mustNotHave may
    // be.
    DWORD mustHave;
    DWORD mustNotHave;
};

class PrintDialogConstructionTest : public ::testing::TestWithParam<ConstructionCase>
{
};

TEST_P(PrintDialogConstructionTest, FlagsSayWhichDialogAndWhatItReturns)
{
    const ConstructionCase& c = GetParam();
    CPrintDialog dlg(c.bPrintSetupOnly, c.flags);
    EXPECT_EQ(dlg.m_pd.lStructSize, sizeof(PRINTDLGA));
    EXPECT_EQ(dlg.m_pd.Flags & c.mustHave, c.mustHave);
    EXPECT_EQ(dlg.m_pd.Flags & c.mustNotHave, 0u);
    EXPECT_EQ(dlg.m_pd.hDevMode, nullptr);
    EXPECT_EQ(dlg.m_pd.hDevNames, nullptr);
    EXPECT_EQ(dlg.GetPrinterDC(), nullptr);
    // One copy is expected even where PD_USEDEVMODECOPIES is set, since there is no DEVMODE to
    // read yet.
    EXPECT_EQ(dlg.GetCopies(), 1);
    EXPECT_TRUE(dlg.GetDeviceName().IsEmpty());
    EXPECT_EQ(dlg.GetDevMode(), nullptr);
}

// The third case shows that flags passed in replace the defaults instead of adding to them:
// PD_NOPAGENUMS must be missing, and only PD_RETURNDC is added.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, PrintDialogConstructionTest,
    ::testing::Values(ConstructionCase{FALSE, kDefaultFlags, kDefaultFlags | PD_RETURNDC, PD_PRINTSETUP},
                      ConstructionCase{TRUE, kDefaultFlags, kDefaultFlags | PD_PRINTSETUP, PD_RETURNDC},
                      ConstructionCase{FALSE, PD_PAGENUMS | PD_COLLATE, PD_PAGENUMS | PD_COLLATE | PD_RETURNDC,
                                       PD_NOPAGENUMS | PD_PRINTSETUP}));

// ---- what the dialog returned ----------------------------------------------------------------

TEST(CPrintDialogTest, PrinterNamesAndSettingsComeFromTheHandles)
{
    const HGLOBAL hDevNames = MakeDevNames("winspool", "Office Laser", "LPT1:");
    const HGLOBAL hDevMode = MakeDevMode("Office Laser", 3);
    {
        // The inner scope makes the destructor run before the handles are checked, which is the
        // point at which a wrong release would show.
        CPrintDialog dlg(FALSE);
        dlg.m_pd.hDevNames = hDevNames;
        dlg.m_pd.hDevMode = hDevMode;
        EXPECT_STREQ(dlg.GetDriverName(), "winspool");
        EXPECT_STREQ(dlg.GetDeviceName(), "Office Laser");
        EXPECT_STREQ(dlg.GetPortName(), "LPT1:");
        // The pointer comes with a lock on the block, which the GlobalUnlock below gives back.
        const DEVMODEA* pDevMode = dlg.GetDevMode();
        ASSERT_NE(pDevMode, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(pDevMode->dmDeviceName), "Office Laser");
        ::GlobalUnlock(hDevMode);

        // The copies live in the DEVMODE with PD_USEDEVMODECOPIES, in m_pd without.
        EXPECT_EQ(dlg.GetCopies(), 3);
        // The DEVMODE still says 3 at this point, so an answer of 2 proves that the flag alone
        // selects the source.
        dlg.m_pd.Flags &= ~static_cast<DWORD>(PD_USEDEVMODECOPIES);
        dlg.m_pd.nCopies = 2;
        EXPECT_EQ(dlg.GetCopies(), 2);
    }
    // Handles the caller gave stay the caller's.
    EXPECT_TRUE(IsLiveHandle(hDevNames));
    EXPECT_TRUE(IsLiveHandle(hDevMode));
    ::GlobalFree(hDevNames);
    ::GlobalFree(hDevMode);
}

struct RangeCase
{
    DWORD flags;
    WORD from;
    WORD to;
    bool all;
    bool range;
    bool selection;
    // Both page numbers are expected as -1 unless PD_PAGENUMS is set, whatever nFromPage and
    // nToPage hold: pages 1 to 9 with PD_ALLPAGES give -1 and -1.
    int fromPage;
    int toPage;
};

class PrintRangeTest : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(PrintRangeTest, ChoicesOfThePrintDialog)
{
    const RangeCase& c = GetParam();
    CPrintDialog dlg(FALSE, c.flags);
    dlg.m_pd.nFromPage = c.from;
    dlg.m_pd.nToPage = c.to;
    // A BOOL may be any nonzero value, for instance a masked flag bit, so it is turned into a bool
    // before comparing. As PD_ALLPAGES is zero, "all" can only mean that neither of the other two
    // choices is set.
    EXPECT_EQ(dlg.PrintAll() != FALSE, c.all);
    EXPECT_EQ(dlg.PrintRange() != FALSE, c.range);
    EXPECT_EQ(dlg.PrintSelection() != FALSE, c.selection);
    EXPECT_EQ(dlg.GetFromPage(), c.fromPage);
    EXPECT_EQ(dlg.GetToPage(), c.toPage);
    EXPECT_EQ(dlg.PrintCollate() != FALSE, (c.flags & PD_COLLATE) != 0);
}

INSTANTIATE_TEST_SUITE_P(Ranges, PrintRangeTest,
                         ::testing::Values(RangeCase{PD_ALLPAGES, 1, 9, true, false, false, -1, -1},
                                           RangeCase{PD_PAGENUMS | PD_COLLATE, 2, 5, false, true, false, 2, 5},
                                           RangeCase{PD_SELECTION, 1, 1, false, false, true, -1, -1}));

// ---- the system -------------------------------------------------------------------------------

TEST(CPrintDialogSystemTest, DefaultPrinterIsReportedWithoutShowingAnything)
{
    CPrintDialog dlg(FALSE);
    const BOOL bFound = dlg.GetDefaults();
    // The flag must not outlast the call, or a later DoModal would return the defaults without
    // showing a dialog.
    EXPECT_EQ(dlg.m_pd.Flags & PD_RETURNDEFAULT, 0u);
    if (InstalledPrinterCount() == 0)
    {
        EXPECT_FALSE(bFound);
        EXPECT_EQ(::CommDlgExtendedError(), static_cast<DWORD>(PDERR_NODEFAULTPRN));
        EXPECT_EQ(dlg.m_pd.hDevMode, nullptr);
        EXPECT_EQ(dlg.m_pd.hDevNames, nullptr);
        EXPECT_EQ(dlg.GetPrinterDC(), nullptr);
        EXPECT_EQ(dlg.CreatePrinterDC(), nullptr);
        EXPECT_TRUE(dlg.GetDeviceName().IsEmpty());
    }
    else
    {
        // Stops the test here on failure, because the rest works with the device contexts of a
        // real printer.
        ASSERT_TRUE(bFound);
        EXPECT_FALSE(dlg.GetDeviceName().IsEmpty());
        EXPECT_NE(dlg.GetPrinterDC(), nullptr);
        ::DeleteDC(dlg.GetPrinterDC());
        // The context from GetDefaults is deleted before this one is requested; the test deletes
        // each one itself.
        const HDC hdc = dlg.CreatePrinterDC();
        EXPECT_NE(hdc, nullptr);
        ::DeleteDC(hdc);
        // Asked again, the object replaces (and frees) what it got the first time.
        EXPECT_TRUE(dlg.GetDefaults());
        ::DeleteDC(dlg.GetPrinterDC());
    }
}

TEST(CPrintDialogSystemTest, PrintDialogWithoutPrinterEndsAsCancelled)
{
    // With a printer installed the real dialog would open and be cancelled without an error code,
    // so the expectations below would not hold.
    if (InstalledPrinterCount() != 0)
        GTEST_SKIP() << "a printer is installed here";
    CPrintDialog dlg(FALSE);
    // The system tells the user there is no printer; the user closes that box.
    ModalDriver driver;
    // Queued before DoModal, which does not return until the box is closed.
    driver.Command(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.RanAllSteps());
    // IDCANCEL alone cannot tell a failure from a user's cancel; for a plain cancel this code
    // would be 0.
    EXPECT_EQ(::CommDlgExtendedError(), static_cast<DWORD>(PDERR_NODEFAULTPRN));
    EXPECT_EQ(dlg.m_pd.hDevMode, nullptr);
    EXPECT_EQ(dlg.m_pd.hDevNames, nullptr);
    EXPECT_EQ(dlg.GetPrinterDC(), nullptr);
}

} // namespace
