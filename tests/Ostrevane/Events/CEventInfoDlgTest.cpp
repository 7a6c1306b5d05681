// The event list in the main view's test frame under Wine and Xvfb, served by the real event
// thread, over a prepared Log folder: what start-up shows, choosing days, rows added from
// worker threads that hold the log lock while the main thread takes it too and the event
// thread reloads, the row limit, showing and hiding, the keys, a reload at a change of day,
// the thread's end and StopAll in the middle of a reload.

#include "CEventInfoDlg.h"
#include "MessagePump.h"

#include "CEventThread.h"
#include "CLogFileHandler.h"
#include "CPellisarView.h"
#include "CSingleLock.h"
#include "CViewWorkers.h"
#include "EventLogFolder.h"
#include "OptionSettings.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"
#include "TestViewApplication.h"
#include "ViewFakes.h"
#include "ViewMessages.h"
#include "ViewTestFrame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace EventListTests;
using namespace ViewTests;

namespace {
// Pumps the main thread's messages until done() holds; false when it still does not after
// timeoutMs (the condition is waited for, never a time).
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 30000)
{
    // The qualified name matters: a plain PumpUntil here would find this function itself and
    // recurse.
    return MessagePump::PumpUntil(done, timeoutMs);
}

// Dispatches whatever the main thread has waiting.
void PumpPending()
{
    MSG msg;
    // PeekMessageA returns FALSE on an empty queue, where GetMessageA would block, so this ends
    // once nothing is waiting. The NULL window takes the messages of all the thread's windows.
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Ends the process when the test has not finished within its bound: a deadlock fails the run
// instead of hanging it.
class DeadlockWatch
{
public:
    explicit DeadlockWatch(DWORD timeoutMs)
        : m_done(::CreateEventA(NULL, TRUE, FALSE, NULL))
    {
        // Started in the constructor's body, when m_done already holds its handle; the thread
        // reads that member through this.
        m_thread = std::thread([this, timeoutMs] {
            if (::WaitForSingleObject(m_done, timeoutMs) != WAIT_OBJECT_0)
            {
                std::fprintf(stderr, "DeadlockWatch: the event list's threads did not finish; ending the run\n");
                // TerminateProcess skips the C runtime's normal shutdown, so the text is pushed
                // out by hand first.
                std::fflush(stderr);
                ::TerminateProcess(::GetCurrentProcess(), 3);
            }
        });
    }
    ~DeadlockWatch()
    {
        ::SetEvent(m_done);
        // The join has to come before CloseHandle, since the watcher may still be inside its wait
        // on m_done. A std::thread destroyed while joinable would also end the process.
        m_thread.join();
        ::CloseHandle(m_done);
    }

private:
    HANDLE m_done;
    std::thread m_thread;
};

// The colour of a pixel of an image list's image drawn on white.
COLORREF ImagePixel(HIMAGELIST hImages, int nImage, int x, int y)
{
    HDC hScreen = ::GetDC(NULL);
    HDC hdc = ::CreateCompatibleDC(hScreen);
    // Made from the screen's context, not from hdc: a new memory context holds a 1 by 1 monochrome
    // bitmap, and a bitmap compatible with it would lose the colours.
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 16, 16);
    ::ReleaseDC(NULL, hScreen);
    HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
    RECT all = {0, 0, 16, 16};
    ::FillRect(hdc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // ILD_TRANSPARENT leaves masked pixels undrawn, so they keep the white filled in before. The
    // callers rely on this to tell empty art from drawn art.
    ImageList_Draw(hImages, nImage, hdc, 0, 0, ILD_TRANSPARENT);
    const COLORREF colour = ::GetPixel(hdc, x, y);
    ::SelectObject(hdc, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hdc);
    return colour;
}

EventServerSettings LoopbackEventServer()
{
    EventServerSettings settings;
    settings.strAddress = "127.0.0.1";
    return settings;
}

struct Heading
{
    const char* text;
    int width;
};
} // namespace

class EventListTest : public ::testing::Test
{
protected:
    EventListTest()
        : m_app(TestName().c_str())
        , m_frame(m_app, &m_panes, m_workers, m_socket)
    {
        // Clears what an interrupted run of the same test may have left, before the frame is
        // created and options are read.
        m_app.DeleteProfile();
        m_app.m_LogFile.SetLogFolder(m_folder.Path().c_str());
        // The lock lets another thread ask for the day while SetToday replaces the string. The
        // lambda keeps this, so the clock may only be used while the fixture lives.
        m_frame.SetDayClock([this] {
            std::lock_guard<std::mutex> lock(m_todayLock);
            return CString(m_strToday.c_str());
        });
    }
    ~EventListTest() override
    {
        // The frame goes first, while the fakes, workers and log it was given still exist. The
        // profile is deleted after it, so that anything stored during closing goes too.
        m_frame.Destroy();
        m_app.DeleteProfile();
    }

    static std::string TestName()
    {
        // Gives each test its own application name, such as "Events.TheThreadEndsWithCode88", so
        // tests don't share profile values.
        return std::string("Events.") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    void SetToday(const char* pszDay)
    {
        std::lock_guard<std::mutex> lock(m_todayLock);
        m_strToday = pszDay;
    }
    void SetInterval(int nInterval)
    {
        // The profile value serves a view that is created later; the live option serves one that
        // already exists. Tests call this both before and after Start, so both are needed.
        m_app.WriteProfileInt(OptionSettings::kSection, "SaveLogFileInterval", nInterval);
        if (m_frame.View() != nullptr)
            m_frame.View()->GetOptions().nSaveLogFileInterval = nInterval;
    }

    // The frame with the list filled by the thread's first reload (nRows rows).
    void Start(int nRows)
    {
        ASSERT_TRUE(m_frame.Create());
        ASSERT_NE(nullptr, Thread());
        // The root item is part of the condition because an empty list also has 0 rows before any
        // reload. With Start(0) the row count alone would be true at once and prove nothing.
        ASSERT_TRUE(PumpUntil([&] { return Tree().GetRootItem() != NULL && Rows().GetItemCount() == nRows; }))
            << Rows().GetItemCount() << " rows";
    }

    CEventInfoDlg& List() { return m_frame.View()->GetEventList(); }
    CListCtrl& Rows() { return List().GetList(); }
    CTreeCtrl& Tree() { return List().GetTree(); }
    // Gives null when the view has no event thread, as after StopAll, or when the thread is of
    // another type.
    CEventThread* Thread() { return dynamic_cast<CEventThread*>(m_frame.View()->GetEventThread()); }

    std::vector<std::string> TreeDays()
    {
        std::vector<std::string> days;
        // The days are the direct children of the single root item, so walking its siblings gives
        // them in the order shown.
        for (HTREEITEM h = Tree().GetChildItem(Tree().GetRootItem()); h != NULL; h = Tree().GetNextSiblingItem(h))
            days.push_back(Tree().GetItemText(h).GetString());
        return days;
    }
    std::string SelectedDay()
    {
        HTREEITEM h = Tree().GetSelectedItem();
        return h == NULL ? std::string() : std::string(Tree().GetItemText(h).GetString());
    }
    HTREEITEM DayItem(const char* pszDay)
    {
        for (HTREEITEM h = Tree().GetChildItem(Tree().GetRootItem()); h != NULL; h = Tree().GetNextSiblingItem(h))
            if (Tree().GetItemText(h) == pszDay)
                return h;
        return NULL;
    }
    std::string Counter()
    {
        char text[32] = {};
        ::GetDlgItemTextA(List().GetSafeHwnd(), IDC_EVENT_COUNTER, text, sizeof text);
        return text;
    }
    int RowImage(int nRow)
    {
        LVITEMA item = {};
        // Only the picture is asked for. The zeroed iSubItem means column 0, where the picture
        // belongs.
        item.mask = LVIF_IMAGE;
        item.iItem = nRow;
        Rows().GetItem(&item);
        return item.iImage;
    }
    void ExpectRows(const std::vector<EventRecord>& expected)
    {
        // A wrong count ends the helper here, so the loop never asks for a row that isn't there.
        ASSERT_EQ(static_cast<int>(expected.size()), Rows().GetItemCount());
        for (int i = 0; i < static_cast<int>(expected.size()); ++i)
        {
            SCOPED_TRACE(i);
            // A row's picture index is the numeric value of its kind, so the order of the image
            // list must match the EVENT_KIND values. Column 0 shows that picture and no text.
            EXPECT_EQ(static_cast<int>(expected[i].dwKind), RowImage(i));
            EXPECT_STREQ("", Rows().GetItemText(i, 0));
            EXPECT_STREQ(expected[i].strSiteNames, Rows().GetItemText(i, 1));
            EXPECT_STREQ(expected[i].strAddress, Rows().GetItemText(i, 2));
            EXPECT_STREQ(expected[i].strEventText, Rows().GetItemText(i, 3));
            EXPECT_STREQ(expected[i].strTimeText, Rows().GetItemText(i, 4));
            EXPECT_STREQ(expected[i].strChannels, Rows().GetItemText(i, 5));
        }
    }
    // A child's rectangle in the list window's client coordinates.
    CRect PlaceOf(CWnd& child)
    {
        CRect rect;
        // GetWindowRect answers in screen coordinates; the rectangle is then mapped as two points,
        // its corners, into the list window.
        child.GetWindowRect(&rect);
        ::MapWindowPoints(NULL, List().GetSafeHwnd(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    TestSupport::ResourceLibrary m_resources;
    TestSupport::ScriptedMessageBoxes m_boxes;
    EventLogFolder m_folder;
    TestViewApplication m_app;
    FakeViewPanes m_panes;
    // The program's: the real event thread, and the event server on the loopback address.
    CViewWorkers m_workers{LoopbackEventServer()};
    FakeGroupSocket m_socket;
    std::mutex m_todayLock;
    std::string m_strToday = "20240301";
    // Declared last on purpose: members are built in declaration order, and the frame takes
    // references and pointers to the application, panes, workers and socket above it. They are
    // destroyed in reverse, so the frame also goes first.
    ViewTestFrame m_frame;
};

TEST_F(EventListTest, StartUpListsTheDaysAndShowsTheNewestDay)
{
    m_folder.Prepare();
    Start(4);

    // The window below the video area, the tree and the list filling it.
    CRect window;
    List().GetWindowRect(&window);
    m_frame.View()->ScreenToClient(&window);
    // The window is 602 by 182 at (63, 564). Inside it the tree takes 120 pixels and the list the
    // next 480, both 180 high, which leaves a margin of 1 pixel all round.
    EXPECT_EQ(CRect(63, 564, 63 + 602, 564 + 182), window);
    EXPECT_TRUE(List().IsWindowVisible());
    EXPECT_EQ(CRect(1, 1, 121, 181), PlaceOf(Tree()));
    EXPECT_EQ(CRect(121, 1, 601, 181), PlaceOf(Rows()));
    EXPECT_FALSE(List().GetDlgItem(IDC_EVENT_COUNTER)->IsWindowVisible());
    EXPECT_FALSE(List().GetDlgItem(IDC_EVENT_CHECK_ALARMS)->IsWindowEnabled());

    EXPECT_STREQ("Date", Tree().GetItemText(Tree().GetRootItem()));
    // "abc.log" has no day for a name and "20240227.log" is only 3 bytes long, so neither becomes
    // a day in the tree.
    EXPECT_EQ((std::vector<std::string>{"20240228", "20240229", "20240301"}), TreeDays());
    EXPECT_EQ("20240301", SelectedDay());
    int nImage = -1;
    int nSelectedImage = -1;
    Tree().GetItemImage(DayItem("20240301"), nImage, nSelectedImage);
    // A day carries two pictures: 1 while it is plain and 0 while it is selected.
    EXPECT_EQ(1, nImage);
    EXPECT_EQ(0, nSelectedImage);

    ExpectRows(EventLogFolder::Day01());
    // The three broken records lie between the third and fourth rows of the day. They are counted
    // and passed over without a message box, and the row after them is still shown.
    EXPECT_EQ(EventLogFolder::kNotWholeRecords, List().GetSkippedRecords());

    // Each kind's picture (the palette's colours), masked where the art is empty.
    const HIMAGELIST hRowImages = ListView_GetImageList(Rows().GetSafeHwnd(), LVSIL_SMALL);
    ASSERT_EQ(3, ImageList_GetImageCount(hRowImages));
    // Two points for each kind: one inside the drawing with its colour, one outside it that must
    // stay white. A lost mask fails the second, swapped pictures fail the first.
    const struct
    {
        int nImage, x, y;
        COLORREF colour;
    } pixels[] = {
        {EVENT_KIND_SENSOR, 7, 1, RGB(0xE0, 0x55, 0x3A)},  {EVENT_KIND_SENSOR, 0, 15, RGB(255, 255, 255)},
        {EVENT_KIND_NORMAL, 3, 8, RGB(0x2F, 0xB0, 0xC0)},  {EVENT_KIND_NORMAL, 0, 0, RGB(255, 255, 255)},
        {EVENT_KIND_WARNING, 4, 12, RGB(0xE6, 0xB9, 0x3A)}, {EVENT_KIND_WARNING, 1, 2, RGB(255, 255, 255)},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(p.colour, ImagePixel(hRowImages, p.nImage, p.x, p.y)) << p.nImage << " at " << p.x << "," << p.y;
    const HIMAGELIST hTreeImages = TreeView_GetImageList(Tree().GetSafeHwnd(), TVSIL_NORMAL);
    ASSERT_EQ(2, ImageList_GetImageCount(hTreeImages));
    EXPECT_NE(ImagePixel(hTreeImages, 0, 3, 4), ImagePixel(hTreeImages, 1, 3, 4)) << "selected and plain day alike";
    EXPECT_EQ(RGB(255, 255, 255), ImagePixel(hTreeImages, 1, 0, 0));
    EXPECT_EQ("4", Counter());
    EXPECT_EQ(0u, m_boxes.Count());

    const Heading headings[] = {{"T", 20}, {"Site", 100}, {"IP", 100}, {"Event", 170}, {"Time", 80}, {"Ch.", 60}};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        char text[64] = {};
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        // The control copies the heading into the caller's buffer, so both the pointer and its
        // size must be set before GetColumn.
        column.pszText = text;
        column.cchTextMax = sizeof text;
        ASSERT_TRUE(Rows().GetColumn(i, &column));
        EXPECT_STREQ(headings[i].text, text);
        EXPECT_EQ(headings[i].width, column.cx);
        EXPECT_EQ(LVCFMT_LEFT, column.fmt & LVCFMT_JUSTIFYMASK);
    }
    const DWORD dwExtended = Rows().GetExtendedStyle();
    // Only the three wanted styles are compared; other extended styles may be set without failing
    // the test.
    EXPECT_EQ(static_cast<DWORD>(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP),
              dwExtended & (LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP));
    m_frame.Settle();
    TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), "view-event-list");
}

TEST_F(EventListTest, TheSiteColumnFollowsTheLanguage)
{
    ASSERT_TRUE(m_frame.Create());
    const struct
    {
        int nLanguage;
        int nWidth;
    } cases[] = {{3, 100}, {4, 160}, {1, 100}, {5, 100}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nLanguage);
        CEventInfoDlg list;
        // The language is set before Create because the columns get their widths while the window
        // is made. Language 4 widens the site column to 160; the other three cases keep 100, and
        // the event column stays at 170.
        list.SetLanguageId(c.nLanguage);
        ASSERT_TRUE(list.Create(m_frame.View()));
        EXPECT_EQ(c.nWidth, list.GetList().GetColumnWidth(1));
        EXPECT_EQ(170, list.GetList().GetColumnWidth(3));
        // The window is destroyed before its C++ object leaves the scope, in each round.
        list.DestroyWindow();
    }
}

TEST_F(EventListTest, ChoosingADayShowsItsRowsAndTheCounterCountsNewEvents)
{
    m_folder.Prepare();
    Start(4);

    // The root stands for no day: selecting it empties the list and sets the counter to 0.
    Tree().SelectItem(Tree().GetRootItem());
    EXPECT_EQ(0, Rows().GetItemCount());
    EXPECT_EQ("0", Counter());

    Tree().SelectItem(DayItem("20240228"));
    ExpectRows(EventLogFolder::Day28());
    EXPECT_EQ("2", Counter());
    // The count belongs to the day last read. It was 3 for 20240301 and returns to 0, as this file
    // has whole records only.
    EXPECT_EQ(0, List().GetSkippedRecords());

    // New events are appended whatever day is shown, from any thread.
    std::vector<EventRecord> expected = EventLogFolder::Day28();
    expected.push_back(Row(EVENT_KIND_SENSOR, "Gate", "127.0.0.2", "Sensor (2)", "13:00:00 (2024/03/01)", "2"));
    expected.push_back(Row(EVENT_KIND_WARNING, "Dock", "127.0.0.4", "Connection lost", "13:00:01 (2024/03/01)", ""));
    std::thread adder([&] {
        // Starts at 2 because the first two expected rows came from the file; only the two pushed
        // afterwards are sent as new events.
        for (size_t i = 2; i < expected.size(); ++i)
            Thread()->AddEvent(expected[i].dwKind, expected[i].strSiteNames, expected[i].strAddress,
                               expected[i].strEventText, expected[i].strTimeText, expected[i].strChannels);
    });
    // The main thread handles no messages during this join, so it can only return if AddEvent
    // doesn't wait for the list. The rows appear later, in the pumping below.
    adder.join();
    ASSERT_TRUE(PumpUntil([&] { return Rows().GetItemCount() == 4; }));
    ExpectRows(expected);
    EXPECT_EQ("4", Counter());
}

TEST_F(EventListTest, ADayThatTurnedBadGivesItsTextOnceAndNoRows)
{
    m_folder.Prepare();
    Start(4);
    // The file is spoiled after the tree was filled, so the day can still be chosen although it
    // can no longer be read.
    EventLogFolder::WriteBytes(m_folder.DayPath("20240229"), {0x01, 0x02, 0x03});

    Tree().SelectItem(DayItem("20240229"));
    // The four rows of the day shown before must be gone as well; a failed read doesn't leave old
    // rows under the new selection.
    EXPECT_EQ(0, Rows().GetItemCount());
    ASSERT_EQ(1u, m_boxes.Count());
    EXPECT_EQ(CLogFileHandler::kShortFileText, m_boxes.Boxes()[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_ICONSTOP), m_boxes.Boxes()[0].type & MB_ICONMASK);
}

TEST_F(EventListTest, WorkersAddingUnderTheLogLockWhileTheMainThreadTakesItAndTheThreadReloadsAllFinish)
{
    m_folder.Prepare();
    Start(4);
    // Set up after Start, so the 180 seconds cover only the contest for the lock and the checks
    // that follow it.
    DeadlockWatch watch(180000);

    const int kWorkers = 4;
    const int kRowsEach = 150;
    std::atomic<int> nFinished{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
    {
        workers.emplace_back([&, w] {
            for (int i = 0; i < kRowsEach; ++i)
            {
                // As the event server does: the record logged and the row added under the lock.
                EventRecord record = Row(EVENT_KIND_NORMAL, "Yard", "127.0.0.3", "", "14:00:00 (2024/03/01)", "1");
                record.strEventText.Format("w%d-%d", w, i);
                // The lock is held across both calls, while the main thread may be blocked on the
                // same lock. If AddEvent waited for the main thread to handle a message, each
                // would wait for the other and the watch would end the run.
                CSingleLock lock(&m_app.GetLogLock(), TRUE);
                m_app.GetLogFile().WriteLogRecord(&record);
                Thread()->AddEvent(record.dwKind, record.strSiteNames, record.strAddress, record.strEventText,
                                   record.strTimeText, record.strChannels);
            }
            ++nFinished;
        });
    }
    int nRound = 0;
    // The main thread alternates between taking the lock and dispatching messages until each
    // worker has reported. Every 20th round also asks for a reload, so reloads overlap with rows
    // still being added.
    while (nFinished.load() < kWorkers)
    {
        {
            // The main thread's own uses of the log (roll-over, watchdog, Configure, StopAll).
            CSingleLock lock(&m_app.GetLogLock(), TRUE);
        }
        if (++nRound % 20 == 0)
            Thread()->Post(WM_EVT_SAVELOG, 0, 0);
        PumpPending();
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 1, QS_ALLINPUT);
    }
    for (std::thread& worker : workers)
        worker.join();
    // Posted after all workers have joined, so this reload reads a file that no longer changes. It
    // settles the list whatever the earlier reloads and additions did to it.
    Thread()->Post(WM_EVT_SAVELOG, 0, 0);

    // Whatever the order, the list ends as the day's file: every row once, none lost.
    const int nTotal = 4 + kWorkers * kRowsEach;
    // 4 rows from the prepared day plus 4 workers with 150 each make 604.
    ASSERT_TRUE(PumpUntil([&] { return Rows().GetItemCount() == nTotal; })) << Rows().GetItemCount();
    std::set<std::string> texts;
    for (int i = 4; i < nTotal; ++i)
        texts.insert(Rows().GetItemText(i, 3).GetString());
    // Each added text is unique, "w0-0" to "w3-149", so 600 different texts in 600 rows mean none
    // is doubled and none is missing.
    EXPECT_EQ(static_cast<size_t>(kWorkers * kRowsEach), texts.size());
    EXPECT_EQ(0u, texts.count("Video back (2)"));
    EXPECT_STREQ("Video back (2)", Rows().GetItemText(3, 3));
}

TEST_F(EventListTest, TheListKeepsTheNewest10001Rows)
{
    // The folder isn't prepared here, and interval 0 keeps the start from making a file for today.
    // The list therefore begins with no days and no rows.
    SetInterval(0);
    Start(0);
    ASSERT_TRUE(TreeDays().empty());
    // One more than the limit: "row 0" to "row 10001" are 10002 rows, so exactly the first has to
    // drop out.
    const int kAdded = CEventInfoDlg::kMaxRows + 1;
    std::thread adder([&] {
        for (int i = 0; i < kAdded; ++i)
        {
            CString strText;
            strText.Format("row %d", i);
            Thread()->AddEvent(EVENT_KIND_NORMAL, "Gate", "127.0.0.2", strText, "15:00:00 (2024/03/01)", "1");
        }
    });
    adder.join();
    // Waits for the number of events, not of rows: the row count reaches its limit one event too
    // early and would then stop changing.
    ASSERT_TRUE(PumpUntil([&] { return List().GetNewEventCount() == kAdded; }, 120000));
    EXPECT_EQ(CEventInfoDlg::kMaxRows, Rows().GetItemCount());
    EXPECT_STREQ("row 1", Rows().GetItemText(0, 3));
    EXPECT_STREQ("row 10001", Rows().GetItemText(CEventInfoDlg::kMaxRows - 1, 3));
    // The newest row is in view.
    EXPECT_GE(Rows().GetTopIndex() + Rows().GetCountPerPage(), CEventInfoDlg::kMaxRows);
    // The counter goes on past the row limit; it counts the dropped row too.
    EXPECT_EQ("10002", Counter());
}

TEST_F(EventListTest, ShowHideFocusAndKeys)
{
    m_folder.Prepare();
    Start(4);
    const auto visible = [&] { return List().IsWindowVisible() != FALSE; };

    // The first parameter of WM_EVT_SHOW decides: 0 hides the list and 1 shows it. WM_EVT_HIDE
    // hides it as well.
    Thread()->Post(WM_EVT_SHOW, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !visible(); }));
    Thread()->Post(WM_EVT_SHOW, 1, 0);
    ASSERT_TRUE(PumpUntil(visible));
    // Shown with rows: the last row selected and focused, the list holding the focus.
    EXPECT_EQ(Rows().GetSafeHwnd(), ::GetFocus());
    EXPECT_EQ(1u, Rows().GetSelectedCount());
    // Row 3 is the last of the four rows.
    EXPECT_EQ(static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED), Rows().GetItemState(3, LVIS_SELECTED | LVIS_FOCUSED));
    Thread()->Post(WM_EVT_HIDE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !visible(); }));

    // Shown empty: nothing selected.
    Tree().SelectItem(Tree().GetRootItem());
    Thread()->Post(WM_EVT_SHOW, 1, 0);
    ASSERT_TRUE(PumpUntil(visible));
    EXPECT_EQ(0u, Rows().GetSelectedCount());

    // Escape and Enter leave it open, typed in the list or as the dialog's commands.
    Tree().SelectItem(DayItem("20240301"));
    Rows().SetFocus();
    for (UINT nKey : {VK_ESCAPE, VK_RETURN})
    {
        Rows().SendMessage(WM_KEYDOWN, nKey, 0);
        // The default OnOK and OnCancel of a dialog call EndDialog, which hides a modeless dialog
        // without destroying it. That is why both the window's existence and its visibility are
        // checked.
        List().SendMessage(WM_COMMAND, nKey == VK_ESCAPE ? IDCANCEL : IDOK, 0);
        PumpPending();
        EXPECT_TRUE(::IsWindow(List().GetSafeHwnd()));
        EXPECT_TRUE(visible()) << nKey;
    }
    // Ctrl hands the keyboard to the view.
    Rows().SetFocus();
    ASSERT_EQ(Rows().GetSafeHwnd(), ::GetFocus());
    Rows().SendMessage(WM_KEYDOWN, VK_CONTROL, 0);
    const HWND hView = m_frame.View()->GetSafeHwnd();
    const HWND hFocus = ::GetFocus();
    EXPECT_TRUE(hFocus == hView || ::IsChild(hView, hFocus)) << hFocus;
    // The list window is itself a child of the view, so the check above would also pass if the
    // focus had stayed in the list. This one rules that out.
    EXPECT_FALSE(hFocus == List().GetSafeHwnd() || ::IsChild(List().GetSafeHwnd(), hFocus)) << hFocus;
}

TEST_F(EventListTest, AReloadAtAChangeOfDayOpensTodaysFileOnlyWithAnInterval)
{
    m_folder.Prepare();
    SetInterval(3);
    Start(4);

    SetToday("20240302");
    Thread()->Post(WM_EVT_SAVELOG, 0, 0);
    // A reload selects the newest day, so the selection moves only once the new file exists and
    // the tree has been filled again.
    ASSERT_TRUE(PumpUntil([&] { return SelectedDay() == "20240302"; }));
    EXPECT_EQ((std::vector<std::string>{"20240228", "20240229", "20240301", "20240302"}), TreeDays());
    // The new file holds the 4 bytes of the signature and no record yet, hence no rows and a
    // counter of 0.
    EXPECT_EQ(LittleEndian(EventLogFormat::Signature()), m_folder.ReadBytes(m_folder.DayPath("20240302")));
    EXPECT_EQ(0, Rows().GetItemCount());
    EXPECT_EQ("0", Counter());

    // Interval 0: no file for the new day, and rows still come.
    SetInterval(0);
    SetToday("20240303");
    // Moves the selection off 20240302 first. Otherwise the wait below would be true before the
    // reload had run.
    Tree().SelectItem(Tree().GetRootItem());
    Thread()->Post(WM_EVT_SAVELOG, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return SelectedDay() == "20240302"; }));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(m_folder.DayPath("20240303").c_str()));
    EXPECT_FALSE(m_app.GetLogFile().IsWriterOpen());
    Thread()->AddEvent(EVENT_KIND_SENSOR, "Gate", "127.0.0.2", "Sensor (1)", "00:00:01 (2024/03/03)", "1");
    // 20240302 has no rows of its own, so the single row is the new event, shown although no
    // writer is open.
    ASSERT_TRUE(PumpUntil([&] { return Rows().GetItemCount() == 1; }));
    EXPECT_STREQ("Sensor (1)", Rows().GetItemText(0, 3));
    EXPECT_EQ(0u, m_boxes.Count());
}

TEST_F(EventListTest, TheThreadEndsWithCode88)
{
    CEventInfoDlg list;
    // Declared after the list it refers to, so it is destroyed first. The null view is enough
    // here, as the thread is only started and told to quit.
    CEventThread thread(nullptr, list);
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.Post(WM_THREAD_QUIT, 0, 0));
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread.GetThreadHandle(), 30000));
    DWORD dwCode = 0;
    ASSERT_TRUE(::GetExitCodeThread(thread.GetThreadHandle(), &dwCode));
    EXPECT_EQ(88u, dwCode);
}

TEST_F(EventListTest, StopAllDuringAReloadWaitsForTheThreadThenDeletesIt)
{
    std::vector<EventRecord> rows;
    // A full list of rows makes the reload long enough for StopAll to arrive while it is still
    // working.
    for (int i = 0; i < CEventInfoDlg::kMaxRows; ++i)
    {
        rows.push_back(Row(EVENT_KIND_NORMAL, "Gate", "127.0.0.2", "", "16:00:00 (2024/03/01)", "1"));
        rows.back().strEventText.Format("event %d", i);
    }
    m_folder.WriteDay("20240301", rows);
    Start(CEventInfoDlg::kMaxRows);

    HANDLE hThread = NULL;
    // StopAll deletes the thread object, so its own handle can't be used afterwards. The duplicate
    // stays valid and must be closed by the test.
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), Thread()->GetThreadHandle(), ::GetCurrentProcess(), &hThread,
                                  0, FALSE, DUPLICATE_SAME_ACCESS));
    Thread()->Post(WM_EVT_SAVELOG, 0, 0);
    m_frame.View()->StopAll();

    EXPECT_EQ(nullptr, m_frame.View()->GetEventThread());
    // The timeout of 0 doesn't wait at all: the thread must already have ended when StopAll
    // returned.
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), ::WaitForSingleObject(hThread, 0));
    DWORD dwCode = 0;
    ::GetExitCodeThread(hThread, &dwCode);
    // The same code as after a plain WM_THREAD_QUIT, so the thread left by its usual way even with
    // a reload pending.
    EXPECT_EQ(88u, dwCode);
    ::CloseHandle(hThread);
    // What the reload queued still reaches the list.
    PumpPending();
    EXPECT_EQ(CEventInfoDlg::kMaxRows, Rows().GetItemCount());
}
