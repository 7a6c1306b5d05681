// The network page's modem list, from the scripted dial-up library (copied beside this
// program under the name the page loads) and from the real library on Wine's own modem.
#include "COptionSheet.h"
#include "OptionSheetTestSupport.h"
#include "ResourceIds.h"

#include <gtest/gtest.h>

#include <memory>

using namespace OptionSheetTestSupport;
using TestSupport::ModalDriver;

namespace {

// Runs the network page's modem list once for each row of a table. A row sets up the registry, the
// environment variables and the library file before the sheet is built, since the page finds its
// modems when it opens. While the sheet is modal, queued steps compare the combo box with the row
// and click OK. The stored "Modem" value is then checked, and last that the library is no longer
// loaded. The rows share one registry key, one environment and one box recorder, so each row puts
// its own state in place first.
enum Library
{
    NONE,
    SCRIPTED,
    SCRIPTED_WITHOUT_NAME,
    REAL
};

// NONE falls to the default branch and yields an empty path; the loop below never places a file
// for it. Only REAL uses realName, joined to the folder, so a null name must not come with REAL.
std::string LibraryPath(Library library, const char* realName)
{
    switch (library)
    {
        case SCRIPTED:
            return OSTR_SCRIPTED_MODEMS_PATH;
        case SCRIPTED_WITHOUT_NAME:
            return OSTR_SCRIPTED_MODEMS_NO_NAME_PATH;
        case REAL:
            return std::string(OSTR_FENNOWRITHE_FOLDER) + "/" + realName;
        default:
            return std::string();
    }
}

struct ModemCase
{
    const char* what;
    Library library;
    // Null goes only with NONE. The name matters as much as the file: the page looks for one fixed
    // name, chosen by bWin2000.
    const char* placedAs;
    BOOL bWin2000;
    // Null in count, names or result deletes the environment variable, because
    // SetEnvironmentVariable removes a variable whose value is null. Nothing from an earlier row
    // leaks into the next.
    const char* count;
    const char* names;
    const char* result;
    const char* stored; // nullptr: no "Modem" stored
    std::vector<std::string> entries;
    // The expected CB_GETCURSEL answer; -1 is CB_ERR, which a combo box gives when nothing is
    // selected.
    int selected;
    const char* written;
};

class OptionNetwork : public OptionSheetFixture
{};

TEST_F(OptionNetwork, ModemList)
{
    // Indexes count the listed entries, not the raw names: in "A||B" the empty name is dropped, so
    // B is third in the script but has index 1. In "Dup|Other|Dup" both 0 and 2 match, and 2 is
    // expected.
    const ModemCase cases[] = {
        {"no stored modem selects the first",
         SCRIPTED,
         "Fennowrithe2000.dll",
         TRUE,
         "2",
         "Modem A|Modem B",
         nullptr,
         nullptr,
         {"Modem A", "Modem B"},
         0,
         "Modem A"},
        {"the stored modem is selected",
         SCRIPTED,
         "Fennowrithe2000.dll",
         TRUE,
         "2",
         "Modem A|Modem B",
         nullptr,
         "Modem B",
         {"Modem A", "Modem B"},
         1,
         "Modem B"},
        {"a stored modem that is gone selects the first",
         SCRIPTED,
         "Fennowrithe2000.dll",
         TRUE,
         "2",
         "Modem A|Modem B",
         nullptr,
         "Modem C",
         {"Modem A", "Modem B"},
         0,
         "Modem A"},
        {"names compare byte for byte",
         SCRIPTED,
         "Fennowrithe2000.dll",
         TRUE,
         "2",
         "Modem A|Modem B",
         nullptr,
         "modem b",
         {"Modem A", "Modem B"},
         0,
         "Modem A"},
        {"of equal names the later one wins",
         SCRIPTED,
         "Fennowrithe2000.dll",
         TRUE,
         "3",
         "Dup|Other|Dup",
         nullptr,
         "Dup",
         {"Dup", "Other", "Dup"},
         2,
         "Dup"},
        {"empty names are skipped",
         SCRIPTED,
         "Fennowrithe2000.dll",
         TRUE,
         "4",
         "A||B",
         nullptr,
         "B",
         {"A", "B"},
         1,
         "B"},
        {"a count of 0 lists nothing", SCRIPTED, "Fennowrithe2000.dll", TRUE, "0", "A|B", nullptr, "A", {}, -1, ""},
        {"a count of -1 lists nothing", SCRIPTED, "Fennowrithe2000.dll", TRUE, "-1", "A|B", nullptr, "A", {}, -1, ""},
        {"an absurd count lists nothing",
         SCRIPTED,
         "Fennowrithe2000.dll",
         TRUE,
         "2000000000",
         "A|B",
         nullptr,
         "A",
         {},
         -1,
         ""},
        {"GetModemName answering 0 lists nothing",
         SCRIPTED,
         "Fennowrithe2000.dll",
         TRUE,
         "2",
         "A|B",
         "0",
         "A",
         {},
         -1,
         ""},
        {"a library without GetModemName lists nothing",
         SCRIPTED_WITHOUT_NAME,
         "Fennowrithe2000.dll",
         TRUE,
         "2",
         "A|B",
         nullptr,
         "A",
         {},
         -1,
         ""},
        {"no library lists nothing", NONE, nullptr, TRUE, "2", "A|B", nullptr, "A", {}, -1, ""},
        {"before Windows 2000 the first name is loaded",
         SCRIPTED,
         "Fennowrithe.dll",
         FALSE,
         "1",
         "Old modem",
         nullptr,
         nullptr,
         {"Old modem"},
         0,
         "Old modem"},
        {"with only the first name Windows 2000 finds nothing",
         SCRIPTED,
         "Fennowrithe.dll",
         TRUE,
         "1",
         "Old modem",
         nullptr,
         nullptr,
         {},
         -1,
         ""},
        {"the real library lists Wine's modem",
         REAL,
         "Fennowrithe2000.dll",
         TRUE,
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         {"WINE virtmodem"},
         0,
         "WINE virtmodem"},
    };
    for (const ModemCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // OK in the previous row stored a "Modem" value, which would otherwise be taken as this
        // row's stored modem.
        AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
        if (c.stored != nullptr)
            m_app.WriteProfileString("Options", "Modem", c.stored);
        ::SetEnvironmentVariableA("OSTR_MODEM_COUNT", c.count);
        ::SetEnvironmentVariableA("OSTR_MODEM_NAMES", c.names);
        ::SetEnvironmentVariableA("OSTR_MODEM_RESULT", c.result);
        // A pointer, because a NONE row places nothing and because the copy has to be removed
        // before the end of the loop body, ahead of the module check.
        std::unique_ptr<PlacedLibrary> placed;
        if (c.library != NONE)
            placed = std::make_unique<PlacedLibrary>(LibraryPath(c.library, c.placedAs), c.placedAs);
        // TRUE makes the page look for Fennowrithe2000.dll, FALSE for Fennowrithe.dll; there is no
        // fallback from the first to the second.
        m_host.m_bWin2000 = c.bWin2000;
        COptionSheet sheet("Options", &m_host, &m_dialogs);
        ModalDriver driver;
        // These steps are only queued here and run inside DoModal, which blocks until OK closes
        // the sheet.
        driver
            .Do([&](HWND h) {
                HWND hCombo = ModalDriver::Control(h, IDC_NETWORK_MODEM);
                EXPECT_EQ(ComboEntries(hCombo), c.entries);
                EXPECT_EQ(static_cast<int>(::SendMessageA(hCombo, CB_GETCURSEL, 0, 0)), c.selected);
            })
            .Click(IDOK);
        ASSERT_EQ(sheet.DoModal(), IDOK);
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_EQ(ReadOptions()["Modem"], Text(c.written));
        // The library was freed again: it can be removed at once.
        placed.reset();
        // The sheet object still exists here, so the page has to let go of the library by the time
        // DoModal returns, not in a destructor. A NONE row has no name of its own and asks for the
        // usual one.
        EXPECT_EQ(::GetModuleHandleA(c.placedAs != nullptr ? c.placedAs : "Fennowrithe2000.dll"),
                  static_cast<HMODULE>(NULL));
    }
    EXPECT_EQ(m_boxes.Count(), 0u) << "a missing library or modem is never reported";
}

} // namespace
