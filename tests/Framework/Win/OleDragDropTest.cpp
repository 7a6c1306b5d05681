// OLE drag and drop: a drop target registered on a window, driven through the IDropTarget
// OLE holds for the window; the receiving side's COleDataObject; the giving side's
// COleDataSource (its IDataObject) and COleDropSource; and COleDataSource::DoDragDrop
// through OLE's own drag loop.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "COleDataObject.h"
#include "COleDataSource.h"
#include "COleDropSource.h"
#include "COleDropTarget.h"
#include "CWnd.h"

namespace {

// A private format next to CF_TEXT, so the tests can tell a lookup by format from one that returns
// whatever is there. Registered format numbers fit the 16 bits of CLIPFORMAT.
const CLIPFORMAT kNotesFormat = static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("OstrevaneTests.OleNotes"));

// Puts the text with its terminator in a new movable block, so "text" asks for 5 bytes. The block
// belongs to the caller until it is handed on, for instance to CacheGlobalData or to the receiver
// of a GetData.
HGLOBAL GlobalText(const std::string& text)
{
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(::GlobalLock(hGlobal), text.c_str(), text.size() + 1);
    ::GlobalUnlock(hGlobal);
    return hGlobal;
}

// Copies the text out and leaves the block to its owner. The read stops at the block's size, so a
// block without a terminator is not overrun, and NULL yields a marker that differs from the texts
// used in the tests.
std::string TextOf(HGLOBAL hGlobal)
{
    if (hGlobal == NULL)
        return "<null>";
    const char* text = static_cast<const char*>(::GlobalLock(hGlobal));
    std::string copy(text, strnlen(text, ::GlobalSize(hGlobal)));
    ::GlobalUnlock(hGlobal);
    return copy;
}

// Reads the count without changing it, since the AddRef is undone at once. A result of 0 is normal
// for the interfaces of the OLE classes tested here, because their C++ objects live on the stack
// and are not kept alive by references. It would destroy an object that frees itself at zero.
ULONG RefCount(IUnknown* unknown)
{
    unknown->AddRef();
    return unknown->Release();
}

// OLE for the life of a test, on this thread.
class OleDragDrop : public testing::Test
{
protected:
    void SetUp() override
    {
        // S_FALSE, meaning OLE was already initialized on this thread, counts as success too and
        // needs its own OleUninitialize, hence the SUCCEEDED tests here and in TearDown.
        m_hrOle = ::OleInitialize(NULL);
        ASSERT_TRUE(SUCCEEDED(m_hrOle));
    }
    void TearDown() override
    {
        if (SUCCEEDED(m_hrOle))
            ::OleUninitialize();
    }

    // An invisible popup whose client area starts at screen (100, 200).
    void CreateWindowAt100x200(CWnd& wnd)
    {
        // A bare WS_POPUP has no border or caption, so client coordinates are screen coordinates
        // minus (100, 200). The ASSERT leaves only this helper when it fails, not the calling
        // test.
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "drop here", WS_POPUP, 100, 200, 300, 200, NULL, NULL));
    }

private:
    // Starts as a failure so that TearDown undoes nothing unless OleInitialize succeeded.
    HRESULT m_hrOle = E_FAIL;
};

// A data object of the test's own: text formats in global memory, given away or lent.
class TestDataObject : public IDataObject
{
public:
    struct Item
    {
        CLIPFORMAT cfFormat;
        std::string text;
    };

    // With lend false each GetData gives the receiver a block of its own; with lend true the block
    // stays with this object and the receiver only borrows it.
    explicit TestDataObject(std::vector<Item> items, bool lend = false) : m_items(std::move(items)), m_lend(lend) {}

    // Starts at 1 for the test's own hold. Release never deletes, as the tests keep these objects
    // on the stack, so a count of 1 at the end means that the code under test gave back everything
    // it took.
    LONG refs = 1;

    // Both supported ids give the same pointer with a reference added for the caller; for anything
    // else the out pointer is cleared.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs); }

    // The medium tells the receiver how to dispose of it. With no pUnkForRelease, ReleaseStgMedium
    // frees the block; with one set, it calls Release on that object and leaves the block alone.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pFormat, STGMEDIUM* pMedium) override
    {
        const Item* item = Find(pFormat);
        if (item == NULL)
            return DV_E_FORMATETC;
        pMedium->tymed = TYMED_HGLOBAL;
        if (m_lend) {
            // Made at the first request and kept until the destructor, so a test can compare the
            // lent handle with the one a receiver ends up with.
            if (m_lent == NULL)
                m_lent = GlobalText(item->text);
            pMedium->hGlobal = m_lent;
            pMedium->pUnkForRelease = this;
            // Pays for the reference stored in pUnkForRelease, which the receiver gives back
            // through ReleaseStgMedium.
            AddRef();
        } else {
            pMedium->hGlobal = GlobalText(item->text);
            pMedium->pUnkForRelease = NULL;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    // Goes through the same Find as GetData, so what is reported as available can also be fetched.
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pFormat) override { return Find(pFormat) ? S_OK : DV_E_FORMATETC; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** ppEnum) override
    {
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        std::vector<FORMATETC> formats;
        for (const Item& item : m_items)
            formats.push_back(FORMATETC{item.cfFormat, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
        // The enumerator has to hold its own copy of the array, since the vector is gone when this
        // returns. It takes no reference to this data object.
        return ::SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), ppEnum);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    // NULL until a GetData has lent something.
    HGLOBAL Lent() const { return m_lent; }

    // Frees the lent block, so a receiver must be finished with it before the test's data object
    // goes out of scope.
    ~TestDataObject()
    {
        if (m_lent != NULL)
            ::GlobalFree(m_lent);
    }

private:
    const Item* Find(const FORMATETC* pFormat) const
    {
        // tymed is a mask of the media the caller accepts, so one matching bit is enough: HGLOBAL
        // together with ISTREAM passes, ISTREAM alone does not. The aspect has to match exactly.
        if (pFormat == NULL || pFormat->dwAspect != DVASPECT_CONTENT || (pFormat->tymed & TYMED_HGLOBAL) == 0)
            return NULL;
        for (const Item& item : m_items) {
            if (item.cfFormat == pFormat->cfFormat)
                return &item;
        }
        return NULL;
    }

    std::vector<Item> m_items;
    bool m_lend;
    HGLOBAL m_lent = NULL;
};

// A drop target that writes down every call, with what it could read from the data.
class CRecordingDropTarget : public COleDropTarget
{
public:
    // One recorded callback. The key state is 0 for a leave or a drop because those callbacks
    // receive none, and the effect carries information only for a drop.
    struct Call
    {
        std::string what;
        CWnd* pWnd;
        CPoint point;
        DWORD keyState;
        DROPEFFECT effect;
        std::string text;
        bool notesAvailable;
    };
    std::vector<Call> calls;
    // What OnDragEnter / OnDragOver answer: a copy with Ctrl held, else wanted.
    DROPEFFECT wanted = DROPEFFECT_MOVE;
    // What OnDrop answers; FALSE plays a target that refuses the data after all.
    BOOL acceptDrop = TRUE;

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override
    {
        Record("enter", pWnd, pDataObject, dwKeyState, DROPEFFECT_NONE, point);
        return Answer(dwKeyState);
    }
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override
    {
        Record("over", pWnd, pDataObject, dwKeyState, DROPEFFECT_NONE, point);
        return Answer(dwKeyState);
    }
    // No data object comes with a leave, so the text stays empty and the notes count as
    // unavailable.
    void OnDragLeave(CWnd* pWnd) override { calls.push_back(Call{"leave", pWnd, CPoint(), 0, 0, "", false}); }
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override
    {
        Record("drop", pWnd, pDataObject, 0, dropEffect, point);
        return acceptDrop;
    }

    // Just the callback names in order, for tests that care about the sequence and not about the
    // details.
    std::vector<std::string> Sequence() const
    {
        std::vector<std::string> names;
        for (const Call& call : calls)
            names.push_back(call.what);
        return names;
    }

private:
    // Ctrl wins over wanted. The answer ignores what the source allows, so any narrowing seen by a
    // test is the work of COleDropTarget.
    DROPEFFECT Answer(DWORD dwKeyState) const { return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : wanted; }
    // Reads the data inside the callback, while the drag still supplies it, and stores a copy that
    // can be checked after the drag is over.
    void Record(const char* what, CWnd* pWnd, COleDataObject* pDataObject, DWORD keyState, DROPEFFECT effect, CPoint point)
    {
        // GetGlobalData gives the caller a block of its own, so it is freed below once TextOf has
        // copied the text. A source without CF_TEXT gives NULL and is recorded as "<null>".
        HGLOBAL hText = pDataObject->GetGlobalData(CF_TEXT);
        calls.push_back(Call{what, pWnd, point, keyState, effect, TextOf(hText), pDataObject->IsDataAvailable(kNotesFormat) != FALSE});
        if (hText != NULL)
            ::GlobalFree(hText);
    }
};

// The drop target OLE keeps for hWnd: the window property under which it is registered.
IDropTarget* RegisteredDropTarget(HWND hWnd)
{
    // The property holds a plain pointer and no reference is added, so callers must not release
    // it. It is NULL for a window that has no registration.
    return static_cast<IDropTarget*>(::GetPropA(hWnd, "OleDropTargetInterface"));
}

// ---- COleDropTarget ---------------------------------------------------------------------------

TEST_F(OleDragDrop, DropTargetRegistersWithItsWindowUntilRevoked)
{
    CWnd wnd;
    CreateWindowAt100x200(wnd);
    COleDropTarget target;
    // GetInterface adds no reference: the count is still 0 a few lines below, and nothing has to
    // be released.
    IUnknown* ours = target.GetInterface(&IID_IDropTarget);
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(target.GetInterface(&IID_IUnknown), ours);
    EXPECT_EQ(target.GetInterface(&IID_IDataObject), nullptr);
    EXPECT_EQ(RefCount(ours), 0u);

    EXPECT_FALSE(target.Register(NULL));
    ASSERT_TRUE(target.Register(&wnd));
    EXPECT_EQ(target.GetRegisteredWindow(), wnd.m_hWnd);
    EXPECT_EQ(static_cast<IUnknown*>(RegisteredDropTarget(wnd.m_hWnd)), ours);
    // The comparison can only be with 0, since how many references OLE takes is its own affair.
    EXPECT_GT(RefCount(ours), 0u) << "OLE holds the registered target";

    COleDropTarget second;
    EXPECT_FALSE(second.Register(&wnd)) << "a window has one drop target";
    // A failed Register must not remember the window. OLE revokes by window handle alone, so a
    // later Revoke on second could otherwise end the registration of target.
    EXPECT_EQ(second.GetRegisteredWindow(), nullptr);

    target.Revoke();
    EXPECT_EQ(target.GetRegisteredWindow(), nullptr);
    EXPECT_EQ(RegisteredDropTarget(wnd.m_hWnd), nullptr);
    EXPECT_EQ(RefCount(ours), 0u) << "OLE let go of the target";
    target.Revoke(); // twice is harmless

    ASSERT_TRUE(second.Register(&wnd)) << "the window is free again";
    second.Revoke();
}

TEST(OleDragDropWithoutOle, RegisterFailsWhereOleIsNotInitialized)
{
    // Entering the multithreaded apartment afresh proves that nothing initialized OLE here.
    const HRESULT probe = ::CoInitializeEx(NULL, COINIT_MULTITHREADED);
    // S_FALSE is a success too and adds to the thread's count, so both codes are balanced here.
    // After a fresh S_OK this leaves the thread without COM again, as the test needs.
    if (SUCCEEDED(probe))
        ::CoUninitialize();
    // S_FALSE means that the thread was already in the multithreaded apartment, and a failure that
    // it is in a different one. Register might then succeed for reasons outside this test.
    if (probe != S_OK)
        GTEST_SKIP() << "COM is in use on this thread";
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "no OLE here", WS_POPUP, 0, 0, 50, 50, NULL, NULL));
    COleDropTarget target;
    EXPECT_FALSE(target.Register(&wnd));
    EXPECT_EQ(target.GetRegisteredWindow(), nullptr);
    EXPECT_EQ(RegisteredDropTarget(wnd.m_hWnd), nullptr);
}

TEST_F(OleDragDrop, DestroyingTheWindowEndsTheRegistration)
{
    // Declared outside the block so that it outlives the window and can be asked about its
    // registration afterwards.
    COleDropTarget target;
    {
        CWnd wnd;
        CreateWindowAt100x200(wnd);
        ASSERT_TRUE(target.Register(&wnd));
        // Nobody calls Revoke here: destroying the window has to end the registration by itself.
        wnd.DestroyWindow();
    }
    EXPECT_EQ(target.GetRegisteredWindow(), nullptr);
    EXPECT_EQ(RefCount(target.GetInterface(&IID_IDropTarget)), 0u) << "OLE would hold the target after its window";
}

TEST_F(OleDragDrop, DragEnterOverAndDropReachTheTargetWithDataPointAndEffect)
{
    CWnd wnd;
    CreateWindowAt100x200(wnd);
    CRecordingDropTarget target;
    ASSERT_TRUE(target.Register(&wnd));
    IDropTarget* oleTarget = RegisteredDropTarget(wnd.m_hWnd);
    ASSERT_NE(oleTarget, nullptr);
    // Offers both formats, so every recorded callback should show the text and find the notes.
    TestDataObject data({{CF_TEXT, "dragged text"}, {kNotesFormat, "notes"}});

    // The effect goes in as what the source allows and comes out as what the target chose, so it
    // has to be set again before each call.
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // Screen (150, 260) less the window's origin (100, 200) is client (50, 60), the first expected
    // point. Without Ctrl the target answers with wanted, a move.
    ASSERT_EQ(oleTarget->DragEnter(&data, MK_LBUTTON, POINTL{150, 260}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
    EXPECT_GT(data.refs, 1) << "the target keeps the data for DragOver";

    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // The same target now answers copy because Ctrl is among the keys, so the effect is asked for
    // anew on every move.
    ASSERT_EQ(oleTarget->DragOver(MK_LBUTTON | MK_CONTROL, POINTL{170, 290}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));

    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // The keys are 0 because the button has been released. With Ctrl up as well the answer goes
    // back to move, although the previous DragOver had said copy.
    ASSERT_EQ(oleTarget->Drop(&data, 0, POINTL{180, 300}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_MOVE));
    EXPECT_EQ(data.refs, 1) << "the target let go of the data";

    // The drop is judged by OnDragOver at the final position, then taken by OnDrop.
    ASSERT_EQ(target.Sequence(), (std::vector<std::string>{"enter", "over", "over", "drop"}));
    // The last two are equal because one Drop call at (180, 300) leads to both the second "over"
    // and the "drop".
    const CPoint expectedPoints[] = {CPoint(50, 60), CPoint(70, 90), CPoint(80, 100), CPoint(80, 100)};
    // The final 0 is what the recorder stores for a drop; the 0 before it is the key state passed
    // to Drop.
    const DWORD expectedKeys[] = {MK_LBUTTON, MK_LBUTTON | MK_CONTROL, 0, 0};
    for (size_t i = 0; i < target.calls.size(); ++i) {
        SCOPED_TRACE(target.calls[i].what + " #" + std::to_string(i));
        EXPECT_EQ(target.calls[i].pWnd, &wnd);
        EXPECT_EQ(target.calls[i].point, expectedPoints[i]);
        EXPECT_EQ(target.calls[i].keyState, expectedKeys[i]);
        EXPECT_EQ(target.calls[i].text, "dragged text");
        EXPECT_TRUE(target.calls[i].notesAvailable);
    }
    // OnDrop is told the effect chosen by the OnDragOver that preceded it within the same Drop
    // call.
    EXPECT_EQ(target.calls[3].effect, static_cast<DROPEFFECT>(DROPEFFECT_MOVE));
}

TEST_F(OleDragDrop, LeavingCallsOnDragLeaveAndLetsTheDataGo)
{
    CWnd wnd;
    CreateWindowAt100x200(wnd);
    CRecordingDropTarget target;
    ASSERT_TRUE(target.Register(&wnd));
    IDropTarget* oleTarget = RegisteredDropTarget(wnd.m_hWnd);
    ASSERT_NE(oleTarget, nullptr);
    // Only text is offered, so the notes must be reported as unavailable below.
    TestDataObject data({{CF_TEXT, "passing by"}});

    DWORD effect = DROPEFFECT_COPY;
    ASSERT_EQ(oleTarget->DragEnter(&data, MK_LBUTTON, POINTL{110, 210}, &effect), S_OK);
    ASSERT_EQ(oleTarget->DragLeave(), S_OK);
    EXPECT_EQ(target.Sequence(), (std::vector<std::string>{"enter", "leave"}));
    EXPECT_EQ(target.calls[1].pWnd, &wnd);
    EXPECT_FALSE(target.calls[0].notesAvailable);
    // The reference taken at DragEnter for later DragOver calls is given back on leaving, as no
    // Drop will follow to do it.
    EXPECT_EQ(data.refs, 1);

    // Without a drag in progress DragOver offers nothing.
    effect = DROPEFFECT_COPY;
    ASSERT_EQ(oleTarget->DragOver(MK_LBUTTON, POINTL{110, 210}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
}

TEST_F(OleDragDrop, TargetEffectsAreLimitedToWhatTheSourceAllows)
{
    CWnd wnd;
    CreateWindowAt100x200(wnd);
    CRecordingDropTarget target;
    ASSERT_TRUE(target.Register(&wnd));
    IDropTarget* oleTarget = RegisteredDropTarget(wnd.m_hWnd);
    ASSERT_NE(oleTarget, nullptr);
    TestDataObject data({{CF_TEXT, "x"}});

    // wanted is the target's answer, allowed the source's mask passed in, and reported the effect
    // that must come back out.
    struct Case
    {
        DROPEFFECT wanted;
        DWORD allowed;
        DWORD reported;
    };
    // A wanted move falls back to copy when only copy is allowed, but a link has no such
    // substitute and turns into none. DROPEFFECT_SCROLL is a flag beside the effect, so it
    // survives although the source's mask does not contain it.
    const Case cases[] = {
        {DROPEFFECT_MOVE, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
        {DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_COPY}, // a move becomes a copy
        {DROPEFFECT_MOVE, DROPEFFECT_LINK, DROPEFFECT_NONE},
        {DROPEFFECT_LINK, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_NONE},
        {DROPEFFECT_COPY | DROPEFFECT_SCROLL, DROPEFFECT_COPY, DROPEFFECT_COPY | DROPEFFECT_SCROLL},
        {DROPEFFECT_NONE, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("wanted " + std::to_string(c.wanted) + " allowed " + std::to_string(c.allowed));
        // Changed between drags on a single registered target; the DragLeave that ends each round
        // lets the next DragEnter start afresh.
        target.wanted = c.wanted;
        DWORD effect = c.allowed;
        ASSERT_EQ(oleTarget->DragEnter(&data, MK_LBUTTON, POINTL{150, 250}, &effect), S_OK);
        EXPECT_EQ(effect, c.reported);
        // Restores the mask, since DragEnter has overwritten it with the reported effect;
        // otherwise DragOver would be tested against a narrower one.
        effect = c.allowed;
        ASSERT_EQ(oleTarget->DragOver(MK_LBUTTON, POINTL{151, 251}, &effect), S_OK);
        EXPECT_EQ(effect, c.reported);
        ASSERT_EQ(oleTarget->DragLeave(), S_OK);
    }
}

TEST_F(OleDragDrop, ARefusedDropReportsNoEffect)
{
    CWnd wnd;
    CreateWindowAt100x200(wnd);
    CRecordingDropTarget target;
    ASSERT_TRUE(target.Register(&wnd));
    IDropTarget* oleTarget = RegisteredDropTarget(wnd.m_hWnd);
    ASSERT_NE(oleTarget, nullptr);
    TestDataObject data({{CF_TEXT, "unwanted"}});

    // OnDrop says no.
    target.acceptDrop = FALSE;
    DWORD effect = DROPEFFECT_MOVE;
    ASSERT_EQ(oleTarget->DragEnter(&data, MK_LBUTTON, POINTL{120, 220}, &effect), S_OK);
    effect = DROPEFFECT_MOVE;
    // The target wanted a move and the source allowed it, so OnDrop is reached; its FALSE alone
    // turns the result into none.
    ASSERT_EQ(oleTarget->Drop(&data, 0, POINTL{120, 220}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(target.Sequence(), (std::vector<std::string>{"enter", "over", "drop"}));

    // Nothing the source allows is wanted here: the drop is a leave and OnDrop is not asked.
    target.calls.clear();
    target.acceptDrop = TRUE;
    // The target still wants a move, and with only link allowed that narrows to none, as in the
    // table of the previous test.
    effect = DROPEFFECT_LINK;
    ASSERT_EQ(oleTarget->DragEnter(&data, MK_LBUTTON, POINTL{120, 220}, &effect), S_OK);
    effect = DROPEFFECT_LINK;
    ASSERT_EQ(oleTarget->Drop(&data, 0, POINTL{120, 220}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(target.Sequence(), (std::vector<std::string>{"enter", "over", "leave"}));
    EXPECT_EQ(data.refs, 1);
}

TEST_F(OleDragDrop, OnDropExDecidesInsteadOfOnDrop)
{
    class CLinkingTarget : public CRecordingDropTarget
    {
    public:
        // What OnDropEx was handed: the effect already settled by OnDragOver, and the full set the
        // source allows.
        DROPEFFECT defaultSeen = 0, listSeen = 0;
        // Does not record itself, so Sequence would show a "drop" only if OnDrop were called as
        // well. The returned link differs from the default move, which shows whose answer is
        // reported.
        DROPEFFECT OnDropEx(CWnd*, COleDataObject*, DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint) override
        {
            defaultSeen = dropDefault;
            listSeen = dropList;
            return DROPEFFECT_LINK;
        }
    };
    CWnd wnd;
    CreateWindowAt100x200(wnd);
    CLinkingTarget target;
    ASSERT_TRUE(target.Register(&wnd));
    IDropTarget* oleTarget = RegisteredDropTarget(wnd.m_hWnd);
    ASSERT_NE(oleTarget, nullptr);
    TestDataObject data({{CF_TEXT, "linked"}});

    const DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    DWORD effect = allowed;
    ASSERT_EQ(oleTarget->DragEnter(&data, MK_LBUTTON, POINTL{120, 220}, &effect), S_OK);
    effect = allowed;
    ASSERT_EQ(oleTarget->Drop(&data, 0, POINTL{120, 220}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_LINK));
    EXPECT_EQ(target.defaultSeen, static_cast<DROPEFFECT>(DROPEFFECT_MOVE));
    EXPECT_EQ(target.listSeen, allowed);
    EXPECT_EQ(target.Sequence(), (std::vector<std::string>{"enter", "over"})) << "OnDrop is not called";
}

TEST_F(OleDragDrop, PlainDropTargetTakesNothing)
{
    CWnd wnd;
    CreateWindowAt100x200(wnd);
    // The base class without overrides: its own handlers answer none, so a derived class must
    // override them to accept anything.
    COleDropTarget target;
    ASSERT_TRUE(target.Register(&wnd));
    IDropTarget* oleTarget = RegisteredDropTarget(wnd.m_hWnd);
    ASSERT_NE(oleTarget, nullptr);
    TestDataObject data({{CF_TEXT, "ignored"}});
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(oleTarget->DragEnter(&data, MK_LBUTTON, POINTL{120, 220}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(oleTarget->Drop(&data, 0, POINTL{120, 220}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(data.refs, 1);
}

// ---- COleDataObject ---------------------------------------------------------------------------

TEST_F(OleDragDrop, DataObjectReadsFormatsTheSourceOffers)
{
    TestDataObject data({{CF_TEXT, "first"}, {kNotesFormat, "second"}});
    COleDataObject dataObject;
    EXPECT_FALSE(dataObject.IsDataAvailable(CF_TEXT)) << "nothing attached";
    EXPECT_EQ(dataObject.GetGlobalData(CF_TEXT), nullptr);
    // FALSE means that no reference is handed over, so the wrapper will not release the object and
    // its count stays with the test.
    dataObject.Attach(&data, FALSE);
    EXPECT_EQ(dataObject.GetIDataObject(), &data);

    EXPECT_TRUE(dataObject.IsDataAvailable(CF_TEXT));
    EXPECT_TRUE(dataObject.IsDataAvailable(kNotesFormat));
    EXPECT_FALSE(dataObject.IsDataAvailable(CF_BITMAP));
    // Same clipboard format but the icon aspect, which the source's Find refuses, so the extra
    // FORMATETC has to reach the source.
    FORMATETC iconAspect = {0, NULL, DVASPECT_ICON, -1, TYMED_HGLOBAL};
    EXPECT_FALSE(dataObject.IsDataAvailable(CF_TEXT, &iconAspect));

    // The caller owns each block returned and frees it; two calls give two handles that can be
    // freed separately.
    HGLOBAL first = dataObject.GetGlobalData(CF_TEXT);
    HGLOBAL again = dataObject.GetGlobalData(CF_TEXT);
    EXPECT_EQ(TextOf(first), "first");
    EXPECT_NE(first, again) << "each call hands out memory of its own";
    ::GlobalFree(first);
    ::GlobalFree(again);
    HGLOBAL second = dataObject.GetGlobalData(kNotesFormat);
    EXPECT_EQ(TextOf(second), "second");
    ::GlobalFree(second);
    EXPECT_EQ(dataObject.GetGlobalData(CF_BITMAP), nullptr);

    // Unlike GetGlobalData, GetData passes on the whole medium, which is given back with
    // ReleaseStgMedium so that either kind of ownership is handled.
    STGMEDIUM medium;
    ASSERT_TRUE(dataObject.GetData(kNotesFormat, &medium));
    EXPECT_EQ(medium.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
    EXPECT_EQ(TextOf(medium.hGlobal), "second");
    ::ReleaseStgMedium(&medium);
    EXPECT_FALSE(dataObject.GetData(CF_BITMAP, &medium));

    std::vector<CLIPFORMAT> listed;
    // Starts the listing that GetNextFormat then walks until it returns FALSE; the formats come in
    // the order in which the source lists them.
    dataObject.BeginEnumFormats();
    FORMATETC format;
    while (dataObject.GetNextFormat(&format))
        listed.push_back(format.cfFormat);
    EXPECT_EQ(listed, (std::vector<CLIPFORMAT>{CF_TEXT, kNotesFormat}));
    EXPECT_EQ(data.refs, 1) << "the enumeration holds no reference to the source";
}

TEST_F(OleDragDrop, GlobalDataLentByTheSourceIsCopied)
{
    TestDataObject data({{CF_TEXT, "lent"}}, /*lend=*/true);
    COleDataObject dataObject;
    dataObject.Attach(&data, FALSE);
    // The source sets pUnkForRelease on what it lends, so the block is not the receiver's to pass
    // on. It has to be copied and the medium released, taking the count from 1 to 2 and back to 1.
    HGLOBAL copy = dataObject.GetGlobalData(CF_TEXT);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, data.Lent()) << "the source keeps what it lends";
    EXPECT_EQ(TextOf(copy), "lent");
    EXPECT_EQ(data.refs, 1) << "the lent medium was given back";
    ::GlobalFree(copy);
}

TEST_F(OleDragDrop, DataObjectReleasesOnlyWhatItWasGiven)
{
    TestDataObject first({{CF_TEXT, "a"}});
    TestDataObject second({{CF_TEXT, "b"}});
    {
        COleDataObject dataObject;
        // Attach releases automatically by default, so the object is given a reference to consume:
        // first goes to 2 here and back to 1 when second replaces it.
        first.AddRef();
        dataObject.Attach(&first); // takes over that reference
        second.AddRef();
        dataObject.Attach(&second); // releases the first
        EXPECT_EQ(first.refs, 1);
        EXPECT_EQ(second.refs, 2);
        // Detach hands the held reference to the caller without releasing it, so second stays at 2
        // and the test now has to account for the extra one.
        EXPECT_EQ(dataObject.Detach(), &second);
        EXPECT_EQ(second.refs, 2) << "Detach gives the reference back";
        EXPECT_EQ(dataObject.GetIDataObject(), nullptr);
        // Passes that same reference back in; the end of the block releases it and second returns
        // to 1.
        dataObject.Attach(&second, TRUE); // the destructor releases it
        first.AddRef();
        COleDataObject borrowed;
        borrowed.Attach(&first, FALSE);
        borrowed.Release();
        EXPECT_EQ(first.refs, 2) << "not released: it was attached without auto-release";
        // Balances the AddRef above by hand, since borrowed was never entitled to release it.
        first.Release();
    }
    EXPECT_EQ(second.refs, 1);
}

// ---- COleDataSource ---------------------------------------------------------------------------

TEST_F(OleDragDrop, DataSourceOffersItsCachedFormatsThroughIDataObject)
{
    COleDataSource source;
    // The source takes over each block handed to it, so the test frees none of them, not even the
    // one replaced two lines below.
    source.CacheGlobalData(CF_TEXT, GlobalText("old text"));
    source.CacheGlobalData(kNotesFormat, GlobalText("notes"));
    source.CacheGlobalData(CF_TEXT, GlobalText("text")); // replaces the first
    auto* dataObject = static_cast<IDataObject*>(source.GetInterface(&IID_IDataObject));
    ASSERT_NE(dataObject, nullptr);
    EXPECT_EQ(source.GetInterface(&IID_IUnknown), dataObject);
    EXPECT_EQ(source.GetInterface(&IID_IDropTarget), nullptr);

    struct Query
    {
        const char* what;
        FORMATETC format;
        HRESULT expected;
    };
    // The failing rows for text each change a single field of the first one, so each error code
    // can be tied to the field that caused it. The second row asks for two media and succeeds
    // because one of them is cached.
    const Query queries[] = {
        {"text", {CF_TEXT, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, S_OK},
        {"notes in any medium", {kNotesFormat, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_ISTREAM}, S_OK},
        {"text as a stream", {CF_TEXT, NULL, DVASPECT_CONTENT, -1, TYMED_ISTREAM}, DV_E_TYMED},
        {"text as an icon", {CF_TEXT, NULL, DVASPECT_ICON, -1, TYMED_HGLOBAL}, DV_E_DVASPECT},
        {"one page of text", {CF_TEXT, NULL, DVASPECT_CONTENT, 2, TYMED_HGLOBAL}, DV_E_LINDEX},
        {"a bitmap", {CF_BITMAP, NULL, DVASPECT_CONTENT, -1, TYMED_GDI}, DV_E_FORMATETC},
    };
    for (const Query& query : queries) {
        SCOPED_TRACE(query.what);
        FORMATETC format = query.format;
        EXPECT_EQ(dataObject->QueryGetData(&format), query.expected);
        // Zeroed for every query and released only after a success, as a failed GetData gives the
        // caller nothing to free.
        STGMEDIUM medium{};
        const HRESULT hr = dataObject->GetData(&format, &medium);
        EXPECT_EQ(hr, query.expected);
        if (SUCCEEDED(hr)) {
            EXPECT_EQ(medium.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
            EXPECT_EQ(medium.pUnkForRelease, nullptr) << "the receiver owns its copy";
            EXPECT_EQ(TextOf(medium.hGlobal), format.cfFormat == CF_TEXT ? "text" : "notes");
            ::ReleaseStgMedium(&medium);
        }
    }

    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(dataObject->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    // Room for four although two are expected, so a duplicate entry left over from the replaced
    // text would show up in the count.
    FORMATETC listed[4];
    ULONG count = 0;
    formats->Next(4, listed, &count);
    formats->Release();
    ASSERT_EQ(count, 2u);
    // Caching CF_TEXT a second time replaced its data but kept its place in front of the notes.
    EXPECT_EQ(listed[0].cfFormat, CF_TEXT) << "in the order first cached";
    EXPECT_EQ(listed[1].cfFormat, kNotesFormat);
    EXPECT_EQ(dataObject->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);

    // The receiving side reads the same through COleDataObject.
    {
        COleDataObject received;
        // received releases what it is attached to, so it needs a reference of its own: the count
        // goes from 0 to 1 and back to 0 when the block ends.
        dataObject->AddRef();
        received.Attach(dataObject);
        HGLOBAL text = received.GetGlobalData(CF_TEXT);
        EXPECT_EQ(TextOf(text), "text");
        ::GlobalFree(text);
    }
    EXPECT_EQ(RefCount(dataObject), 0u) << "no reference left behind";

    // Drops the cached data but leaves the source and its interface usable; a query now fails as
    // for a format that was never cached.
    source.Empty();
    FORMATETC text = {CF_TEXT, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(dataObject->QueryGetData(&text), DV_E_FORMATETC);
}

TEST_F(OleDragDrop, DataSourceGivesEachReceiverItsOwnStream)
{
    COleDataSource source;
    IStream* stream = nullptr;
    // TRUE ties the memory to the stream, which frees it at its last Release.
    ASSERT_EQ(::CreateStreamOnHGlobal(NULL, TRUE, &stream), S_OK);
    const char payload[] = "stream data";
    // Writing leaves the position at byte 12, after the 11 characters and the terminator. Handed
    // out as it stands, the stream would read nothing, so the receivers' copies have to start at
    // the beginning.
    ASSERT_EQ(stream->Write(payload, sizeof payload, nullptr), S_OK); // left at its end
    STGMEDIUM cached{};
    cached.tymed = TYMED_ISTREAM;
    cached.pstm = stream; // the source owns this reference now
    // From here on the stream belongs to the source and the test must not release it.
    source.CacheData(kNotesFormat, &cached);
    auto* dataObject = static_cast<IDataObject*>(source.GetInterface(&IID_IDataObject));

    FORMATETC format = {kNotesFormat, NULL, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    STGMEDIUM first{}, second{};
    ASSERT_EQ(dataObject->GetData(&format, &first), S_OK);
    ASSERT_EQ(dataObject->GetData(&format, &second), S_OK);
    ASSERT_EQ(first.tymed, static_cast<DWORD>(TYMED_ISTREAM));
    // Separate streams have separate positions. If both receivers shared one, the first Read would
    // move it to the end and the second would find no data.
    EXPECT_NE(first.pstm, second.pstm);
    EXPECT_EQ(first.pUnkForRelease, nullptr);
    for (STGMEDIUM* medium : {&first, &second}) {
        char read[sizeof payload] = {};
        ULONG count = 0;
        EXPECT_EQ(medium->pstm->Read(read, sizeof read, &count), S_OK);
        EXPECT_EQ(count, sizeof payload);
        EXPECT_STREQ(read, payload);
        ::ReleaseStgMedium(medium);
    }
    EXPECT_EQ(RefCount(dataObject), 0u);

    // And the cached stream itself is still there for the next receiver.
    STGMEDIUM third{};
    // Asked for after the first two copies were released: that must not have touched the cached
    // stream, whose size is still the 12 bytes written.
    ASSERT_EQ(dataObject->GetData(&format, &third), S_OK);
    STATSTG stat{};
    EXPECT_EQ(third.pstm->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, sizeof payload);
    ::ReleaseStgMedium(&third);
}

TEST_F(OleDragDrop, DataSourceLendsOtherMediaThroughItself)
{
    COleDataSource source;
    HBITMAP bitmap = ::CreateBitmap(2, 2, 1, 1, NULL);
    ASSERT_NE(bitmap, nullptr);
    STGMEDIUM cached{};
    cached.tymed = TYMED_GDI;
    cached.hBitmap = bitmap;
    // Hands the bitmap over to the source, so the test does not delete it.
    source.CacheData(CF_BITMAP, &cached);
    auto* dataObject = static_cast<IDataObject*>(source.GetInterface(&IID_IDataObject));

    FORMATETC format = {CF_BITMAP, NULL, DVASPECT_CONTENT, -1, TYMED_GDI};
    STGMEDIUM medium{};
    ASSERT_EQ(dataObject->GetData(&format, &medium), S_OK);
    // The very same handle is lent, not a copy. pUnkForRelease names the source, so
    // ReleaseStgMedium drops one reference, from 1 to 0, and does not delete the bitmap.
    EXPECT_EQ(medium.hBitmap, bitmap);
    EXPECT_EQ(medium.pUnkForRelease, static_cast<IUnknown*>(dataObject));
    EXPECT_EQ(RefCount(dataObject), 1u);
    ::ReleaseStgMedium(&medium);
    EXPECT_EQ(RefCount(dataObject), 0u);
    BITMAP info{};
    // GetObject works only on a live handle, so filling the structure shows that releasing the
    // medium did not delete the bitmap.
    EXPECT_EQ(::GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info)) << "the bitmap is still the source's";
    EXPECT_EQ(info.bmWidth, 2);
}

// ---- COleDropSource ---------------------------------------------------------------------------

TEST_F(OleDragDrop, DropSourceGoesOnDropsOrCancelsByKeys)
{
    COleDropSource source;
    struct Case
    {
        BOOL escape;
        DWORD keys;
        SCODE expected;
    };
    // The left button is the dragging one here: while it is held the drag goes on, and once it is
    // up the data is dropped, whatever Ctrl does. Escape cancels even with the button down, and so
    // does pressing a second mouse button.
    const Case cases[] = {
        {FALSE, MK_LBUTTON, S_OK},
        {FALSE, MK_LBUTTON | MK_CONTROL, S_OK},
        {FALSE, 0, DRAGDROP_S_DROP},
        {FALSE, MK_CONTROL, DRAGDROP_S_DROP},
        {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {FALSE, MK_LBUTTON | MK_RBUTTON, DRAGDROP_S_CANCEL},
    };
    auto* oleSource = static_cast<IDropSource*>(source.GetInterface(&IID_IDropSource));
    ASSERT_NE(oleSource, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE("escape " + std::to_string(c.escape) + " keys " + std::to_string(c.keys));
        // Asked both directly and through the COM interface below, which must pass the question on
        // to the C++ method and return its answer unchanged.
        EXPECT_EQ(source.QueryContinueDrag(c.escape, c.keys), c.expected);
        EXPECT_EQ(oleSource->QueryContinueDrag(c.escape, c.keys), c.expected);
    }
    EXPECT_EQ(oleSource->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
}

TEST_F(OleDragDrop, DragBeginsOnlyOnceTheCursorLeavesTheStartRectangle)
{
    CWnd wnd;
    CreateWindowAt100x200(wnd);
    // One message to queue for the window. Its coordinates are relative to the client area, while
    // the start rectangle is in screen coordinates.
    struct Input
    {
        UINT message;
        WPARAM wParam;
        int x, y; // client coordinates
    };
    struct Case
    {
        const char* what;
        std::vector<Input> inputs;
        BOOL expected;
    };
    // The start rectangle is screen (140, 240)-(160, 260): client (40, 40)-(60, 60).
    const Case cases[] = {
        {"moved out", {{WM_MOUSEMOVE, MK_LBUTTON, 45, 45}, {WM_MOUSEMOVE, MK_LBUTTON, 75, 45}}, TRUE},
        {"released inside", {{WM_MOUSEMOVE, MK_LBUTTON, 45, 45}, {WM_LBUTTONUP, 0, 45, 45}}, FALSE},
        {"escape", {{WM_KEYDOWN, VK_ESCAPE, 0, 0}}, FALSE},
        {"other button", {{WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 50, 50}}, FALSE},
    };
    // "moved out" starts at screen (145, 245), inside the rectangle, and goes on to (175, 245),
    // past its right edge at 160. The other cases never leave it and end the wait by other means.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COleDropSource source;
        source.m_rectStartDrag.SetRect(140, 240, 160, 260);
        // Queued beforehand because OnBeginDrag does its waiting on this same thread, so nothing
        // here could post while it runs.
        for (const Input& input : c.inputs)
            wnd.PostMessage(input.message, input.wParam, MAKELPARAM(input.x, input.y));
        EXPECT_EQ(source.OnBeginDrag(&wnd), c.expected);
        EXPECT_EQ(source.m_bDragStarted, c.expected);
        EXPECT_NE(::GetCapture(), wnd.m_hWnd) << "the capture is given back";
        // An empty queue for the window also keeps the input of one case from reaching the next.
        MSG left;
        EXPECT_FALSE(::PeekMessageA(&left, wnd.m_hWnd, 0, 0, PM_REMOVE)) << "the wait took the input it was given";
    }

    // Standing still long enough begins the drag too.
    const UINT delay = COleDropSource::nDragDelay;
    // One millisecond. No input is queued this time, so only the delay can start the drag.
    COleDropSource::nDragDelay = 1;
    COleDropSource patient;
    patient.m_rectStartDrag.SetRect(140, 240, 160, 260);
    EXPECT_TRUE(patient.OnBeginDrag(&wnd));
    COleDropSource::nDragDelay = delay;
}

// A drop source whose drag ends on its first question, the way the test decides.
class CScriptedDropSource : public COleDropSource
{
public:
    // What OnBeginDrag returns. Overriding it skips the wait for mouse movement, so DoDragDrop can
    // go straight to OLE's loop or, with FALSE, give up before it.
    BOOL beginDrag = TRUE;
    // Returned for every question whatever the keys are, so the drag ends without a real mouse
    // button.
    SCODE answer = DRAGDROP_S_CANCEL;
    // Counts the calls to QueryContinueDrag, which shows whether OLE's loop ran at all.
    int questions = 0;

    BOOL OnBeginDrag(CWnd*) override { return beginDrag; }
    SCODE QueryContinueDrag(BOOL, DWORD) override
    {
        ++questions;
        return answer;
    }
};

TEST_F(OleDragDrop, DoDragDropReturnsNoEffectWhenTheDragNeverBegins)
{
    COleDataSource source;
    source.CacheGlobalData(CF_TEXT, GlobalText("going nowhere"));
    CScriptedDropSource dropSource;
    dropSource.beginDrag = FALSE;
    // The source allows copy, so the none returned here comes from the refused start and not from
    // a narrowed effect.
    EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY, NULL, &dropSource), static_cast<DROPEFFECT>(DROPEFFECT_NONE));
    EXPECT_EQ(dropSource.questions, 0) << "OLE's drag loop did not run";
}

TEST_F(OleDragDrop, DoDragDropReturnsNoEffectWhenCancelled)
{
    COleDataSource source;
    source.CacheGlobalData(CF_TEXT, GlobalText("cancelled"));
    CScriptedDropSource dropSource;
    dropSource.answer = DRAGDROP_S_CANCEL;
    EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, NULL, &dropSource),
              static_cast<DROPEFFECT>(DROPEFFECT_NONE));
    // At least one, because how often the loop asks is up to OLE.
    EXPECT_GE(dropSource.questions, 1) << "OLE's drag loop asked the source";
    // Both objects are on the stack, so a reference still held by OLE would point at dead objects
    // once the test returns.
    EXPECT_EQ(RefCount(source.GetInterface(&IID_IDataObject)), 0u);
    EXPECT_EQ(RefCount(dropSource.GetInterface(&IID_IDropSource)), 0u);
}

// The whole way through OLE: the cursor over a shown window whose drop target takes the
// data, and a source that drops at once.
TEST_F(OleDragDrop, DoDragDropDeliversTheDataToTheTargetUnderTheCursor)
{
    CWnd wnd;
    // Visible and topmost, because OLE looks for the target window under the cursor and another
    // window in front would receive the drag instead.
    ASSERT_TRUE(wnd.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), "drop here", WS_POPUP | WS_VISIBLE, 100, 200, 300,
                             200, NULL, NULL));
    wnd.UpdateWindow();
    CRecordingDropTarget target;
    target.wanted = DROPEFFECT_COPY;
    ASSERT_TRUE(target.Register(&wnd));
    // Screen (250, 300) lies inside the 300 by 200 window placed at (100, 200) and is client (150,
    // 100), the point expected for the drop.
    ASSERT_TRUE(::SetCursorPos(250, 300));
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    // Checked before the drag so that a cursor that did not move or a covered window fails here
    // and not as a puzzling missing drop.
    ASSERT_EQ(::WindowFromPoint(cursor), wnd.m_hWnd);

    COleDataSource source;
    source.CacheGlobalData(CF_TEXT, GlobalText("delivered"));
    source.CacheGlobalData(kNotesFormat, GlobalText("with notes"));
    CScriptedDropSource dropSource;
    // The first question is answered with a drop, so the data is delivered wherever the cursor
    // stands at that moment.
    dropSource.answer = DRAGDROP_S_DROP;
    EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, NULL, &dropSource),
              static_cast<DROPEFFECT>(DROPEFFECT_COPY));

    // Only the first and last callbacks are compared, since the number of "over" calls in between
    // depends on OLE's loop.
    const std::vector<std::string> sequence = target.Sequence();
    ASSERT_FALSE(sequence.empty());
    EXPECT_EQ(sequence.front(), "enter");
    EXPECT_EQ(sequence.back(), "drop");
    const CRecordingDropTarget::Call& drop = target.calls.back();
    EXPECT_EQ(drop.pWnd, &wnd);
    EXPECT_EQ(drop.point, CPoint(150, 100));
    // The source allowed copy and move; copy was the target's choice, and it is both passed to
    // OnDrop and returned by DoDragDrop.
    EXPECT_EQ(drop.effect, static_cast<DROPEFFECT>(DROPEFFECT_COPY));
    EXPECT_EQ(drop.text, "delivered");
    EXPECT_TRUE(drop.notesAvailable);
    // Ends the registration while both the window and the target still exist.
    target.Revoke();
}

} // namespace
