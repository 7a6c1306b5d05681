#pragma once
// CEventInfoDlg: the event list below the video area (template 558, a modeless child of the
// view): on the left a tree of the days that have a log file under the root "Date", on the
// right the rows of the chosen day, to which new events are appended as they come, whatever
// day is shown.
//
// Threads. Its windows are touched only by the thread that created it (the main thread).
// Rows come from the event server's connection threads, from the watchdog and from reloads
// on the event thread, often while the caller holds the application's log lock: AddRow and
// ReloadLog only put what they have into a queue under m_csList and post the dialog a
// private message, and the dialog's thread inserts the queued rows, keeps the list at 10001
// rows, scrolls and shows the counter. Nothing here ever waits for the dialog's thread, so
// the main thread may take the log lock whenever it likes. Lock order: the log lock, then
// m_csList.
//
// The counter (control 1292, hidden: the tree and the list fill the window) holds the rows of
// the day shown plus the events added since. Records of the log that are not whole are never
// shown; how many the day had is GetSkippedRecords.

#include "CCriticalSection.h"
#include "CDialog.h"
#include "CEventLogReader.h"
#include "CImageList.h"
#include "CListCtrl.h"
#include "CTreeCtrl.h"
#include "EventRecord.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class IViewApplication;

class CEventInfoDlg : public CDialog
{
public:
    enum
    {
        IDD = 558
    };
    static constexpr int kMaxRows = 10001;
    static constexpr LONG kMaxCounter = 200000000;
    // The list's placement in the dialog and the tree's, in pixels.
    static constexpr int kTreeLeft = 1, kTreeTop = 1, kTreeWidth = 120, kTreeHeight = 180;
    static constexpr int kListLeft = 121, kListTop = 1, kListWidth = 480, kListHeight = 180;
    // Posted to the dialog: queued updates wait (no parameters); show command (wParam).
    static constexpr UINT WM_EVENT_LIST_UPDATE = WM_USER + 0x200;
    static constexpr UINT WM_EVENT_LIST_SHOW = WM_USER + 0x201;

    // pParent is unused: the window's parent is given to Create.
    explicit CEventInfoDlg(CWnd* pParent = NULL);
    ~CEventInfoDlg() override;

    // ---- collaborators, before Create --------------------------------------------------------
    // The log lock, the log file handler, "SaveLogFileInterval" and the caption of its boxes.
    void SetApplication(IViewApplication* pApp) { m_pApp = pApp; }
    // Today's day name ("%Y%m%d"), for the writer a reload opens; the local date unless set.
    void SetDayClock(std::function<CString()> clock) { m_dayClock = std::move(clock); }
    // The interface language number: with 4 the site column is 160 pixels wide, else 100.
    void SetLanguageId(int nLanguageId) { m_nLanguageId = nLanguageId; }

    // Creates the window from template 558 as a child of pParent (hidden until ShowList).
    BOOL Create(CWnd* pParent);

    // ---- any thread ------------------------------------------------------------------------
    // Queues one row for the dialog's thread.
    void AddRow(DWORD dwKind, const CString& strSiteNames, const CString& strAddress, const CString& strEventText,
                const CString& strTimeText, const CString& strChannels);
    // The work of a reload (the event thread's, never the dialog's thread's): under the log
    // lock the writer is reopened for today when "SaveLogFileInterval" is not 0, the days are
    // listed and the newest day is read; the dialog then refills the tree and shows that day.
    // The texts of files that failed to open are shown once the lock is released.
    void ReloadLog();
    // ShowList on the dialog's thread.
    void PostShowList(int nCmdShow);

    // ---- the dialog's thread -----------------------------------------------------------------
    // SW_SHOW with rows: the list gets the focus and its last row is selected and focused.
    void ShowList(int nCmdShow);
    // Inserts whatever is queued (also done on the posted message).
    void ApplyQueuedUpdates();

    LONG GetNewEventCount() const { return m_nNewEvents; }
    int GetSkippedRecords() const { return m_nSkipped; }
    CListCtrl& GetList() { return m_List; }
    CTreeCtrl& GetTree() { return m_Tree; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Neither Enter nor Escape closes the list.
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg LRESULT OnListUpdate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnListShow(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult);

private:
    // One queued change of the list, applied in the order queued.
    struct Update
    {
        enum Kind
        {
            ROW,  // append row
            DAY,  // the list becomes day's rows
            TREE, // the tree becomes days, the newest selected; then as DAY
        } kind = ROW;
        EventRecord row;
        EventDayRows day;
        std::vector<CString> days;
    };

    void Queue(Update&& update);
    void AppendRow(const EventRecord& row);
    void ShowDay(const EventDayRows& day);
    void FillTree(const std::vector<CString>& days);
    void ShowCounter();
    // Reads the day chosen in the tree (the dialog's thread) and shows it.
    void LoadSelectedDay();
    void ReportFault(const CString& strText) const;
    CString Today() const;
    static BOOL LoadIcons(CImageList& images, UINT nFlags, std::initializer_list<UINT> ids);

    CListCtrl m_List;
    volatile LONG m_nNewEvents = 0;
    CTreeCtrl m_Tree;
    CCriticalSection m_csList;
    IViewApplication* m_pApp = nullptr;
    std::unique_ptr<CImageList> m_pListImages;
    std::unique_ptr<CImageList> m_pTreeImages;

    // Guarded by m_csList.
    std::deque<Update> m_queue;
    BOOL m_bUpdatePosted = FALSE;

    HTREEITEM m_hRoot = NULL;
    BOOL m_bFillingTree = FALSE;
    int m_nSkipped = 0;
    int m_nLanguageId;
    std::function<CString()> m_dayClock;

    DECLARE_MESSAGE_MAP()
};
