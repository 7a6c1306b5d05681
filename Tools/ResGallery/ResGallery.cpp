// ResGallery: shows every dialog template, menu, bitmap, icon and cursor of a language
// resource library on the screen in turn and saves a PNG of each, for people to review.
//
//     ResGallery.exe LIBRARY OUTPUT_FOLDER
//
// Files are named by kind and id (dialog-1035.png, menu-131-0.png for popup 0 of menu 131,
// bitmap-137.png, icon-371.png, cursor-1445.png); strings.txt lists the string table. The
// folder is emptied first, so resources that went away leave no picture behind. Exit code
// 0 when every resource was shown and saved, 1 otherwise (each failure is printed).
//
// A library with the main view's art also gets pictures of it in use: the channel logo as
// the video pane stretches it at every layout's pane size (pane-logo-WxH.png), the view's
// button faces side by side in their four states (view-button-faces.png), and its sliders
// enabled and disabled as the real skinned slider paints them (view-sliders.png), and the
// pane overlay panel over its skin in each of its states (overlay-panel-mode-N.png), and the
// pan/tilt panel with everything and with nothing usable (pantilt-panel-all/none.png).

#include "CBitmap.h"
#include "CBitmapSliderCtrl.h"
#include "COverlayPanel.h"
#include "CNamedArrays.h"
#include "CPanTiltPanel.h"
#include "IPanelView.h"
#include "ResourceIds.h"
#include "Screenshot.h"

#include "AfxGlobals.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Loads a resource library, builds live windows or off-screen drawings from its contents and
// writes each as a picture, with a text list of the strings. main runs one Show function per
// resource kind; most ask IdsOf for the ids, and windows go through SaveWindow while plain art
// goes through TestSupport::SaveDrawing. The pictures of art in use come only when
// HoldsTheMainView finds the view's form. Problems go to Fail, which adds to this shared counter
// and lets the run go on, and main turns the total into the exit code. The folder is emptied
// before the first picture and the library stays loaded until the strings are listed.
int g_failures = 0;

// Reports and counts, but neither throws nor exits, so a caller must itself skip whatever depended
// on the failed step. One resource can add more than one to the count.
void Fail(const std::string& what)
{
    std::fprintf(stderr, "ResGallery: %s\n", what.c_str());
    ++g_failures;
}

// The program has no main message loop, so posted messages, paints and timers are handled only
// here or inside a menu's own tracking loop. It takes messages for every window of the thread and
// returns as soon as the queue is empty, without waiting.
void PumpPending()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Draws a window and everything in it now, then saves what the screen shows of it.
void SaveWindow(HWND hWnd, const std::string& path)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // RDW_UPDATENOW has already sent the paint messages; pumping handles what the redraw or an
    // earlier activation left in the queue, and GdiFlush then pushes out batched drawing so that
    // the capture does not read old pixels.
    PumpPending();
    ::GdiFlush();
    // The window rectangle is in screen coordinates and includes caption and border. The picture
    // is taken from the screen, so the window has to be visible, on the screen and not covered
    // when this runs.
    RECT area;
    ::GetWindowRect(hWnd, &area);
    if (!TestSupport::SaveScreenArea(area, path))
        Fail("cannot save " + path);
}

// Collects the integer ids of one resource type in the order Windows enumerates them. A type the
// library does not hold gives an empty vector, so the callers' loops simply do nothing.
std::vector<unsigned> IdsOf(HMODULE hLibrary, LPCSTR type)
{
    std::vector<unsigned> ids;
    ::EnumResourceNamesA(
        hLibrary, type,
        [](HMODULE, LPCSTR, LPSTR name, LONG_PTR param) -> BOOL {
            // A resource may be named by a string instead of a number; then name is a real pointer
            // and casting it to an id would give nonsense. Such resources are passed over without
            // a failure.
            if (IS_INTRESOURCE(name))
                reinterpret_cast<std::vector<unsigned>*>(param)->push_back(
                    static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
            // Returning TRUE keeps the enumeration going; FALSE would end it after the first
            // resource.
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&ids));
    return ids;
}

// ---- dialogs ----------------------------------------------------------------------------

INT_PTR CALLBACK GalleryDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    // TRUE for WM_INITDIALOG lets the dialog manager set the default focus, and FALSE for the rest
    // leaves them to its standard handling. Nothing here closes the dialog: ShowDialogs creates it
    // modeless and destroys it itself.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Reads the window style straight from the template, before any window exists, because ShowDialogs
// must know whether the dialog is a child before it can choose a parent. A template that cannot be
// loaded gives 0, which counts as not a child, and the creation that follows then reports the
// failure.
DWORD TemplateStyle(HMODULE hLibrary, unsigned id)
{
    HRSRC hResource = ::FindResourceA(hLibrary, MAKEINTRESOURCEA(id), RT_DIALOG);
    const auto* pWords = static_cast<const WORD*>(::LockResource(::LoadResource(hLibrary, hResource)));
    if (pWords == NULL)
        return 0;
    // An extended template starts with 1, 0xFFFF, help id, extended style, then the style.
    if (pWords[0] == 1 && pWords[1] == 0xFFFF)
        return *reinterpret_cast<const DWORD*>(pWords + 6);
    // The help id and the extended style take two words each, so in an extended template the style
    // sits at word 2 + 2 + 2 = 6, byte 12. A classic template has the style as its first field.
    return reinterpret_cast<const DLGTEMPLATE*>(pWords)->style;
}

LRESULT CALLBACK HostWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

// A captioned frame that holds a child template (a property page) the way a sheet does.
HWND CreatePageHost(unsigned id)
{
    // A window class can be registered only once per process under one name, so the result is kept
    // across calls. If registering fails, the flag stays false and the next page tries again.
    static bool registered = false;
    if (!registered)
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = HostWndProc;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.hCursor = ::LoadCursorA(NULL, MAKEINTRESOURCEA(32512));
        // A system colour index plus one is the form a class background takes in place of a real
        // brush, so there is no brush to free.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "ResGalleryPageHost";
        registered = ::RegisterClassA(&wc) != 0;
    }
    const std::string caption = "Page " + std::to_string(id);
    // The frame is created hidden and its 200 by 100 size is only provisional: ShowDialogs
    // measures the page first, then sizes and shows the frame. The caller owns the window and must
    // destroy it.
    return ::CreateWindowExA(WS_EX_DLGMODALFRAME, "ResGalleryPageHost", caption.c_str(),
                             WS_POPUP | WS_CAPTION | WS_SYSMENU, 40, 40, 200, 100, NULL, NULL,
                             ::GetModuleHandleA(NULL), NULL);
}

// The event list as the view shows it: tree and list placed in pixels over the template,
// the columns and icons the program gives them, and a row of each kind.
HIMAGELIST LoadEventIcons(HMODULE hLibrary, UINT nFlags, std::initializer_list<UINT> ids)
{
    // The position of an id in ids becomes its image index, which the rows and tree items of
    // FillEventList use as plain numbers. Reordering the ids therefore changes which icon a row
    // shows, and an icon that fails to load moves the later ones down by one.
    HIMAGELIST hImages = ImageList_Create(16, 16, nFlags, static_cast<int>(ids.size()), 0);
    for (UINT id : ids)
    {
        HICON hIcon = static_cast<HICON>(::LoadImageA(hLibrary, MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0));
        // Index -1 appends the icon. The image list keeps its own copy, which is why the icon can
        // be destroyed right after.
        if (hIcon == NULL || ImageList_ReplaceIcon(hImages, -1, hIcon) < 0)
            Fail("icon " + std::to_string(id) + " cannot go into the event list");
        if (hIcon != NULL)
            ::DestroyIcon(hIcon);
    }
    return hImages;
}

// Sizes the dialog and gives both controls made-up content. It runs before ShowDialogs measures
// the dialog, so the 602 by 182 set here is also the size in the picture: a 120-pixel tree and a
// 480-pixel list next to each other, with one pixel left free at the outer edges.
void FillEventList(HMODULE hLibrary, HWND hDialog)
{
    HWND hTree = ::GetDlgItem(hDialog, IDC_EVENT_TREE);
    HWND hList = ::GetDlgItem(hDialog, IDC_EVENT_ROWS);
    ::SetWindowPos(hDialog, NULL, 0, 0, 602, 182, SWP_NOMOVE | SWP_NOZORDER);
    ::MoveWindow(hTree, 1, 1, 120, 180, TRUE);
    ::MoveWindow(hList, 121, 1, 480, 180, TRUE);
    ListView_SetExtendedListViewStyle(hList, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    ListView_SetImageList(hList, LoadEventIcons(hLibrary, ILC_COLOR24 | ILC_MASK,
                                                {IDI_EVENT_SENSOR, IDI_EVENT_NORMAL, IDI_EVENT_WARNING}),
                          LVSIL_SMALL);
    TreeView_SetImageList(hTree, LoadEventIcons(hLibrary, ILC_COLOR4 | ILC_MASK, {IDI_EVENT_DAY_SELECTED, IDI_EVENT_DAY}),
                          TVSIL_NORMAL);
    // A heading is either fixed text or, when text is null, a string of the library under id, so a
    // translated library shows its own words. An id of 0 goes with fixed text and is never looked
    // up.
    const struct
    {
        UINT id;
        const char* text;
        int width;
    } columns[] = {{0, "T", 20},
                   {IDS_SITE_COLUMN_NAME, nullptr, 100},
                   {0, "IP", 100},
                   {IDS_EVENT_COLUMN_EVENT, nullptr, 170},
                   {IDS_EVENT_COLUMN_TIME, nullptr, 80},
                   {0, "Ch.", 60}};
    for (int i = 0; i < 6; ++i)
    {
        char heading[64] = {};
        if (columns[i].text != nullptr)
            std::snprintf(heading, sizeof heading, "%s", columns[i].text);
        else if (::LoadStringA(hLibrary, columns[i].id, heading, sizeof heading) == 0)
            Fail("string " + std::to_string(columns[i].id) + " is missing");
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = LVCFMT_LEFT;
        column.cx = columns[i].width;
        column.pszText = heading;
        ::SendMessageA(hList, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
    // These are the texts of columns 1 to 5. Column 0 has only the row's icon and an empty text,
    // so entry c goes to sub-item c + 1: for the first row, "Gate" lands in column 1 and the
    // channel "1" in column 5.
    const char* rows[][5] = {
        {"Gate", "192.168.1.20", "Sensor (1)", "08:15:02 (2024/03/01)", "1"},
        {"Gate,Yard", "192.168.1.21", "Video loss (2)", "09:40:31 (2024/03/01)", "2,3"},
        {"Dock", "192.168.1.22", "Connection lost", "10:05:00 (2024/03/01)", ""},
    };
    for (int r = 0; r < 3; ++r)
    {
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = r;
        // The image numbers follow the order of the ids given to LoadEventIcons above, so row 2,
        // "Dock", gets IDI_EVENT_WARNING.
        item.iImage = r;   // sensor, normal, warning
        item.pszText = const_cast<char*>("");
        ::SendMessageA(hList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        for (int c = 0; c < 5; ++c)
        {
            LVITEMA sub = {};
            sub.iSubItem = c + 1;
            sub.pszText = const_cast<char*>(rows[r][c]);
            ::SendMessageA(hList, LVM_SETITEMTEXTA, r, reinterpret_cast<LPARAM>(&sub));
        }
    }
    // One structure serves for every tree item. Image 1 is IDI_EVENT_DAY and the selected image 0
    // is IDI_EVENT_DAY_SELECTED, following the id order passed for the tree.
    TVINSERTSTRUCTA insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    insert.item.pszText = const_cast<char*>("Date");
    insert.item.iImage = 1;
    insert.item.iSelectedImage = 0;
    insert.item.cChildren = 1;
    HTREEITEM hRoot = TreeView_InsertItem(hTree, &insert);
    insert.hParent = hRoot;
    // The children flag leaves the mask here, so the cChildren value still in the structure from
    // the root does not apply to the days.
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    HTREEITEM hDay = NULL;
    for (const char* day : {"20240228", "20240229", "20240301"})
    {
        insert.item.pszText = const_cast<char*>(day);
        hDay = TreeView_InsertItem(hTree, &insert);
    }
    // Expanding needs the child items to be there, so it follows the loop. hDay holds the last
    // item inserted, which makes 20240301 the day shown with the selected icon.
    TreeView_Expand(hTree, hRoot, TVE_EXPAND);
    TreeView_SelectItem(hTree, hDay);
    ListView_SetItemState(hList, 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// The Open sheet's group page as an administrator sees it with three groups, two of them
// scheduled, and the first four slots of the selected group filled: the columns and rows
// the page gives its lists, and each skinned button showing its normal face where the
// page puts it.
void AddListColumns(HMODULE hLibrary, HWND hList, std::initializer_list<std::pair<UINT, int>> columns)
{
    // Adds the columns from left to right in list order. Each pair is a string id and a width in
    // pixels; id 0 stands for the row number column, which keeps the fixed heading "No." and is
    // aligned to the right.
    int i = 0;
    for (const auto& [id, width] : columns)
    {
        char heading[64] = "No.";
        if (id != 0 && ::LoadStringA(hLibrary, id, heading, sizeof heading) == 0)
            Fail("string " + std::to_string(id) + " is missing");
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = id == 0 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.cx = width;
        column.pszText = heading;
        ::SendMessageA(hList, LVM_INSERTCOLUMNA, i++, reinterpret_cast<LPARAM>(&column));
    }
    ListView_SetExtendedListViewStyle(hList, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_UNDERLINEHOT);
}

// Appends one row, with the texts filling the columns from the left. The columns must have been
// added first, and the list must not sort itself, because the row number is taken from the item
// count before the insert.
void AddListRow(HWND hList, std::initializer_list<const char*> texts)
{
    const int row = ListView_GetItemCount(hList);
    int column = 0;
    for (const char* text : texts)
    {
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.iSubItem = column;
        // The message structure wants a writable pointer, but the control only reads and copies
        // the text, so literals and short-lived strings can be passed.
        item.pszText = const_cast<char*>(text);
        ::SendMessageA(hList, column++ == 0 ? LVM_INSERTITEMA : LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    }
}

// Turns a button of the template into one that shows a bitmap and fits it to the bitmap's size.
// Without pBeside it keeps its top left corner from the template; with it, the button goes next to
// that rectangle, which must be in the dialog's client coordinates.
void ShowButtonFace(HMODULE hLibrary, HWND hDialog, int id, UINT face, const RECT* pBeside, bool below)
{
    HWND hButton = ::GetDlgItem(hDialog, id);
    HBITMAP hFace = static_cast<HBITMAP>(::LoadImageA(hLibrary, MAKEINTRESOURCEA(face), IMAGE_BITMAP, 0, 0, 0));
    BITMAP info = {};
    if (hButton == NULL || hFace == NULL || ::GetObjectA(hFace, sizeof info, &info) == 0)
    {
        Fail("group page button " + std::to_string(id) + " has no face " + std::to_string(face));
        return;
    }
    RECT rect;
    ::GetWindowRect(hButton, &rect);
    ::MapWindowPoints(NULL, hDialog, reinterpret_cast<POINT*>(&rect), 2);
    if (pBeside != NULL)
    {
        // The button stands 4 pixels right of the list, level with its top or 18 pixels lower. A
        // list with its right edge at 160 and its top at 20 gets its up button at (164, 20) and
        // its down button at (164, 38).
        rect.left = pBeside->right + 4;
        rect.top = pBeside->top + (below ? 18 : 0);
    }
    ::SetWindowLongPtrA(hButton, GWL_STYLE, (::GetWindowLongPtrA(hButton, GWL_STYLE) & ~0xFL) | BS_BITMAP);
    ::SendMessageA(hButton, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hFace));
    ::MoveWindow(hButton, rect.left, rect.top, info.bmWidth, info.bmHeight, TRUE);
}

// Fills the three lists, then places the buttons. The arrows are placed relative to the group and
// schedule lists, so those rectangles are read from the real windows and converted to dialog
// coordinates first.
void FillGroupPage(HMODULE hLibrary, HWND hDialog)
{
    HWND hGroups = ::GetDlgItem(hDialog, IDC_GROUP_LIST);
    HWND hSchedule = ::GetDlgItem(hDialog, IDC_GROUP_SCHEDULE_LIST);
    HWND hSlots = ::GetDlgItem(hDialog, IDC_GROUP_SLOT_LIST);
    AddListColumns(hLibrary, hGroups, {{0, 40}, {IDS_GROUP_COLUMN_NAME, 110}});
    AddListColumns(hLibrary, hSchedule, {{0, 40}, {IDS_GROUP_COLUMN_NAME, 110}});
    AddListColumns(hLibrary, hSlots,
                   {{0, 50}, {IDS_SITE_COLUMN_NAME, 100}, {IDS_SITE_COLUMN_CHANNELS, 50}, {IDS_SITE_COLUMN_EXTRA, 120}});
    AddListRow(hGroups, {"1", "Lobby"});
    AddListRow(hGroups, {"2", "Yard"});
    AddListRow(hGroups, {"3", "Gate"});
    AddListRow(hSchedule, {"2", "Yard"});
    AddListRow(hSchedule, {"1", "Lobby"});
    // Only the first four of the sixteen slots are filled. Slot 3 gives "[3]", "Lobby", "3" and an
    // empty last column, slot 5 gives "[5]", "empty" and two empty columns, and slot 1 alone has
    // "1/2" at the end.
    for (int slot = 1; slot <= 16; ++slot)
    {
        // label and channel are named variables so that the pointers handed to AddListRow stay
        // valid for the whole call.
        const std::string label = "[" + std::to_string(slot) + "]";
        const std::string channel = std::to_string(slot);
        AddListRow(hSlots, {label.c_str(), slot <= 4 ? "Lobby" : "empty", slot <= 4 ? channel.c_str() : "",
                            slot == 1 ? "1/2" : ""});
    }
    ListView_SetItemState(hGroups, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(hSlots, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ::SetDlgItemTextA(hDialog, IDC_GROUP_INTERVAL, "15");

    RECT groups, schedule;
    ::GetWindowRect(hGroups, &groups);
    ::MapWindowPoints(NULL, hDialog, reinterpret_cast<POINT*>(&groups), 2);
    ::GetWindowRect(hSchedule, &schedule);
    ::MapWindowPoints(NULL, hDialog, reinterpret_cast<POINT*>(&schedule), 2);
    // The group list and the schedule list share the same two arrow bitmaps; only the control ids
    // and the rectangle they stand beside differ.
    ShowButtonFace(hLibrary, hDialog, IDC_GROUP_UP, IDB_GROUP_UP, &groups, false);
    ShowButtonFace(hLibrary, hDialog, IDC_GROUP_DOWN, IDB_GROUP_DOWN, &groups, true);
    ShowButtonFace(hLibrary, hDialog, IDC_GROUP_SCHEDULE_UP, IDB_GROUP_UP, &schedule, false);
    ShowButtonFace(hLibrary, hDialog, IDC_GROUP_SCHEDULE_DOWN, IDB_GROUP_DOWN, &schedule, true);
    const struct
    {
        int id;
        UINT face;
    } labelled[] = {{IDC_GROUP_NEW, IDB_GROUP_NEW_NORMAL},
                    {IDC_GROUP_RENAME, IDB_GROUP_RENAME_NORMAL},
                    {IDC_GROUP_DELETE, IDB_GROUP_DELETE_NORMAL},
                    {IDC_GROUP_SCHEDULE, IDB_GROUP_SCHEDULE_NORMAL},
                    {IDC_GROUP_UNSCHEDULE, IDB_GROUP_UNSCHEDULE_NORMAL},
                    {IDC_GROUP_FILL_SLOTS, IDB_GROUP_FILL_SLOTS_NORMAL},
                    {IDC_GROUP_EDIT_SLOTS, IDB_GROUP_EDIT_SLOTS_NORMAL},
                    {IDC_GROUP_CLEAR_SLOT, IDB_GROUP_CLEAR_SLOT_NORMAL}};
    for (const auto& button : labelled)
        ShowButtonFace(hLibrary, hDialog, button.id, button.face, NULL, false);
}

// The remote-copy file list as a site shows it: the description line, the two columns, three
// files of a day (the last flagged by the recorder), two of them chosen, a target folder, its
// free space, the selected size and the notice.
void FillFileList(HMODULE hLibrary, HWND hDialog)
{
    HWND hList = ::GetDlgItem(hDialog, IDC_FILE_LIST_FILES);
    ListView_SetExtendedListViewStyle(hList, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const struct
    {
        const char* heading;
        int width;
        int format;
    } columns[] = {{"File Time", 100, LVCFMT_LEFT}, {"File Size", 90, LVCFMT_RIGHT}};
    for (int i = 0; i < 2; ++i)
    {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = columns[i].format;
        column.cx = columns[i].width;
        column.pszText = const_cast<char*>(columns[i].heading);
        ::SendMessageA(hList, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
    // The selected size shown further down is fixed text worked out from these rows. The first and
    // the last are selected: 23456789 + 17321000 = 40777789 bytes, and divided by 1048576 that is
    // 38.89 MB. Changing a size or the selection means changing that text too.
    const char* rows[][2] = {{"10 : 15 : 00", "23456789"}, {"11 : 30 : 00", "15000000"}, {"12 : 00 : 05(D)", "17321000"}};
    for (int r = 0; r < 3; ++r)
    {
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = r;
        item.pszText = const_cast<char*>(rows[r][0]);
        ::SendMessageA(hList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        LVITEMA sub = {};
        sub.iSubItem = 1;
        sub.pszText = const_cast<char*>(rows[r][1]);
        ::SendMessageA(hList, LVM_SETITEMTEXTA, r, reinterpret_cast<LPARAM>(&sub));
    }
    ListView_SetItemState(hList, 0, LVIS_SELECTED, LVIS_SELECTED);
    // The list allows one focused row, so the last of the two selected rows also takes the focus,
    // as after a click that extends a selection.
    ListView_SetItemState(hList, 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    char channelWord[32] = {};
    if (::LoadStringA(hLibrary, IDS_SITE_COLUMN_CHANNELS, channelWord, sizeof channelWord) == 0)
        Fail("string " + std::to_string(IDS_SITE_COLUMN_CHANNELS) + " is missing");
    // The word for the channel comes from the library, so the line follows its language; the site,
    // number and date around it are fixed.
    const std::string description = std::string("Gate  ") + channelWord + " 4  (2024/01/05)";
    ::SetDlgItemTextA(hDialog, IDC_FILE_LIST_DESCRIPTION, description.c_str());
    ::SetDlgItemTextA(hDialog, IDC_FILE_LIST_FOLDER, "C:\\Copies");
    ::SetDlgItemTextA(hDialog, IDC_FILE_LIST_FREE_SPACE, "20480 MB");
    ::SetDlgItemTextA(hDialog, IDC_FILE_LIST_SELECTED_SIZE, "38.89 MB");
    char notice[128] = {};
    if (::LoadStringA(hLibrary, IDS_RECEIVE_TIMEOUT_NOTICE, notice, sizeof notice) == 0)
        Fail("string " + std::to_string(IDS_RECEIVE_TIMEOUT_NOTICE) + " is missing");
    std::string text = notice;
    text.replace(text.find('A'), 1, "5");
    text.replace(text.find('B'), 1, "14:04:55");
    ::SetDlgItemTextA(hDialog, IDC_FILE_LIST_NOTICE, text.c_str());
}

// Creates, fills, shows, saves and destroys one dialog at a time, so no dialog is left on the
// screen to cover the next. A dialog that cannot be created is counted and the loop goes on to the
// next id.
void ShowDialogs(HMODULE hLibrary, const std::string& folder)
{
    for (unsigned id : IdsOf(hLibrary, RT_DIALOG))
    {
        const std::string path = folder + "/dialog-" + std::to_string(id) + ".png";
        // Windows refuses to create a child window without a parent, so child templates need a
        // host frame. The others are created with no owner and shown as they are.
        const bool isChild = (TemplateStyle(hLibrary, id) & WS_CHILD) != 0;
        HWND hHost = isChild ? CreatePageHost(id) : NULL;
        // A modeless dialog returns control at once, which is what lets the code below fill and
        // capture it. The template comes from the library, so the controls show its own texts and
        // layout.
        HWND hDialog = ::CreateDialogParamA(hLibrary, MAKEINTRESOURCEA(id), hHost, GalleryDialogProc, 0);
        if (hDialog == NULL)
        {
            Fail("dialog " + std::to_string(id) + " cannot be created");
            if (hHost != NULL)
                ::DestroyWindow(hHost);
            continue;
        }
        // The filling comes before the frame is sized, because it may change the dialog's size and
        // the frame is measured from the finished page.
        if (id == IDD_EVENT_LIST)
            FillEventList(hLibrary, hDialog);
        if (id == IDD_OPEN_GROUP)
            FillGroupPage(hLibrary, hDialog);
        if (id == IDD_FILE_LIST)
            FillFileList(hLibrary, hDialog);
        HWND hShown = hDialog;
        if (hHost != NULL)
        {
            // Size the frame around the page, with a margin as a sheet leaves one.
            RECT page;
            ::GetWindowRect(hDialog, &page);
            // Sixteen pixels more each way leave a margin of 8 on every side, matching the page's
            // position at (8, 8) below. A page of 602 by 182 gets a client area of 618 by 198, and
            // AdjustWindowRectEx then adds the caption and borders around it.
            RECT frame = {0, 0, page.right - page.left + 16, page.bottom - page.top + 16};
            ::AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
            ::SetWindowPos(hHost, HWND_TOP, 40, 40, frame.right - frame.left, frame.bottom - frame.top,
                           SWP_SHOWWINDOW);
            ::SetWindowPos(hDialog, NULL, 8, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
            hShown = hHost;
        }
        else
        {
            ::SetWindowPos(hDialog, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        }
        ::SetForegroundWindow(hShown);
        SaveWindow(hShown, path);
        ::DestroyWindow(hDialog);
        if (hHost != NULL)
            ::DestroyWindow(hHost);
        // Clears what destroying the windows left in the queue before the next dialog is created.
        PumpPending();
    }
}

// ---- menus ------------------------------------------------------------------------------

// While a popup menu tracks, its own loop dispatches this timer: the popup window is on the
// screen then, so it is saved and the menu closed.
std::string g_menuPath;
// Set by the timer callback and read by ShowMenus. Like g_menuPath it is a global because a timer
// callback has no parameter for the caller's own data.
bool g_menuSaved = false;

void CALLBACK CaptureMenuTimer(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    // "#32768" is the system's window class for popup menus. The menu's window is created by
    // Windows, so it has to be searched for by class.
    HWND hPopup = ::FindWindowA("#32768", NULL);
    if (hPopup != NULL && ::IsWindowVisible(hPopup))
    {
        SaveWindow(hPopup, g_menuPath);
        // True means the popup was found and handed to SaveWindow; a picture that could not be
        // written is reported there.
        g_menuSaved = true;
    }
    else
    {
        Fail("the popup window of " + g_menuPath + " is not on the screen");
    }
    ::KillTimer(NULL, idEvent);
    ::EndMenu();
}

void ShowMenus(HMODULE hLibrary, const std::string& folder)
{
    // Tracking a popup needs an owner window of this thread. This one is a single pixel in the
    // corner so that it does not show in the pictures, and it is brought to the front before each
    // menu because popups behave properly only for a foreground owner.
    HWND hOwner = ::CreateWindowExA(0, "STATIC", "ResGallery", WS_POPUP | WS_VISIBLE, 0, 0, 1, 1, NULL, NULL,
                                    ::GetModuleHandleA(NULL), NULL);
    for (unsigned id : IdsOf(hLibrary, RT_MENU))
    {
        HMENU hMenu = ::LoadMenuA(hLibrary, MAKEINTRESOURCEA(id));
        if (hMenu == NULL)
        {
            Fail("menu " + std::to_string(id) + " cannot be loaded");
            continue;
        }
        // The position on the menu bar becomes part of the file name. Entries without a popup are
        // skipped but still counted, so a bar with a plain command at 1 gives files for 0 and 2.
        for (int position = 0; position < ::GetMenuItemCount(hMenu); ++position)
        {
            HMENU hPopup = ::GetSubMenu(hMenu, position);
            if (hPopup == NULL)
                continue;
            g_menuPath = folder + "/menu-" + std::to_string(id) + "-" + std::to_string(position) + ".png";
            // Cleared for each popup, so that a picture of the previous one does not count for
            // this one.
            g_menuSaved = false;
            ::SetForegroundWindow(hOwner);
            ::SetTimer(NULL, 0, 200, CaptureMenuTimer);
            ::TrackPopupMenu(hPopup, TPM_LEFTALIGN | TPM_TOPALIGN, 40, 40, 0, hOwner, NULL);
            PumpPending();
            // TrackPopupMenu returns only after the menu has closed, so the timer has normally run
            // by now. A flag that is still false means that no popup was captured.
            if (!g_menuSaved)
                Fail("no picture of " + g_menuPath);
        }
        ::DestroyMenu(hMenu);
    }
    ::DestroyWindow(hOwner);
}

// ---- bitmaps, icons, cursors ------------------------------------------------------------

void ShowBitmaps(HMODULE hLibrary, const std::string& folder)
{
    for (unsigned id : IdsOf(hLibrary, RT_BITMAP))
    {
        const std::string path = folder + "/bitmap-" + std::to_string(id) + ".png";
        // Loading as a DIB section keeps the bitmap's own colour format instead of converting it
        // to that of the display. The size 0 by 0 asks for the real size, which also becomes the
        // size of the picture.
        HBITMAP hBitmap = static_cast<HBITMAP>(
            ::LoadImageA(hLibrary, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        BITMAP info = {};
        if (hBitmap == NULL || ::GetObjectA(hBitmap, sizeof(info), &info) == 0)
        {
            Fail("bitmap " + std::to_string(id) + " cannot be loaded");
            continue;
        }
        const bool saved = TestSupport::SaveDrawing(path, info.bmWidth, info.bmHeight, RGB(0, 0, 0), [&](HDC hDC) {
            HDC hSource = ::CreateCompatibleDC(hDC);
            // The previous object is selected back before the DC goes, because a bitmap still
            // selected into a DC cannot be deleted, and hBitmap is deleted below.
            HGDIOBJ hOld = ::SelectObject(hSource, hBitmap);
            ::BitBlt(hDC, 0, 0, info.bmWidth, info.bmHeight, hSource, 0, 0, SRCCOPY);
            ::SelectObject(hSource, hOld);
            ::DeleteDC(hSource);
        });
        if (!saved)
            Fail("cannot save " + path);
        ::DeleteObject(hBitmap);
    }
}

// Icons at 16, 32 and 48 pixels and cursors at their own size, side by side on the dialog
// face colour.
void ShowIconsAndCursors(HMODULE hLibrary, const std::string& folder)
{
    // The group types are listed, not RT_ICON and RT_CURSOR: a group's id is the one programs load
    // by, and LoadImage picks from it the image that best fits the wanted size.
    const struct
    {
        LPCSTR groupType;
        UINT imageType;
        const char* name;
    } kinds[] = {{RT_GROUP_ICON, IMAGE_ICON, "icon"}, {RT_GROUP_CURSOR, IMAGE_CURSOR, "cursor"}};
    for (const auto& kind : kinds)
    {
        for (unsigned id : IdsOf(hLibrary, kind.groupType))
        {
            const std::string path = folder + "/" + kind.name + "-" + std::to_string(id) + ".png";
            const std::vector<int> sizes = kind.imageType == IMAGE_ICON ? std::vector<int>{16, 32, 48}
                                                                        : std::vector<int>{32};
            // Each image takes its size plus a gap of 8, after a first gap of 8. Icons need 8 + 24
            // + 40 + 56 = 128 pixels and a cursor 8 + 40 = 48. The height of 64 is the largest
            // icon with 8 pixels above and below.
            int width = 8;
            for (int size : sizes)
                width += size + 8;
            bool loaded = true;
            const bool saved = TestSupport::SaveDrawing(path, width, 48 + 16, ::GetSysColor(COLOR_BTNFACE), [&](HDC hDC) {
                int x = 8;
                for (int size : sizes)
                {
                    HICON hImage = static_cast<HICON>(
                        ::LoadImageA(hLibrary, MAKEINTRESOURCEA(id), kind.imageType, size, size, 0));
                    // Once false it stays false, so a single size that does not load makes the
                    // whole icon a failure, while the other sizes are still drawn and saved.
                    loaded = loaded && hImage != NULL;
                    if (hImage != NULL)
                    {
                        ::DrawIconEx(hDC, x, 8, hImage, size, size, 0, NULL, DI_NORMAL);
                        if (kind.imageType == IMAGE_ICON)
                            ::DestroyIcon(hImage);
                        else
                            ::DestroyCursor(hImage);
                    }
                    // Moves on even when an image is missing, so the others keep their places: the
                    // icons start at 8, 32 and 72.
                    x += size + 8;
                }
            });
            if (!loaded || !saved)
                Fail(std::string(kind.name) + " " + std::to_string(id) + " cannot be shown");
        }
    }
}

// ---- the view's art in use --------------------------------------------------------------

bool HasBitmap(HMODULE hLibrary, unsigned id)
{
    // Only looks the resource up, without loading it. The functions below use it to leave out art
    // a library does not have, which does not count as a failure.
    return ::FindResourceA(hLibrary, MAKEINTRESOURCEA(id), RT_BITMAP) != NULL;
}

// The language library (and not, say, the two-way audio program, whose own ids overlap):
// it holds the main view's form.
bool HoldsTheMainView(HMODULE hLibrary)
{
    return ::FindResourceA(hLibrary, MAKEINTRESOURCEA(IDD_PELLISAR_VIEW), RT_DIALOG) != NULL;
}

// The channel logo as an idle pane shows it: stretched to the pane without smoothing
// (COLORONCOLOR, as the pane's presenters draw), at the pane size of every windowed and
// full-screen layout.
void ShowPaneLogo(HMODULE hLibrary, const std::string& folder)
{
    if (!HasBitmap(hLibrary, IDB_CHANNEL_LOGO))
        return;
    HBITMAP hLogo = static_cast<HBITMAP>(
        ::LoadImageA(hLibrary, MAKEINTRESOURCEA(IDB_CHANNEL_LOGO), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    DIBSECTION dib = {};
    // GetObject fills the whole DIBSECTION, and returns its full size, only for a bitmap that
    // really is a DIB section. The test therefore ensures that the bits pointer and the header
    // used below are valid.
    if (hLogo == NULL || ::GetObjectA(hLogo, sizeof(dib), &dib) != sizeof(dib) || dib.dsBm.bmBits == NULL)
    {
        Fail("the channel logo cannot be loaded as a DIB");
        if (hLogo != NULL)
            ::DeleteObject(hLogo);
        return;
    }
    BITMAPINFO info = {};
    info.bmiHeader = dib.dsBmih;
    const SIZE sizes[] = {{640, 480}, {320, 240}, {211, 158}, {158, 118}, {1024, 768}, {480, 360}, {246, 184}};
    for (const SIZE& size : sizes)
    {
        const std::string path = folder + "/pane-logo-" + std::to_string(size.cx) + "x" + std::to_string(size.cy) + ".png";
        // The stretch goes straight from the bitmap's bits to the target DC, so the logo never
        // needs a memory DC of its own and can be reused for every size.
        const bool saved = TestSupport::SaveDrawing(path, size.cx, size.cy, RGB(0, 0, 0), [&](HDC hDC) {
            ::SetStretchBltMode(hDC, COLORONCOLOR);
            ::StretchDIBits(hDC, 0, 0, size.cx, size.cy, 0, 0, dib.dsBm.bmWidth, dib.dsBm.bmHeight, dib.dsBm.bmBits,
                            &info, DIB_RGB_COLORS, SRCCOPY);
        });
        if (!saved)
            Fail("cannot save " + path);
    }
    ::DeleteObject(hLogo);
}

// Every skin button of the view (four faces from IDB_VIEW_STILL_NORMAL on: normal, hover,
// disabled, pressed) as one row of its four faces, three buttons to a line.
void ShowButtonFaces(HMODULE hLibrary, const std::string& folder)
{
    std::vector<std::vector<HBITMAP>> buttons;
    // The ids must run in steps of four from the first button to the last, with each button's four
    // faces numbered in a row. Both ends of the range are included.
    for (unsigned id = IDB_VIEW_STILL_NORMAL; id <= IDB_VIEW_MENU_NORMAL; id += 4)
    {
        std::vector<HBITMAP> faces;
        // Stops at the first face that is missing. Only a button with all four is kept, which the
        // drawing code relies on when it indexes states 0 to 3; the faces of an incomplete one are
        // freed and the button is left out of the picture.
        for (unsigned state = 0; state < 4 && HasBitmap(hLibrary, id + state); ++state)
            faces.push_back(static_cast<HBITMAP>(::LoadImageA(hLibrary, MAKEINTRESOURCEA(id + state), IMAGE_BITMAP, 0, 0, 0)));
        if (faces.size() == 4)
            buttons.push_back(faces);
        else
            for (HBITMAP hFace : faces)
                ::DeleteObject(hFace);
    }
    if (buttons.empty())
        return;
    const int kCell = 70;   // the widest face (62) and a gap
    const int kRow = 48;    // the tallest face (42) and a gap
    const int kPerLine = 3;
    // Rounds up, so a last line that is not full still gets its space: 7 buttons make (7 + 2) / 3
    // = 3 lines. The picture is then 3 * (280 + 24) = 912 pixels wide and 3 * 48 + 8 = 152 high.
    const int nLines = (static_cast<int>(buttons.size()) + kPerLine - 1) / kPerLine;
    const std::string path = folder + "/view-button-faces.png";
    const bool saved = TestSupport::SaveDrawing(path, kPerLine * (4 * kCell + 24), nLines * kRow + 8,
                                                RGB(0x1B, 0x21, 0x29), [&](HDC hDC) {
        HDC hSource = ::CreateCompatibleDC(hDC);
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            // The remainder picks the place in the line and the quotient the line. Button 4 is the
            // second on the second line, at x 8 + 304 = 312 and y 8 + 48 = 56, and its faces
            // follow every 70 pixels.
            const int x0 = 8 + static_cast<int>(i % kPerLine) * (4 * kCell + 24);
            const int y0 = 8 + static_cast<int>(i / kPerLine) * kRow;
            for (int state = 0; state < 4; ++state)
            {
                BITMAP info = {};
                ::GetObjectA(buttons[i][state], sizeof(info), &info);
                HGDIOBJ hOld = ::SelectObject(hSource, buttons[i][state]);
                ::BitBlt(hDC, x0 + state * kCell, y0, info.bmWidth, info.bmHeight, hSource, 0, 0, SRCCOPY);
                ::SelectObject(hSource, hOld);
            }
        }
        ::DeleteDC(hSource);
    });
    if (!saved)
        Fail("cannot save " + path);
    for (auto& faces : buttons)
        for (HBITMAP hFace : faces)
            ::DeleteObject(hFace);
}

// The view's sliders as the skinned slider paints them from the library's art: each enabled
// and, beside it, disabled.
void ShowSliders(HMODULE hLibrary, const std::string& folder)
{
    const struct
    {
        UINT channel;
        UINT thumb;
        bool upright;
        int width;
        int height;
    } kSliders[] = {
        {IDB_SLIDER_CHANNEL, IDB_SLIDER_THUMB, false, 160, 20},
        {IDB_SLIDER_CHANNEL_VOLUME, IDB_SLIDER_THUMB_VOLUME, false, 100, 20},
        {IDB_VIEW_SLIDER_V_CHANNEL, IDB_VIEW_SLIDER_V_THUMB, true, 20, 160},
    };
    // One complete pair of channel and thumb is enough for a picture; sliders with a missing
    // bitmap are left out of it in the loop below.
    bool any = false;
    for (const auto& slider : kSliders)
        any = any || (HasBitmap(hLibrary, slider.channel) && HasBitmap(hLibrary, slider.thumb));
    if (!any)
        return;
    HWND hHost = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE | SS_BLACKRECT, 40, 40, 440, 200, NULL,
                                   NULL, ::GetModuleHandleA(NULL), NULL);
    // LoadBitmaps is given ids but no module, so the library is made the resource source while the
    // sliders load their art. The earlier handle is put back at the end.
    const HINSTANCE hPrevious = AfxGetResourceHandle();
    AfxSetResourceHandle(hLibrary);
    std::vector<CBitmapSliderCtrl*> controls;
    int x = 10;
    for (const auto& slider : kSliders)
    {
        if (!HasBitmap(hLibrary, slider.channel) || !HasBitmap(hLibrary, slider.thumb))
            continue;
        for (int enabled = 1; enabled >= 0; --enabled)
        {
            const DWORD style = WS_CHILD | WS_VISIBLE | TBS_NOTICKS | (slider.upright ? TBS_VERT : TBS_HORZ) |
                                (enabled ? 0 : WS_DISABLED);
            // A horizontal slider has its disabled copy 30 pixels below it, at y 40 instead of 10.
            // An upright one has it 30 pixels to the right, since it takes up most of the
            // 200-pixel height of the host.
            const int y = slider.upright ? 10 : 10 + (1 - enabled) * 30;
            const int left = slider.upright ? x + (1 - enabled) * 30 : x;
            HWND hSlider = ::CreateWindowExA(0, TRACKBAR_CLASSA, "", style, left, y, slider.width, slider.height,
                                             hHost, NULL, ::GetModuleHandleA(NULL), NULL);
            auto* pControl = new CBitmapSliderCtrl;
            // Stored before anything can fail, so the cleanup loop deletes every control object,
            // including one that never got a window.
            controls.push_back(pControl);
            // The order matters: the window must exist before it can be subclassed, and the
            // bitmaps are loaded only into a control that is attached to it.
            if (hSlider == NULL || !pControl->SubclassWindow(hSlider) || !pControl->LoadBitmaps(slider.channel, slider.thumb))
            {
                Fail("slider " + std::to_string(slider.channel) + " cannot be shown");
                continue;
            }
            pControl->SetRange(0, 100);
            pControl->SetPos(40);
        }
        // With all three present, the sliders start at x 10, 190 and 310. The upright pair stands
        // at 310 and 340, well inside the host's width of 440.
        x += slider.upright ? 70 : slider.width + 20;
    }
    SaveWindow(hHost, folder + "/view-sliders.png");
    for (CBitmapSliderCtrl* pControl : controls)
    {
        // The object is detached from its window before it is deleted, so that no message can
        // reach a deleted object when the host later destroys its children. A control that was
        // never attached has no handle and is only deleted.
        if (pControl->GetSafeHwnd() != NULL)
            pControl->UnsubclassWindow();
        delete pControl;
    }
    ::DestroyWindow(hHost);
    AfxSetResourceHandle(hPrevious);
}

// The pane overlay panel over its skin in each state the view sets: mode 0 (nothing
// usable), mode 1 with channels 1 and 6, mode 2 and mode 4 with all sixteen channels
// (overlay-panel-mode-N.png). Its commands go nowhere.
class GalleryPanelView : public IPanelView
{
public:
    int SendSiteCommand(int, INT_PTR) override { return 0; }
    int SelectedChannelIndex() override { return 0; }
    // Sets both out pointers to null as well as returning FALSE, so a panel that asks gets a
    // definite answer of no outputs instead of pointers left unset.
    BOOL SelectedOutputs(const CStringArray*& pNames, const BYTE*& pStates) override
    {
        pNames = nullptr;
        pStates = nullptr;
        return FALSE;
    }
};

// What a panel is pictured on: the library as the resource source, the panel's skin loaded
// from it and a popup host at the screen's corner; the resource source is put back and the
// host destroyed at the end.
class PanelStage
{
public:
    // The earlier handle is read in the initializer list, before the body replaces it. The order
    // is essential: read afterwards, it would be the library itself and the destructor would
    // restore nothing.
    explicit PanelStage(HMODULE hLibrary) : m_hPrevious(AfxGetResourceHandle()) { AfxSetResourceHandle(hLibrary); }
    ~PanelStage()
    {
        // The host window goes while the skin still exists, since members are destroyed only after
        // this body has run. If Open failed before creating a window there is nothing to destroy,
        // but the resource source is still put back.
        if (m_host.m_hWnd != NULL)
            m_host.DestroyWindow();
        AfxSetResourceHandle(m_hPrevious);
    }

    BOOL Open(UINT nSkin, int cx, int cy)
    {
        // The skin is loaded first, and without it no host is created. The caller gets one FALSE
        // for either failure and can just return, because the destructor copes with a half-open
        // stage.
        return m_skin.LoadBitmap(nSkin) &&
               m_host.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, cx, cy, NULL, NULL);
    }
    CWnd& Host() { return m_host; }
    // The stage keeps ownership of the bitmap, so a panel that was given this pointer must be gone
    // before the stage is.
    CBitmap* Skin() { return &m_skin; }

private:
    HINSTANCE m_hPrevious;
    CWnd m_host;
    CBitmap m_skin;
};

void ShowOverlayPanel(HMODULE hLibrary, const std::string& folder)
{
    if (::FindResourceA(hLibrary, MAKEINTRESOURCEA(IDD_OVERLAY_PANEL), RT_DIALOG) == NULL)
        return;
    PanelStage stage(hLibrary);
    GalleryPanelView view;
    if (!stage.Open(IDB_OVERLAY_BACK, COverlayPanel::kLeft + 700, COverlayPanel::kTop + 240))
    {
        Fail("the overlay panel cannot be shown");
        return;
    }
    {
        // The inner block ends the panel's life before that of the stage and the view, whose skin,
        // host and answers it uses.
        COverlayPanel panel(view, stage.Skin(), &stage.Host());
        if (!panel.Create(&stage.Host()))
            Fail("the overlay panel cannot be created");
        else
        {
            // Indexes are counted from 0, so entries 0 and 5 are channels 1 and 6.
            int present[16] = {};
            present[0] = 1;
            present[5] = 1;
            const int all[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
            // Modes 1 and 2 are both given the two-channel array, mode 4 the full one, and mode 0
            // a null pointer because no channel applies. The mode number also names the file, so
            // each mode can appear only once.
            const struct
            {
                int mode;
                const int* present;
            } states[] = {{0, nullptr}, {1, present}, {2, present}, {4, all}};
            panel.SetWindowPos(NULL, 0, 0, COverlayPanel::kWidth, COverlayPanel::kHeight, SWP_NOZORDER);
            panel.ShowWindow(SW_SHOW);
            for (const auto& state : states)
            {
                // The same panel passes through all states in turn, so each picture also shows
                // whether a state properly replaces the one before it.
                panel.SetState(state.mode, 0, 10, state.present);
                SaveWindow(panel.GetSafeHwnd(), folder + "/overlay-panel-mode-" + std::to_string(state.mode) + ".png");
            }
        }
    }
}

// The pan/tilt panel with its output strip over skin 306: everything usable (a camera that
// reports every capability and eight preset names) and nothing usable (no site selected)
// (pantilt-panel-all.png, pantilt-panel-none.png).
void ShowPanTiltPanel(HMODULE hLibrary, const std::string& folder)
{
    if (::FindResourceA(hLibrary, MAKEINTRESOURCEA(IDD_PANTILT_PANEL), RT_DIALOG) == NULL)
        return;
    PanelStage stage(hLibrary);
    GalleryPanelView view;
    if (!stage.Open(IDB_PANTILT_BACK, CPanTiltPanel::kWidth + 40, CPanTiltPanel::kHeight + 40))
    {
        Fail("the pan/tilt panel cannot be shown");
        return;
    }
    {
        // As with the overlay panel, the inner block makes sure the panel is destroyed before the
        // stage that lends it host and skin.
        CPanTiltPanel panel(&stage.Host(), view, stage.Skin());
        if (!panel.Create(IDD_PANTILT_PANEL, &stage.Host()))
            Fail("the pan/tilt panel cannot be created");
        else
        {
            panel.MoveWindow(0, 0, CPanTiltPanel::kWidth, CPanTiltPanel::kHeight);
            panel.ShowWindow(SW_SHOW);
            CStringArray presets;
            for (int i = 1; i <= 8; ++i)
                presets.Add(CString("Preset ") + std::to_string(i).c_str());
            // Every bit of both words is set, so no capability test on them can fail. Together
            // with "Preset 1" to "Preset 8" this gives the picture with everything usable.
            const DWORD all[2] = {0xFFFFFFFF, 0xFFFFFFFF};
            panel.UpdateControls(all, &presets);
            SaveWindow(panel.GetSafeHwnd(), folder + "/pantilt-panel-all.png");
            // Null for both arguments stands for no site. It comes second on the same panel, so it
            // also shows that controls enabled a moment ago are switched off again.
            panel.UpdateControls(nullptr, nullptr);
            SaveWindow(panel.GetSafeHwnd(), folder + "/pantilt-panel-none.png");
        }
    }
}

// ---- strings ----------------------------------------------------------------------------

void ListStrings(HMODULE hLibrary, const std::string& folder)
{
    FILE* pFile = std::fopen((folder + "/strings.txt").c_str(), "w");
    if (pFile == NULL)
    {
        Fail("cannot write strings.txt");
        return;
    }
    // Windows stores strings in blocks of sixteen and enumerates the blocks, not the strings.
    // Block n holds the ids from (n - 1) * 16 on, so block 7 covers 96 to 111.
    for (unsigned block : IdsOf(hLibrary, RT_STRING))
    {
        for (unsigned i = 0; i < 16; ++i)
        {
            const unsigned id = (block - 1) * 16 + i;
            char text[1024];
            // A block also has places for ids that are not used; LoadString returns 0 for those
            // and they are left out. A text longer than the buffer is cut at 1023 characters. Each
            // line has the id in decimal and in hex, then the text.
            if (::LoadStringA(hLibrary, id, text, sizeof(text)) > 0)
                std::fprintf(pFile, "%u\t0x%04X\t%s\n", id, id, text);
        }
    }
    std::fclose(pFile);
}

// Creates the folder if needed, though only its last level, then deletes every plain file directly
// inside it, whatever its name or type. Name a folder used for nothing else. An existing folder
// makes the create call fail, which is expected and ignored.
void EmptyFolder(const std::string& folder)
{
    ::CreateDirectoryA(folder.c_str(), NULL);
    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
    {
        // Skipping directories leaves subfolders alone and also passes over the "." and ".."
        // entries that the search returns.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ::DeleteFileA((folder + "\\" + found.cFileName).c_str());
    } while (::FindNextFileA(hFind, &found));
    ::FindClose(hFind);
}
} // namespace

int main(int argc, char** argv)
{
    // Wrong usage ends with 2, apart from the 1 that stands for a library that did not load or for
    // failures during the run.
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: ResGallery LIBRARY OUTPUT_FOLDER\n");
        return 2;
    }
    // The control classes have to be registered before the first dialog is made: a template that
    // uses an unknown class makes the creation of the whole dialog fail.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_USEREX_CLASSES |
                                                           ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    HMODULE hLibrary = ::LoadLibraryA(argv[1]);
    if (hLibrary == NULL)
    {
        std::fprintf(stderr, "ResGallery: cannot load %s\n", argv[1]);
        return 1;
    }
    const std::string folder = argv[2];
    // Comes after the library has loaded, so a mistyped library path leaves the pictures of an
    // earlier run in place.
    EmptyFolder(folder);
    ShowDialogs(hLibrary, folder);
    ShowMenus(hLibrary, folder);
    ShowBitmaps(hLibrary, folder);
    ShowIconsAndCursors(hLibrary, folder);
    // Resource ids have a meaning only within one library, so the pictures of art in use are made
    // only when the main view's form shows that the ids in ResourceIds.h fit.
    if (HoldsTheMainView(hLibrary))
    {
        ShowPaneLogo(hLibrary, folder);
        ShowButtonFaces(hLibrary, folder);
        ShowSliders(hLibrary, folder);
        ShowOverlayPanel(hLibrary, folder);
        ShowPanTiltPanel(hLibrary, folder);
    }
    ListStrings(hLibrary, folder);
    ::FreeLibrary(hLibrary);
    std::printf("ResGallery: %s, %d failure(s)\n", folder.c_str(), g_failures);
    // The count is turned into 0 or 1 and not returned as it is, so the exit code stays simple
    // however many failures there were.
    return g_failures == 0 ? 0 : 1;
}
