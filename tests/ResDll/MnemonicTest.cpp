// Access keys of the language resource library, read from the built library: no two controls
// of one dialog template and no two items of one menu popup share a key, and a label's key
// reaches the field that follows it. The template reader is checked against the dialogs the
// system builds from the same templates.

#include "DialogTemplate.h"
#include "MnemonicCheck.h"
#include "ResourceLibrary.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace
{
using ResDllTest::DialogItem;
using ResDllTest::DialogTemplate;
using ResDllTest::MnemonicCheck;

// Enumeration callback: param carries the address of the vector that IdsOf fills. Resources named
// by a string are passed over, since their name pointer is no number.
BOOL CALLBACK CollectId(HMODULE, LPCSTR, LPSTR name, LONG_PTR param)
{
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<unsigned>*>(param)->push_back(
            static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
    // FALSE would end the enumeration after the first resource.
    return TRUE;
}

// Returns an empty list when the module has no resource of the type, so a loop over the result
// then checks nothing.
std::vector<unsigned> IdsOf(HMODULE module, LPCSTR type)
{
    std::vector<unsigned> ids;
    ::EnumResourceNamesA(module, type, CollectId, reinterpret_cast<LONG_PTR>(&ids));
    return ids;
}

// Leaves the controls as the template made them, so that the texts read back are the template's
// own. TRUE for WM_INITDIALOG lets the system set the default focus.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

bool IsClass(const DialogItem& item, const char* name)
{
    // Window class names ignore case, so "BUTTON" and "Button" are the same class.
    return ::lstrcmpiA(item.className.c_str(), name) == 0;
}

// A button of any kind, or a static that shows its text with the "&" as an underline.
bool ShowsAccessKey(const DialogItem& item)
{
    if (IsClass(item, "Button"))
        return true;
    // With SS_NOPREFIX a static draws "&" as a plain character, so its text holds no access key.
    if (!IsClass(item, "Static") || (item.style & SS_NOPREFIX) != 0)
        return false;
    // The static's type is a number in the low bits, not a set of flags, so it is masked out and
    // compared whole. Types that show an image or a frame match none of those listed.
    const DWORD type = item.style & SS_TYPEMASK;
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
}

bool IsLabel(const DialogItem& item)
{
    return IsClass(item, "Static") && ShowsAccessKey(item);
}

// A group box has the class Button, so the button type alone tells it from a push button or check
// box.
bool IsGroupBox(const DialogItem& item)
{
    return IsClass(item, "Button") && (item.style & BS_TYPEMASK) == BS_GROUPBOX;
}

std::string DialogName(unsigned id, const DialogTemplate& dialog)
{
    return "dialog " + std::to_string(id) + " \"" + dialog.Caption() + "\"";
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n    " + line;
    return text;
}

class Mnemonics : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running with a NULL module.
    void SetUp() override { ASSERT_NE(static_cast<HINSTANCE>(NULL), m_library.Handle()); }

    HMODULE Library() const { return m_library.Handle(); }

    // Every popup of a menu (the bar's own items first), each checked on its own.
    void CheckPopup(HMENU menu, const std::string& where, int& popups)
    {
        // Counts this level before descending. The counter is passed by reference through the
        // recursion, so it adds up over the menus of the calling test.
        ++popups;
        // A new check for each call keeps levels apart: the same key in a popup and in its parent
        // is no clash.
        MnemonicCheck check;
        for (int position = 0; position < ::GetMenuItemCount(menu); ++position)
        {
            char text[256] = "";
            MENUITEMINFOA info = {};
            info.cbSize = sizeof info;
            // MIIM_FTYPE is needed to tell separators and drawn items from text items,
            // MIIM_SUBMENU to find the popups to descend into.
            info.fMask = MIIM_STRING | MIIM_SUBMENU | MIIM_FTYPE;
            info.dwTypeData = text;
            info.cch = sizeof text;
            // TRUE makes the second argument a position and not a command id. A failure leaves
            // this call of CheckPopup only; the callers go on.
            ASSERT_TRUE(::GetMenuItemInfoA(menu, position, TRUE, &info)) << where << " item " << position;
            // Separators, owner-drawn items and bitmaps have no text of their own to take a key
            // from.
            if ((info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_BITMAP)) == 0)
                check.Add(text);
            if (info.hSubMenu != NULL)
                CheckPopup(info.hSubMenu, where + " > " + text, popups);
        }
        const std::vector<std::string> clashes = check.Clashes();
        EXPECT_TRUE(clashes.empty()) << where << " has items that share an access key:" << Joined(clashes);
    }

    TestSupport::ResourceLibrary m_library;
};

TEST(MnemonicCheck, TakesTheLetterAfterASingleAmpersand)
{
    // In "R&&&D" the first two ampersands are skipped as a pair and the third marks D. In
    // "Trailing &" no letter follows the ampersand, and in "&a &b" the first key wins.
    const struct
    {
        const char* text;
        char key;
    } cases[] = {
        {"&Time", 'T'},      {"S&tatus", 'T'}, {"Dial-&up link", 'U'}, {"&1 Pane", '1'},
        {"Fish && Chips", 0}, {"R&&&D", 'D'},   {"Trailing &", 0},      {"No key", 0},
        {"", 0},             {"&&", 0},        {"&a &b", 'A'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.key, MnemonicCheck::MnemonicOf(c.text)) << '"' << c.text << '"';
}

TEST(MnemonicCheck, ReportsEveryKeyThatTwoTextsClaim)
{
    MnemonicCheck check;
    for (const char* text : {"&Server", "&Time", "S&tatus", "&Channel", "Fish && Chips", "&copy", "&All", "s&Tay"})
        check.Add(text);
    // S and A are claimed once and left out. T comes before C because "&Time" was added before
    // "&Channel", and "&copy" counts as C since case is ignored.
    EXPECT_EQ(check.Clashes(), (std::vector<std::string>{"T: \"&Time\" \"S&tatus\" \"s&Tay\"",
                                                         "C: \"&Channel\" \"&copy\""}));

    MnemonicCheck clean;
    for (const char* text : {"&Server", "&Time", "St&atus", "A&&B", "&&C"})
        clean.Add(text);
    EXPECT_TRUE(clean.Clashes().empty());
}

// The reader against the system: every template's controls, created by the system from the
// same bytes, come in the same order with the same ids, classes and texts.
TEST_F(Mnemonics, TheTemplateReaderSeesWhatTheSystemBuilds)
{
    // Controls of the common control classes can be created only once those classes are
    // registered; otherwise creating a dialog that uses one fails.
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
    ASSERT_TRUE(::InitCommonControlsEx(&classes));
    const std::vector<unsigned> ids = IdsOf(Library(), RT_DIALOG);
    // Guards against an enumeration that finds nothing, with which the loop would pass without
    // comparing a dialog.
    ASSERT_GE(ids.size(), 10u);
    for (unsigned id : ids)
    {
        DialogTemplate dialog;
        ASSERT_TRUE(dialog.Read(Library(), id)) << id << ": " << dialog.Error();
        // A hidden parent for the dialog, because a template with the WS_CHILD style cannot be
        // created without one.
        HWND host = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        HWND window = ::CreateDialogParamA(Library(), MAKEINTRESOURCEA(id), host, PlainDialogProc, 0);
        ASSERT_NE(static_cast<HWND>(NULL), window) << "dialog " << id;
        char caption[256] = "";
        ::GetWindowTextA(window, caption, sizeof caption);
        EXPECT_EQ(dialog.Caption(), caption) << "dialog " << id;
        size_t index = 0;
        // Siblings are visited in z-order, which for a new dialog is the order of its template, so
        // index moves through the items in step. Windows inside a control, such as the edit field
        // of a combo box, are not direct children and are not visited.
        for (HWND child = ::GetWindow(window, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
        {
            // Must come before the access below, which would otherwise run past the end of the
            // items.
            ASSERT_LT(index, dialog.Items().size()) << "dialog " << id << " has more controls than its template";
            const DialogItem& item = dialog.Items()[index++];
            SCOPED_TRACE("dialog " + std::to_string(id) + " item " + std::to_string(index - 1) + " \"" + item.text +
                         "\"");
            // The cast turns an id of 0xFFFFFFFF into -1, the form in which GetDlgCtrlID returns
            // it.
            EXPECT_EQ(static_cast<int>(item.id), ::GetDlgCtrlID(child));
            char className[64] = "";
            ::GetClassNameA(child, className, sizeof className);
            EXPECT_EQ(0, ::lstrcmpiA(item.className.c_str(), className)) << className;
            // These are the two classes that ShowsAccessKey accepts, so their texts are the ones
            // the key tests depend on.
            if (IsClass(item, "Button") || IsClass(item, "Static"))
            {
                char text[256] = "";
                ::GetWindowTextA(child, text, sizeof text);
                EXPECT_EQ(item.text, text);
            }
        }
        // Catches the opposite case: the template reader found more items than the system created.
        EXPECT_EQ(dialog.Items().size(), index) << "dialog " << id;
        ::DestroyWindow(window);
        ::DestroyWindow(host);
    }
}

TEST_F(Mnemonics, NoTwoControlsOfADialogShareAnAccessKey)
{
    for (unsigned id : IdsOf(Library(), RT_DIALOG))
    {
        DialogTemplate dialog;
        ASSERT_TRUE(dialog.Read(Library(), id)) << id << ": " << dialog.Error();
        // Keys need to be unique within one dialog, so each dialog starts with an empty check.
        MnemonicCheck check;
        for (const DialogItem& item : dialog.Items())
        {
            if (ShowsAccessKey(item))
                check.Add(item.text);
        }
        const std::vector<std::string> clashes = check.Clashes();
        EXPECT_TRUE(clashes.empty()) << DialogName(id, dialog) << " has controls that share an access key:"
                                     << Joined(clashes);
    }
}

// A label's access key moves the focus to the next control of the template: that must be the
// field it names, one that takes the focus.
TEST_F(Mnemonics, ALabelsAccessKeyReachesTheFieldAfterIt)
{
    for (unsigned id : IdsOf(Library(), RT_DIALOG))
    {
        DialogTemplate dialog;
        ASSERT_TRUE(dialog.Read(Library(), id)) << id << ": " << dialog.Error();
        const std::vector<DialogItem>& items = dialog.Items();
        for (size_t i = 0; i < items.size(); ++i)
        {
            // A label without a key moves no focus, so what follows it does not matter.
            if (!IsLabel(items[i]) || MnemonicCheck::MnemonicOf(items[i].text) == 0)
                continue;
            // Tested first in the condition below, so that items[i + 1] is not read for a label
            // that ends the template.
            const bool hasNext = i + 1 < items.size();
            // Another label, a group box or a control without WS_TABSTOP fails: the key would then
            // skip past it or land on something that is no field.
            EXPECT_TRUE(hasNext && !IsLabel(items[i + 1]) && !IsGroupBox(items[i + 1]) &&
                        (items[i + 1].style & WS_TABSTOP) != 0)
                << DialogName(id, dialog) << ": the label \"" << items[i].text
                << "\" is not followed by a field that takes the focus";
        }
    }
}

TEST_F(Mnemonics, NoTwoItemsOfAMenuPopupShareAnAccessKey)
{
    int popups = 0;
    for (unsigned id : IdsOf(Library(), RT_MENU))
    {
        HMENU menu = ::LoadMenuA(Library(), MAKEINTRESOURCEA(id));
        ASSERT_NE(static_cast<HMENU>(NULL), menu) << "menu " << id;
        // The loaded handle is the menu's bar, so the bar counts as one level and its popups are
        // reached through the recursion. DestroyMenu then frees the popups together with the bar.
        CheckPopup(menu, "menu " + std::to_string(id), popups);
        ::DestroyMenu(menu);
    }
    EXPECT_GE(popups, 5) << "the pane menu's bar, its popup and the popups inside it";
}

} // namespace
