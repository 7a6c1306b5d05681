// The recorded-file source on stream files made by the tests' own maker: opening and its
// texts, the stored and the built index (its progress reported, and shown in the program's
// progress dialog), the stream length
// written back, the header packet, the requests answered locally, the record pump, and
// damaged files. The pump is driven by calling OnTimer, one call per tick, except where the
// window timer itself is under test.

#include "AllocationCounter.h"
#include "CIndexProgressDialog.h"
#include "CYRBFileSource.h"
#include "MessagePump.h"
#include "OwnWindows.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "TempFolder.h"
#include "YrbTestFile.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {
using namespace YrbTest;
using FileTestSupport::TempFolder;

// ---- the consumer ----------------------------------------------------------------------

struct Delivery
{
    int kind;
    Bytes bytes;
    // The value of Consumer::tick on arrival. The test counts it up itself, one for each OnTimer
    // call, so it says which call delivered the packet and not when.
    int tick;
};

// Takes every packet: keeps a copy and frees the block itself (it owns a data block when it
// returns non-zero).
class Consumer : public IStreamConsumer
{
public:
    // The source's consumer: each message goes to Callback, told whether it may keep the
    // block (a non-zero result: Callback took it).
    BOOL OnBorrowedPacket(BYTE* pPacket, int nLength, int nKind) override
    {
        // FALSE keeps Callback from freeing the block, which stays the source's.
        return Callback(pPacket, nLength, nKind, FALSE, this) != 0;
    }
    void OnOwnedPacket(StreamBlock block, int nKind) override
    {
        // A non-zero result means Callback has already deleted the block, so Release must take it
        // away from the StreamBlock, or it would be freed twice. After 0 the StreamBlock keeps it
        // and has to free it; ABlockTheConsumerRefusesIsFreed counts on that.
        if (Callback(block.Data(), block.Length(), nKind, TRUE, this) != 0)
            block.Release();
    }
    void OnLinkFault(LPCTSTR pszText) override { (void)pszText; }

    static int Callback(BYTE* pPacket, int nLength, int nKind, BOOL bMayKeep, void* pContext)
    {
        Consumer* self = static_cast<Consumer*>(pContext);
        // The bytes are copied first, because the block may be gone a few lines further down.
        self->deliveries.push_back(Delivery{nKind, Bytes(pPacket, pPacket + nLength), self->tick});
        // Taken once, so that freeing the block and the value returned agree even if afterPacket
        // changes the member.
        const int result = self->result;
        if (bMayKeep && result != 0)
            delete[] pPacket;
        // Runs last, when the packet is recorded and its block dealt with. The hook may therefore
        // count deliveries, this one included, or stop the source.
        if (self->afterPacket)
            self->afterPacket();
        return result;
    }

    // Leaves out the header block that Start delivers as a control packet, so index 0 is the first
    // record played.
    std::vector<Bytes> DataPackets() const
    {
        std::vector<Bytes> packets;
        for (const Delivery& d : deliveries)
            if (d.kind == SOURCE_PACKET_DATA)
                packets.push_back(d.bytes);
        return packets;
    }

    std::vector<Delivery> deliveries;
    int tick = 0;
    // What the consumer answers to each packet: 1 takes the block, 0 refuses it. Start passes this
    // value on as its own result.
    int result = 1;
    std::function<void()> afterPacket;
};

// The records of a file from a position on, as a reader that steps over tag records by
// their own length sees them (the expected deliveries).
std::vector<Bytes> RecordsFrom(const Bytes& file, size_t position, size_t end = SIZE_MAX)
{
    // Walks the file without help from the source under test, so it can serve as the expectation.
    // It is meant for whole records: a length of 0 or one past the end of the file is not caught
    // here, and damaged files are checked by their packet counts instead.
    std::vector<Bytes> records;
    while (position + 8 <= std::min(end, file.size()))
    {
        size_t length = file[position] | (file[position + 1] << 8);
        if (length == 0)
        {
            const std::uint32_t tag = GetU32(file, position);
            // A file header counts as its 8-byte head only, so a header block in the middle of a
            // file gives several records, just as the source delivers it.
            length = (tag == kFileHeaderTag || tag == kMarkerTag) ? 8 : GetU32(file, position + 4);
        }
        records.push_back(Bytes(file.begin() + position, file.begin() + position + length));
        position += length;
    }
    return records;
}

Bytes Slice(const Bytes& file, size_t offset)
{
    // There must be a whole record at the offset, since front() needs at least one element.
    return RecordsFrom(file, offset).front();
}

// ---- requests --------------------------------------------------------------------------

Bytes Request(std::uint32_t code, const Bytes& parameters)
{
    // Builds a 12-byte head of three words, high byte first: the code, 0 and the length of the
    // parameters. A pause request, with its one parameter byte, thus has 00 00 00 01 as its third
    // word, and the byte follows.
    Bytes out;
    for (std::uint32_t word : {code, 0u, static_cast<std::uint32_t>(parameters.size())})
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(word >> shift));
    Append(out, parameters);
    return out;
}

// The time goes in high byte first, so 400 becomes 00 00 01 90. The default of -1 adds no fifth
// byte, as in a seek request. In a play request that byte is 1 to play and 0 to stay idle; in a
// scan request it is 1 for forward and 0 for backward.
Bytes TimeParameters(std::uint32_t time, int byteParameter = -1)
{
    Bytes out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(time >> shift));
    if (byteParameter >= 0)
        out.push_back(static_cast<std::uint8_t>(byteParameter));
    return out;
}

BOOL Send(CYRBFileSource& source, const Bytes& request)
{
    return source.SendControl(request.data(), static_cast<int>(request.size()), 0);
}

BOOL SendStart(CYRBFileSource& source)
{
    return Send(source, Request(CYRBFileSource::REQUEST_START, Bytes()));
}

// The parameter byte says whether to run, so true resumes the pump and false holds it, the reverse
// of what the name suggests.
BOOL SendPause(CYRBFileSource& source, bool bRun)
{
    return Send(source, Request(CYRBFileSource::REQUEST_PAUSE, Bytes{static_cast<std::uint8_t>(bRun ? 1 : 0)}));
}

// ---- the progress dialog ---------------------------------------------------------------

// Watches the calling thread's sent messages for the progress dialog's PBM_SETPOS and looks
// the dialog up among this process's windows by its template's class and caption while it
// is up.
class ProgressWatch
{
public:
    // The hook procedure gets no context pointer, so the object is reached through s_active, and
    // there can be only one watch at a time. The hook covers this thread alone, which is enough
    // because the source indexes, and the dialog is updated, inside the test's own call of Open.
    ProgressWatch()
    {
        s_active = this;
        m_hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, &ProgressWatch::Hook, NULL, ::GetCurrentThreadId());
    }
    ~ProgressWatch()
    {
        ::UnhookWindowsHookEx(m_hHook);
        // Cleared after the hook is removed, so no late call can reach a destroyed object.
        s_active = nullptr;
    }

    std::vector<int> positions;
    bool foundByCaption = false; // the bar's dialog is found by its class and caption
    bool visible = false;        // and it was shown
    bool barInTemplate = false;  // the bar is control 1035 of class msctls_progress32
    HWND dialog = NULL;

private:
    static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        // For a WH_CALLWNDPROC hook lParam points to the message about to be handed to its window
        // procedure. It sees sent messages, not posted ones.
        const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (nCode == HC_ACTION && s_active != nullptr && message->message == PBM_SETPOS)
            s_active->Seen(message->hwnd, static_cast<int>(message->wParam));
        // The message is passed on in every case; a hook must do this for a negative nCode without
        // looking at the message.
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    }

    // Looks at the dialog while the message is on its way, because it is gone again when Open
    // returns. Each call overwrites the flags, so the tests see the state at the last position
    // reported.
    void Seen(HWND hBar, int nPosition)
    {
        positions.push_back(nPosition);
        char className[64] = {};
        ::GetClassNameA(hBar, className, sizeof(className));
        // Both the control's number and its class must fit, which shows that the bar comes from
        // the dialog template.
        barInTemplate =
            ::GetDlgCtrlID(hBar) == IDC_PROCESSING_PROGRESS && std::string(className) == "msctls_progress32";
        const HWND hFound = OwnWindows::Find("#32770", "Processing");
        // The window found must be the parent of the very bar that got the message. "#32770" is
        // the class Windows gives to dialogs, so another dialog with this caption could otherwise
        // be taken for it.
        foundByCaption = hFound != NULL && hFound == ::GetParent(hBar);
        visible = hFound != NULL && ::IsWindowVisible(hFound);
        dialog = hFound;
    }

    static ProgressWatch* s_active;
    HHOOK m_hHook;
};

ProgressWatch* ProgressWatch::s_active = nullptr;

// Writes down what the source reports: "begin", each percentage, "end".
class RecordedProgress : public IIndexProgress
{
public:
    void BeginIndexing() override { events.push_back("begin"); }
    void ShowPercent(int nPercent) override
    {
        // Each percentage leaves an entry in both lists: events keeps the order relative to begin
        // and end, percents the values.
        events.push_back("percent");
        percents.push_back(nPercent);
    }
    void EndIndexing() override { events.push_back("end"); }

    std::vector<std::string> events;
    std::vector<int> percents;
};

// ---- the fixture -----------------------------------------------------------------------

class FileSourceTest : public ::testing::Test
{
protected:
    // The progress dialog's template comes from the language resource library.
    TestSupport::ResourceLibrary m_resources;

    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        // A window without WS_VISIBLE, so nothing shows on the screen. The source needs a real
        // window: SetWindow refuses other handles, and the messages about a closed connection are
        // posted to it.
        m_hOwner =
            ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, ::GetModuleHandleA(NULL), NULL);
        ASSERT_NE(static_cast<HWND>(NULL), m_hOwner);
    }

    void TearDown() override { ::DestroyWindow(m_hOwner); }

    std::string Write(const std::string& name, const Bytes& bytes)
    {
        // EXPECT and not ASSERT, because googletest's fatal assertions can only stand in functions
        // that return void.
        EXPECT_TRUE(m_folder.WriteFile(name, std::string(bytes.begin(), bytes.end())));
        return m_folder.PathOf(name);
    }

    Bytes ReadBack(const std::string& name)
    {
        const std::string content = m_folder.ReadFile(name);
        return Bytes(content.begin(), content.end());
    }

    // SetWindow, Open; false when either fails.
    bool OpenSource(CYRBFileSource& source, const std::string& path)
    {
        // SetWindow has to come first: it drops an index the source already has, so after Open it
        // would undo the indexing. SeekWalksTheRecordsWithoutAnIndex makes use of just that.
        return source.SetWindow(m_hOwner, 0, 0, 0, 0) && source.Open(path.c_str(), NULL, NULL, NULL, 0, NULL);
    }

    // SetWindow, Open, Start (the header packet goes to the consumer).
    void OpenAndStart(CYRBFileSource& source, const std::string& path, Consumer& consumer)
    {
        // A fatal failure here leaves this helper only, and the test goes on. The consumer must
        // still answer 1 at this point, since Start returns its answer; a test that wants to
        // refuse blocks changes the result afterwards.
        ASSERT_TRUE(OpenSource(source, path));
        CString address;
        ASSERT_TRUE(source.Start(address, &consumer));
    }

    // The WM_CONNECTION_CLOSED messages posted to the owner so far.
    std::vector<std::pair<WPARAM, LPARAM>> ClosedMessages()
    {
        // Takes the messages out of the queue, so a second call returns only newer ones. No
        // message loop is needed, and the filter leaves timer messages where they are.
        std::vector<std::pair<WPARAM, LPARAM>> messages;
        MSG msg;
        while (::PeekMessageA(&msg, m_hOwner, WM_CONNECTION_CLOSED, WM_CONNECTION_CLOSED, PM_REMOVE))
            messages.emplace_back(msg.wParam, msg.lParam);
        return messages;
    }

    // Runs ticks until the source ends (at most nMaxTicks).
    void RunToEnd(CYRBFileSource& source, Consumer& consumer, int nMaxTicks = 1000)
    {
        // The limit keeps a pump that never reaches its end from hanging the test; the tests check
        // IsAtEnd themselves where it matters.
        for (int i = 0; i < nMaxTicks && !source.IsAtEnd(); ++i)
        {
            // Counted before the call, so that all deliveries of one OnTimer call carry the same
            // number. Where ticks are compared, the test sets 1 before SendStart, because that
            // request runs a tick at once.
            ++consumer.tick;
            source.OnTimer();
        }
    }

    // Plays a file once, so that whatever the libraries allocate for good on first use is
    // allocated before a test counts blocks.
    void WarmUp()
    {
        FileBuilder made;
        made.Data(kKey, 0);
        const std::string path = Write("warm-up.yrb", made.bytes);
        CYRBFileSource source;
        Consumer consumer;
        // Goes through the same steps as the counted part of the tests: open, index, deliver,
        // stop.
        OpenAndStart(source, path, consumer);
        SendStart(source);
        source.Stop(FALSE);
    }

    TempFolder m_folder;
    HWND m_hOwner = NULL;
};

// A file of 20 units 40 ms apart, every fifth a key unit: key units at 0, 200, 400, 600.
struct PlainFile
{
    FileBuilder made;
    // The file offsets of the key units, in order: keys[2] is the unit with i = 10, at 400 ms.
    std::vector<size_t> keys;

    // With 0 in the header the source has to compute the length, and it finds 760, the last unit's
    // 19 * 40 ms. Tests that pass 760 get the same length without any computing.
    explicit PlainFile(std::uint32_t streamLength = 0)
    {
        StreamHeaderFields fields;
        fields.streamLength = streamLength;
        made = FileBuilder(fields);
        for (std::uint32_t i = 0; i < 20; ++i)
        {
            // The last argument grows with i, so no two units are made alike and a wrong or
            // repeated record shows in a comparison.
            const size_t at = made.Data(i % 5 == 0 ? kKey : 0, i * 40, 10 + i);
            if (i % 5 == 0)
                keys.push_back(at);
        }
    }
};

// ---- opening -------------------------------------------------------------------------------

TEST_F(FileSourceTest, OpenReportsFilesItCannotOpen)
{
    const std::string inUse = Write("in-use.yrb", PlainFile().made.bytes);
    // Share mode 0 shuts the source out until the handle is closed, which is the "in use" case.
    // The third case passes a folder in place of a file.
    const HANDLE hExclusive = ::CreateFileA(inUse.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hExclusive);
    struct Case
    {
        std::string path;
        const char* text;
    };
    const Case cases[] = {
        {m_folder.PathOf("missing.yrb"), "File not found !"},
        {inUse, "File could not be opened.\n File is being used by other application !"},
        {m_folder.Path(), "File opening failure !"},
    };
    for (const Case& c : cases)
    {
        CYRBFileSource source;
        ASSERT_TRUE(source.SetWindow(m_hOwner, 0, 0, 0, 0));
        EXPECT_FALSE(source.Open(c.path.c_str(), NULL, NULL, NULL, 0, NULL)) << c.path;
        EXPECT_STREQ(c.text, source.GetLastErrorText().GetString()) << c.path;
    }
    ::CloseHandle(hExclusive);
}

TEST_F(FileSourceTest, OpenRefusesACorruptHeader)
{
    // Built for 400 and cut to 300, so the header reaches past the end of the file. The 4089 one
    // is filled up to 5000 instead: there the bytes are present, and the header is refused for its
    // length.
    Bytes lying = FileHeaderRecord(400);
    lying.resize(300);
    Bytes tooLong = FileHeaderRecord(4089);
    tooLong.resize(5000);
    // The first three are an empty file, one too short for a record head, and one that begins with
    // a tag record other than the file header.
    const Bytes cases[] = {Bytes(), Bytes{0, 0, 0xFF, 0xFF, 1}, MarkerRecord(), lying, tooLong};
    int n = 0;
    for (const Bytes& bytes : cases)
    {
        const std::string path = Write("corrupt" + std::to_string(n++) + ".yrb", bytes);
        CYRBFileSource source;
        EXPECT_FALSE(OpenSource(source, path)) << path;
        EXPECT_STREQ("File header corrupted\n", source.GetLastErrorText().GetString()) << path;
        // After a failed Open the source must also refuse to start, and the consumer must not be
        // called at all.
        Consumer consumer;
        CString address;
        EXPECT_FALSE(source.Start(address, &consumer)) << path;
        EXPECT_TRUE(consumer.deliveries.empty());
    }
}

TEST_F(FileSourceTest, AnswersTheInterfaceAsAFileSource)
{
    CYRBFileSource source;
    EXPECT_EQ(3u, source.GetKind());
    // A number that is not a window. The refusal leaves the source usable, since the next call
    // with a real window succeeds.
    EXPECT_FALSE(source.SetWindow(reinterpret_cast<HWND>(static_cast<INT_PTR>(0x4321)), 0, 0, 0, 0));
    EXPECT_STREQ("Invalid Window Handle", source.GetLastErrorText().GetString());
    EXPECT_TRUE(source.SetWindow(m_hOwner, 1, 2, 3, 4));
    // StartData and WaitForStop have nothing to do for a file: they give their fixed answers even
    // though no file is open.
    EXPECT_TRUE(source.StartData("", 0, 0));
    EXPECT_EQ(0, source.WaitForStop());
    CStreamSource& asSource = source;
    EXPECT_EQ(3u, asSource.GetKind());
}

TEST_F(FileSourceTest, StartDeliversTheHeaderBlockAsOneControlPacket)
{
    PlainFile file(760);
    const std::string path = Write("header.yrb", file.made.bytes);
    // Start hands the consumer's answer back to its caller, so both answers are tried. The header
    // block is delivered in either case.
    for (int result : {1, 0})
    {
        CYRBFileSource source;
        ASSERT_TRUE(OpenSource(source, path));
        Consumer consumer;
        consumer.result = result;
        // A file source has no address to report, so the caller's text must come back unchanged.
        CString address("kept");
        EXPECT_EQ(result, source.Start(address, &consumer));
        EXPECT_STREQ("kept", address.GetString());
        ASSERT_EQ(1u, consumer.deliveries.size());
        EXPECT_EQ(SOURCE_PACKET_CONTROL, consumer.deliveries[0].kind);
        // The packet covers everything from the start of the file up to the first record, in one
        // piece, unlike a header block met later while playing.
        EXPECT_TRUE(Bytes(file.made.bytes.begin(), file.made.bytes.begin() + file.made.firstRecord) ==
                    consumer.deliveries[0].bytes);
    }
}

// ---- the index and the stream length ----------------------------------------------------

TEST_F(FileSourceTest, UsesTheStoredIndexWithoutAProgressDialog)
{
    // The header states its length and the index is stored, so Open has nothing to work out and
    // must not report progress.
    PlainFile file(760);
    // A stored index that differs from what a scan would find: it must be the one used.
    file.made.StoredIndex(
        {{static_cast<std::uint32_t>(file.keys[1]), 200}, {static_cast<std::uint32_t>(file.keys[3]), 600}});
    const std::string path = Write("stored.yrb", file.made.bytes);
    ProgressWatch watch;
    CIndexProgressDialog progress;
    // The source keeps a pointer to the progress object. It is declared before the source and so
    // is destroyed after it.
    CYRBFileSource source(&progress);
    ASSERT_TRUE(OpenSource(source, path));
    EXPECT_TRUE(watch.positions.empty());
    EXPECT_EQ(760u, source.GetStreamLength());
    // A scan would have found four key units; two entries show that the stored index was taken.
    ASSERT_EQ(2u, source.GetIndexEntries().size());
    EXPECT_EQ(file.keys[1], source.GetIndexEntries()[0].dwOffset);
    EXPECT_EQ(600u, source.GetIndexEntries()[1].dwTimeStamp);
    EXPECT_EQ(file.made.firstRecord, source.GetFirstRecordPosition());
    EXPECT_EQ(file.made.bytes.size(), source.GetFileSize());
    EXPECT_EQ(0u, source.GetFilePosition());
}

TEST_F(FileSourceTest, BuildsTheIndexBehindTheProgressDialogAndWritesTheLengthBack)
{
    // Opening has to scan the file for both the key units and the length. The inner block below
    // ends the source, and with it its hold on the file, before the file is written again.
    PlainFile file; // stream length 0, no stored index
    const std::string path = Write("built.yrb", file.made.bytes);
    {
        ProgressWatch watch;
        CIndexProgressDialog progress;
        CYRBFileSource source(&progress);
        ASSERT_TRUE(OpenSource(source, path));
        ASSERT_FALSE(watch.positions.empty());
        EXPECT_TRUE(watch.foundByCaption) << "dialog found by its class and caption while indexing";
        EXPECT_TRUE(watch.visible);
        EXPECT_TRUE(watch.barInTemplate);
        EXPECT_TRUE(std::is_sorted(watch.positions.begin(), watch.positions.end()));
        // The scan begins at the first record, not at the start of the file, so the first
        // percentage is the header's share of the file in whole percent.
        EXPECT_EQ(static_cast<int>(file.made.firstRecord * 100 / file.made.bytes.size()), watch.positions.front());
        EXPECT_GE(watch.positions.back(), 90);
        EXPECT_EQ(NULL, OwnWindows::Find("#32770", "Processing")) << "the dialog is gone after the index is built";
        // Checks the handle seen during indexing as well, in case the window lived on under
        // another caption.
        EXPECT_FALSE(::IsWindow(watch.dialog));

        ASSERT_EQ(file.keys.size(), source.GetIndexEntries().size());
        for (size_t i = 0; i < file.keys.size(); ++i)
        {
            EXPECT_EQ(file.keys[i], source.GetIndexEntries()[i].dwOffset);
            EXPECT_EQ(i * 200, source.GetIndexEntries()[i].dwTimeStamp);
        }
        EXPECT_EQ(760u, source.GetStreamLength());
        EXPECT_EQ(760u, GetU32(ReadBack("built.yrb"), 46)) << "written back while the source has the file open";

        // The file stays readable through the source's own handle.
        Consumer consumer;
        CString address;
        ASSERT_TRUE(source.Start(address, &consumer));
        ASSERT_TRUE(SendStart(source));
        // The start request runs one tick at once, and a tick plays three units.
        EXPECT_EQ(3u, consumer.DataPackets().size());
    }

    // Longer now, but a second open takes the length the first one wrote.
    Bytes longer = ReadBack("built.yrb");
    // If the length were computed again, this record would make it 5000. The header now holds 760,
    // so the source leaves it at that.
    Append(longer, DataRecord(0, 5000, 10));
    Write("built.yrb", longer);
    CYRBFileSource second;
    ASSERT_TRUE(OpenSource(second, path));
    EXPECT_EQ(760u, second.GetStreamLength());
}

TEST_F(FileSourceTest, ReportsTheIndexingThroughItsProgress)
{
    struct Case
    {
        // Serves as the trace text and as the file name, so each case has a file of its own.
        const char* name;
        bool storedIndex; // a usable stored index: nothing to build, nothing reported
    } cases[] = {{"no-index", false}, {"stored-index", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both parts are needed for the quiet case: a length in the header and an index with at
        // least one entry.
        PlainFile file(c.storedIndex ? 760 : 0);
        if (c.storedIndex)
            file.made.StoredIndex({{static_cast<std::uint32_t>(file.keys[0]), 0}});
        const std::string path = Write(std::string(c.name) + ".yrb", file.made.bytes);
        RecordedProgress progress;
        CYRBFileSource source(&progress);
        ASSERT_TRUE(OpenSource(source, path));
        if (c.storedIndex)
        {
            EXPECT_TRUE(progress.events.empty());
            continue;
        }
        // At least a begin, one percentage and an end.
        ASSERT_GE(progress.events.size(), 3u);
        EXPECT_EQ("begin", progress.events.front());
        EXPECT_EQ("end", progress.events.back());
        EXPECT_EQ(progress.events.size() - 2, progress.percents.size()) << "only percentages in between";
        // Looks for a neighbouring pair that does not rise. Finding none proves that no percentage
        // came twice, although the scan passes many records within the same percent.
        EXPECT_TRUE(std::adjacent_find(progress.percents.begin(), progress.percents.end(),
                                       [](int a, int b) { return b <= a; }) == progress.percents.end())
            << "each percentage once, rising";
        EXPECT_EQ(static_cast<int>(file.made.firstRecord * 100 / file.made.bytes.size()), progress.percents.front());
        EXPECT_GE(progress.percents.back(), 90);
        EXPECT_LE(progress.percents.back(), 100);
        EXPECT_EQ(file.keys.size(), source.GetIndexEntries().size()) << "reported while the index was built";

        // Opened again it indexes again (the file has no stored index), reporting anew.
        progress.events.clear();
        progress.percents.clear();
        // The same source is opened again without a Stop in between. The first Open wrote the
        // length back but not the index, so the scan has to be done anew.
        ASSERT_TRUE(OpenSource(source, path));
        ASSERT_FALSE(progress.events.empty());
        EXPECT_EQ("begin", progress.events.front());
        EXPECT_EQ("end", progress.events.back());
    }
}

TEST_F(FileSourceTest, KeepsTheComputedLengthInMemoryWhenTheFileCannotBeWritten)
{
    PlainFile file;
    const std::string path = Write("locked.yrb", file.made.bytes);
    // Another program reads the file and lets nobody write to it.
    const HANDLE hReader = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hReader);
    CYRBFileSource source;
    ASSERT_TRUE(OpenSource(source, path));
    EXPECT_EQ(760u, source.GetStreamLength());
    EXPECT_EQ(file.keys.size(), source.GetIndexEntries().size());
    ::CloseHandle(hReader);
    // The length field in the file is still 0, so the next Open would have to compute it again.
    EXPECT_TRUE(file.made.bytes == ReadBack("locked.yrb")) << "the file is left as it was";
}

TEST_F(FileSourceTest, IndexesAFileWhoseStoredIndexIsEmpty)
{
    // The length is stated, so the empty index is the only reason left for a scan.
    PlainFile file(760);
    file.made.StoredIndex({});
    const std::string path = Write("empty-index.yrb", file.made.bytes);
    ProgressWatch watch;
    CIndexProgressDialog progress;
    CYRBFileSource source(&progress);
    ASSERT_TRUE(OpenSource(source, path));
    EXPECT_FALSE(watch.positions.empty());
    EXPECT_EQ(file.keys.size(), source.GetIndexEntries().size());
}

TEST_F(FileSourceTest, IndexesOurOwnRecordingsBehindTheirMarker)
{
    // What the recording writer leaves: header block, marker, the stream.
    FileBuilder made;
    // The marker stands between the header block and the first key unit. The scan has to step over
    // it without giving it an entry, or the first offset below would be wrong.
    made.Record(MarkerRecord());
    const size_t first = made.Data(kKey, 0);
    made.Data(0, 40);
    const size_t second = made.Data(kKey, 80);
    const std::string path = Write("recording.yrb", made.bytes);
    CYRBFileSource source;
    ASSERT_TRUE(OpenSource(source, path));
    ASSERT_EQ(2u, source.GetIndexEntries().size());
    EXPECT_EQ(first, source.GetIndexEntries()[0].dwOffset);
    EXPECT_EQ(second, source.GetIndexEntries()[1].dwOffset);
    EXPECT_EQ(80u, source.GetStreamLength());
}

// ---- seeking ---------------------------------------------------------------------------------

TEST_F(FileSourceTest, SeekChoosesTheKeyUnitFromTheIndex)
{
    // Key units at 1000, 2000, ..., 5000 ms; the last record has time stamp 0, so the
    // computed stream length is 0.
    FileBuilder made;
    // Collects the offsets so that both the chosen entry and the file position can be checked; a
    // unit that is no key unit follows 500 ms after each of them.
    std::vector<size_t> keys;
    for (std::uint32_t i = 1; i <= 5; ++i)
    {
        keys.push_back(made.Data(kKey, i * 1000));
        made.Data(0, i * 1000 + 500);
    }
    // The length is taken from the last record, here 0. Seeks must then go by the index alone and
    // not be cut down to the length.
    made.Data(0, 0);
    const std::string path = Write("seek.yrb", made.bytes);
    CYRBFileSource source;
    ASSERT_TRUE(OpenSource(source, path));
    ASSERT_EQ(0u, source.GetStreamLength());
    struct Case
    {
        const char* name;
        std::uint32_t time;
        int entry;
    };
    // The nearer key unit wins: 3400 is 400 ms from 3000 and 600 ms from 4000, so entry 2; 3600 is
    // the reverse. 2500 lies 500 ms from both neighbours and takes the one at 2000, entry 1. Times
    // outside the index go to its first or last entry.
    const Case cases[] = {
        {"before the first key unit", 10, 0}, {"after the last", 90000, 4},  {"exact", 3000, 2},
        {"nearer the earlier", 3400, 2},      {"nearer the later", 3600, 3}, {"tie takes the earlier", 2500, 1},
    };
    for (const Case& c : cases)
    {
        source.SeekTo(c.time);
        EXPECT_EQ(c.entry, source.GetCurrentIndexEntry()) << c.name;
        EXPECT_EQ(keys[static_cast<size_t>(c.entry)], source.GetFilePosition()) << c.name;
    }

    // A seek request does the same and leaves the source paused.
    ASSERT_TRUE(Send(source, Request(CYRBFileSource::REQUEST_SEEK, TimeParameters(4100))));
    // 4100 is 100 ms after the key unit at 4000 and 900 ms before the one at 5000.
    EXPECT_EQ(3, source.GetCurrentIndexEntry());
    EXPECT_EQ(keys[3], source.GetFilePosition());
    EXPECT_TRUE(source.IsPaused());
}

TEST_F(FileSourceTest, SeekWalksTheRecordsWithoutAnIndex)
{
    PlainFile file;
    const std::string path = Write("walk.yrb", file.made.bytes);
    CYRBFileSource source;
    ASSERT_TRUE(OpenSource(source, path));
    // A new owner window forgets the index; the file stays open.
    ASSERT_TRUE(source.SetWindow(m_hOwner, 0, 0, 0, 0));
    ASSERT_FALSE(source.HasIndex());
    // Without an index the nearer key unit is still chosen: 380 lies 180 ms after the one at 200
    // but only 20 ms before the one at 400, which is keys[2]. For 520 the distances are 120 and 80
    // ms, so keys[3] at 600 is taken.
    source.SeekTo(380);
    EXPECT_EQ(file.keys[2], source.GetFilePosition());
    source.SeekTo(520);
    EXPECT_EQ(file.keys[3], source.GetFilePosition());
    source.SeekTo(5000);
    // Here the walk differs from the index: past the last key unit the index gives the last entry,
    // while the walk goes back to the first record.
    EXPECT_EQ(file.made.firstRecord, source.GetFilePosition()) << "no choice: the first record";
}

// ---- the pump --------------------------------------------------------------------------------

// Per tick: the data records that begin a unit (not a later fragment), and the fragment
// records that do not share their unit's tick.
void CheckUnitsPerTick(const Consumer& consumer, int maxUnits)
{
    std::map<int, int> unitsPerTick;
    // No tick has this number, so a later fragment that comes before any unit fails the check.
    int unitTick = -1;
    for (const Delivery& d : consumer.deliveries)
    {
        if (d.kind != SOURCE_PACKET_DATA)
            continue;
        // A tag record, with length 0, is ruled out first, since its bytes mean something else. In
        // a data record byte 2 has the fragment flag and the low four bits of byte 7 the
        // fragment's number, 0 for the first one.
        const bool laterFragment =
            (d.bytes[0] | d.bytes[1] << 8) != 0 && (d.bytes[2] & kFragmented) && (d.bytes[7] & 0x0F) != 0;
        if (laterFragment)
        {
            EXPECT_EQ(unitTick, d.tick) << "a fragment left its unit's tick";
            continue;
        }
        // First fragments, unfragmented data records and tag records each count as one unit.
        unitTick = d.tick;
        ++unitsPerTick[d.tick];
    }
    for (const auto& tick : unitsPerTick)
        EXPECT_LE(tick.second, maxUnits) << "tick " << tick.first;
}

TEST_F(FileSourceTest, StartPlaysAtOnceThenThreeUnitsPerTickWithFragmentsTogether)
{
    // Eight units in 14 records. The limit is on units, so a tick may deliver more than three
    // records when some units come in fragments.
    FileBuilder made;
    made.Data(kKey, 0);
    made.Fragmented(0, 40, 3); // unit 2, three fragments
    made.Data(0, 80);
    made.Data(0, 120);
    made.Fragmented(kKey, 160, 4); // unit 5 starts the second tick
    made.Data(0, 200);
    made.Data(0, 240);
    made.Fragmented(0, 280, 2);
    const std::string path = Write("fragments.yrb", made.bytes);

    CYRBFileSource source;
    Consumer consumer;
    OpenAndStart(source, path, consumer);
    // Set before the start request, whose immediate tick is then the first one.
    consumer.tick = 1;
    ASSERT_TRUE(SendStart(source));
    EXPECT_TRUE(source.IsRunning()) << "the window timer runs";
    EXPECT_FALSE(source.IsPaused());
    // The start request ran one tick at once: units 1, 2 (3 fragments), 3.
    EXPECT_EQ(5u, consumer.DataPackets().size());

    RunToEnd(source, consumer);
    EXPECT_TRUE(source.IsAtEnd());
    CheckUnitsPerTick(consumer, 3);
    const std::vector<Bytes> expected = RecordsFrom(made.bytes, made.firstRecord);
    EXPECT_TRUE(expected == consumer.DataPackets());
    ASSERT_EQ(SOURCE_PACKET_DATA, consumer.deliveries.back().kind);
    // Units 1 to 3 come with the start request, 4 to 6 in the second tick, 7 and 8 in the third.
    EXPECT_EQ(3, consumer.deliveries.back().tick) << "eight units take three ticks";
    EXPECT_TRUE(ClosedMessages().empty()) << "the end of the file posts nothing";
}

TEST_F(FileSourceTest, PlaysARecordingToTheEndHandingTagRecordsOn)
{
    FileBuilder made;
    made.Record(MarkerRecord());
    const size_t firstKey = made.Data(kKey, 0);
    made.Data(0, 40);
    // A second header block inside the stream, as a recording holds when the stream began anew.
    // Time stamps start from 0 again behind it, and playing must carry on regardless.
    const size_t restart = made.Record(MakeHeaderBlock(StreamHeaderFields()).bytes);
    made.Record(MarkerRecord());
    made.Data(kKey, 0);
    made.Fragmented(0, 40, 3);
    const std::string path = Write("recorded.yrb", made.bytes);

    CYRBFileSource source;
    Consumer consumer;
    OpenAndStart(source, path, consumer);
    ASSERT_TRUE(SendStart(source));
    RunToEnd(source, consumer);
    ASSERT_TRUE(source.IsAtEnd());

    // Play starts at the first key unit, behind the marker.
    const std::vector<Bytes> expected = RecordsFrom(made.bytes, firstKey);
    ASSERT_TRUE(expected == consumer.DataPackets());
    // The restarted header block came as records of its own: file header, stream header...
    const std::vector<Bytes> packets = consumer.DataPackets();
    // The first 8 bytes of the restarted block, which must arrive as a packet of their own.
    const Bytes fileHeader(made.bytes.begin() + restart, made.bytes.begin() + restart + 8);
    EXPECT_NE(packets.end(), std::find(packets.begin(), packets.end(), fileHeader));
    // The file has two markers. Only the one behind the restarted header is delivered, because the
    // other lies before the first key unit.
    EXPECT_EQ(1, std::count(packets.begin(), packets.end(), MarkerRecord()));

    // Once the end is reached the pump can be neither held nor run again by a pause request; the
    // refusal shows in SendControl's result.
    EXPECT_FALSE(SendPause(source, false)) << "hold refused at the end";
    EXPECT_FALSE(SendPause(source, true)) << "run refused at the end";
    EXPECT_TRUE(ClosedMessages().empty());
}

TEST_F(FileSourceTest, TheWindowTimerDrivesThePumpFromTheMessageLoop)
{
    PlainFile file;
    const std::string path = Write("timer.yrb", file.made.bytes);
    CYRBFileSource source;
    Consumer consumer;
    // A manual-reset event: it stays set, so it doesn't matter whether the last packet arrives
    // before or during the wait.
    const HANDLE hAllThere = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    // The hook runs inside the source's timer tick and compares with all 20 units of the file.
    consumer.afterPacket = [&]() {
        if (consumer.DataPackets().size() == 20)
            ::SetEvent(hAllThere);
    };
    OpenAndStart(source, path, consumer);
    ASSERT_TRUE(SendStart(source));
    // OnTimer is not called by the test here. After the start request's own tick, packets come
    // only as long as the messages of this thread are handled; the 10 seconds bound a timer that
    // never fires.
    EXPECT_TRUE(MessagePump::PumpUntil(hAllThere, 10000));
    EXPECT_TRUE(RecordsFrom(file.made.bytes, file.made.firstRecord) == consumer.DataPackets());
    // Stops the timer before the event is closed, so no later tick can use it.
    source.Stop(FALSE);
    EXPECT_FALSE(source.IsRunning());
    ::CloseHandle(hAllThere);
}

TEST_F(FileSourceTest, PauseHoldsThePumpAndIdlePlayDeliversNothing)
{
    PlainFile file;
    const std::string path = Write("pause.yrb", file.made.bytes);
    CYRBFileSource source;
    Consumer consumer;
    OpenAndStart(source, path, consumer);
    ASSERT_TRUE(SendStart(source));
    ASSERT_EQ(3u, consumer.DataPackets().size());

    ASSERT_TRUE(SendPause(source, false));
    EXPECT_TRUE(source.IsPaused());
    // A tick while paused must deliver nothing; after the run request the same call goes on with
    // the next three units.
    source.OnTimer();
    EXPECT_EQ(3u, consumer.DataPackets().size());
    ASSERT_TRUE(SendPause(source, true));
    source.OnTimer();
    EXPECT_EQ(6u, consumer.DataPackets().size());

    // Play with the byte 0: positioned, but idle.
    ASSERT_TRUE(Send(source, Request(CYRBFileSource::REQUEST_PLAY, TimeParameters(400, 0))));
    EXPECT_EQ(CYRBFileSource::PUMP_IDLE, source.GetPumpMode());
    EXPECT_EQ(file.keys[2], source.GetFilePosition());
    // Clearing the pause is not enough here: the mode is idle, so the tick below still delivers
    // nothing.
    ASSERT_TRUE(SendPause(source, true));
    source.OnTimer();
    EXPECT_EQ(6u, consumer.DataPackets().size());

    ASSERT_TRUE(Send(source, Request(CYRBFileSource::REQUEST_PLAY, TimeParameters(400, 1))));
    EXPECT_EQ(CYRBFileSource::PUMP_PLAY, source.GetPumpMode());
    // A play request only positions the source and sets the mode. The packets wait for a run
    // request, unlike after a start request, which plays at once.
    EXPECT_TRUE(source.IsPaused());
    ASSERT_TRUE(SendPause(source, true));
    source.OnTimer();
    ASSERT_EQ(9u, consumer.DataPackets().size());
    // Six packets came before, so index 6 is the first one of the new play: the key unit at 400
    // ms.
    EXPECT_TRUE(Slice(file.made.bytes, file.keys[2]) == consumer.DataPackets()[6]);

    // Requests that are not answered here change nothing.
    EXPECT_TRUE(Send(source, Request(0x30001, Bytes{1, 2, 3})));
    // An empty request is accepted like an unknown one, without being looked into.
    EXPECT_TRUE(source.SendControl(NULL, 0, 0));
}

TEST_F(FileSourceTest, ScanForwardPlaysKeyUnitsThenTheRestAfterTheLast)
{
    PlainFile file;
    const std::string path = Write("forward.yrb", file.made.bytes);
    CYRBFileSource source;
    Consumer consumer;
    OpenAndStart(source, path, consumer);
    // The time 0 chooses the first key unit, and the byte 1 the forward direction.
    ASSERT_TRUE(Send(source, Request(CYRBFileSource::REQUEST_SCAN, TimeParameters(0, 1))));
    EXPECT_EQ(CYRBFileSource::PUMP_FORWARD, source.GetPumpMode());
    EXPECT_TRUE(source.IsPaused());
    ASSERT_TRUE(SendPause(source, true));

    consumer.tick = 1;
    // Only key units are played, so the units at 40 to 160 ms between the first two are passed
    // over.
    source.OnTimer();
    std::vector<Bytes> expected;
    for (size_t i = 0; i < 3; ++i)
        expected.push_back(Slice(file.made.bytes, file.keys[i]));
    EXPECT_TRUE(expected == consumer.DataPackets()) << "three key units in the first tick";

    consumer.tick = 2;
    // The second tick has five units, the one at 600 ms and the four behind it. The limit of three
    // doesn't hold for this last stretch, which is why CheckUnitsPerTick is not used here.
    source.OnTimer();
    // At the last key unit the rest of the file follows in the same tick.
    for (const Bytes& record : RecordsFrom(file.made.bytes, file.keys[3]))
        expected.push_back(record);
    EXPECT_TRUE(expected == consumer.DataPackets());
    EXPECT_TRUE(source.IsAtEnd());
}

TEST_F(FileSourceTest, ScanBackwardPlaysKeyUnitsDownToTheFirst)
{
    PlainFile file;
    const std::string path = Write("backward.yrb", file.made.bytes);
    CYRBFileSource source;
    Consumer consumer;
    OpenAndStart(source, path, consumer);
    ASSERT_TRUE(Send(source, Request(CYRBFileSource::REQUEST_SCAN, TimeParameters(700, 0))));
    EXPECT_EQ(CYRBFileSource::PUMP_BACKWARD, source.GetPumpMode());
    // 700 is past the last key unit, so the scan starts at entry 3, at 600 ms.
    EXPECT_EQ(3, source.GetCurrentIndexEntry());
    ASSERT_TRUE(SendPause(source, true));
    RunToEnd(source, consumer);
    std::vector<Bytes> expected;
    // Four key units in falling order take two ticks, three and one. The scan ends at the first
    // one and does not go on with the units behind it, as the forward scan does.
    for (int i = 3; i >= 0; --i)
        expected.push_back(Slice(file.made.bytes, file.keys[static_cast<size_t>(i)]));
    EXPECT_TRUE(expected == consumer.DataPackets());
    EXPECT_TRUE(source.IsAtEnd());
    CheckUnitsPerTick(consumer, 3);
}

TEST_F(FileSourceTest, KeyUnitPlayDeliversAFragmentedUnitWhole)
{
    FileBuilder made;
    made.Data(kKey, 0);
    made.Data(0, 40);
    // A key unit in three records, which must be played in file order even though the scan itself
    // runs backward.
    const size_t fragmented = made.Fragmented(kKey, 1000, 3);
    made.Data(0, 1040);
    made.Data(kKey, 2000);
    const std::string path = Write("scan-fragments.yrb", made.bytes);
    CYRBFileSource source;
    Consumer consumer;
    OpenAndStart(source, path, consumer);
    // The fragmented unit has one entry, for its first record; three entries for it would make
    // five here.
    ASSERT_EQ(3u, source.GetIndexEntries().size());
    ASSERT_TRUE(Send(source, Request(CYRBFileSource::REQUEST_SCAN, TimeParameters(1000, 0))));
    ASSERT_TRUE(SendPause(source, true));
    consumer.tick = 1;
    source.OnTimer();
    // The three fragments are taken to be equally long, which gives the end of the unit. The count
    // checked below fails if that is not so.
    const size_t fragmentSize = Slice(made.bytes, fragmented).size();
    const std::vector<Bytes> fragments = RecordsFrom(made.bytes, fragmented, fragmented + 3 * fragmentSize);
    ASSERT_EQ(3u, fragments.size());
    std::vector<Bytes> expected = fragments;
    // The next key unit backward is the file's first record. Both units fit in one tick, so the
    // end is reached at once.
    expected.push_back(Slice(made.bytes, made.firstRecord));
    EXPECT_TRUE(expected == consumer.DataPackets());
    EXPECT_TRUE(source.IsAtEnd());
}

TEST_F(FileSourceTest, StartPlaysAFileWithoutKeyUnitsFromItsFirstRecord)
{
    FileBuilder made;
    made.Data(0, 0);
    made.Data(0, 40);
    const std::string path = Write("no-keys.yrb", made.bytes);
    CYRBFileSource source;
    Consumer consumer;
    OpenAndStart(source, path, consumer);
    // The scan found no key unit, which is no failure: the start request then has no entry to go
    // to and begins at the first record. Both units fit in its immediate tick.
    ASSERT_TRUE(source.GetIndexEntries().empty());
    ASSERT_TRUE(SendStart(source));
    EXPECT_TRUE(RecordsFrom(made.bytes, made.firstRecord) == consumer.DataPackets());
}

// ---- damage, ownership and stopping -------------------------------------------------------------

TEST_F(FileSourceTest, DamagedRecordsEndThePlayWithTheirTexts)
{
    // The record still states its full length, but its last 4 bytes are missing from the file.
    Bytes cut = DataRecord(0, 999, 30);
    cut.resize(cut.size() - 4);
    struct Case
    {
        const char* name;
        Bytes damage;
        bool recordsFollow; // whole records after the damage, never to be read
        const char* text;   // nullptr: the end of the file, no error
    };
    // A length is an error when it is too small to cover the record's own head or reaches past the
    // end of the file. A rest too short for a head and an unknown tag count as the end of the
    // stream instead: playing stops without a text and without a message to the window.
    const Case cases[] = {
        {"record below 8 bytes", Bytes{7, 0, 0, 40, 0, 0, 0, 0}, true, "File Reading Error 2"},
        {"record of 1 byte", Bytes{1, 0, 0, 40, 0, 0, 0, 0, 9, 9, 9, 9}, false, "File Reading Error 2"},
        {"data length past the end", cut, false, "File Reading Error 2"},
        {"tag length past the end", Bytes{0, 0, 0xF1, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4}, false,
         "File Reading Error 2"},
        {"tag record below 8 bytes", Bytes{0, 0, 0xF2, 0xFF, 4, 0, 0, 0, 1, 2, 3, 4}, true, "File Reading Error 2"},
        {"partial head at the end", Bytes{30, 0, 0x80}, false, nullptr},
        {"unknown tag", Bytes{0, 0, 0xF9, 0xFF, 8, 0, 0, 0}, true, nullptr},
    };
    // Has to come before the first count, or blocks allocated once for good would look like leaks
    // of the first case.
    WarmUp();
    for (const Case& c : cases)
    {
        FileBuilder made;
        made.Data(kKey, 0);
        made.Data(0, 40);
        made.Record(c.damage);
        if (c.recordsFollow)
            made.Data(0, 80);
        const std::string path = Write("damaged.yrb", made.bytes);

        // The count is compared after the inner block, when source and consumer are destroyed and
        // whatever they still held should be freed.
        const long long liveBefore = AllocationCounter::LiveArrays();
        {
            CYRBFileSource source;
            Consumer consumer;
            // Opening and indexing must succeed in spite of the damage; it may show only when
            // playing gets there.
            OpenAndStart(source, path, consumer);
            ASSERT_TRUE(SendStart(source)) << c.name;
            RunToEnd(source, consumer);
            EXPECT_TRUE(source.IsAtEnd()) << c.name;
            // The two units before the damage are delivered and the damaged record is not, nor the
            // whole one that follows it in some cases.
            EXPECT_EQ(2u, consumer.DataPackets().size()) << c.name;
            // Fetched once into a variable, because the call removes the messages from the queue.
            const auto closed = ClosedMessages();
            if (c.text != nullptr)
            {
                EXPECT_STREQ(c.text, source.GetLastErrorText().GetString()) << c.name;
                // An error also ends the timer, and the owner window gets exactly one message,
                // with 0 and 5 as its parameters.
                EXPECT_FALSE(source.IsRunning()) << c.name;
                ASSERT_EQ(1u, closed.size()) << c.name;
                EXPECT_EQ(0u, closed[0].first);
                EXPECT_EQ(5, closed[0].second);
            }
            else
            {
                EXPECT_STREQ("", source.GetLastErrorText().GetString()) << c.name;
                EXPECT_TRUE(closed.empty()) << c.name;
            }
            source.Stop(FALSE);
        }
        EXPECT_EQ(liveBefore, AllocationCounter::LiveArrays()) << c.name << ": a block was not freed";
    }
}

TEST_F(FileSourceTest, AFileCutShortWhilePlayingIsReadingError1)
{
    PlainFile file;
    const std::string path = Write("shrinking.yrb", file.made.bytes);
    CYRBFileSource source;
    Consumer consumer;
    OpenAndStart(source, path, consumer);
    ASSERT_TRUE(SendStart(source));
    ASSERT_EQ(3u, consumer.DataPackets().size());

    // Another program cuts the file right after the records delivered so far.
    const HANDLE hFile =
        ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
    LARGE_INTEGER cutAt;
    // The position is that of the next record to read, so the three delivered records stay whole
    // and the cut falls exactly between two records.
    cutAt.QuadPart = static_cast<LONGLONG>(source.GetFilePosition());
    ASSERT_TRUE(::SetFilePointerEx(hFile, cutAt, NULL, FILE_BEGIN));
    ASSERT_TRUE(::SetEndOfFile(hFile));
    ::CloseHandle(hFile);

    source.OnTimer();
    // Running out of bytes is a quiet end only if the file was that short when it was opened. Here
    // 17 units were still to come, so it is an error, and with another text than a bad length.
    EXPECT_STREQ("File Reading Error 1", source.GetLastErrorText().GetString());
    EXPECT_TRUE(source.IsAtEnd());
    EXPECT_EQ(1u, ClosedMessages().size());
}

TEST_F(FileSourceTest, ABlockTheConsumerRefusesIsFreed)
{
    PlainFile file;
    const std::string path = Write("refused.yrb", file.made.bytes);
    WarmUp();
    const long long liveBefore = AllocationCounter::LiveArrays();
    {
        CYRBFileSource source;
        Consumer consumer;
        OpenAndStart(source, path, consumer);
        // Changed only after OpenAndStart, which would fail on a Start that returns 0.
        consumer.result = 0;
        ASSERT_TRUE(SendStart(source));
        RunToEnd(source, consumer);
        // A refusal does not end the play: all 20 units are still offered, and each refused block
        // must be freed without the consumer's help.
        EXPECT_EQ(20u, consumer.DataPackets().size());
        source.Stop(FALSE);
    }
    EXPECT_EQ(liveBefore, AllocationCounter::LiveArrays());
}

TEST_F(FileSourceTest, StopEndsThePumpEvenFromInsideTheConsumer)
{
    PlainFile file;
    const std::string path = Write("stop.yrb", file.made.bytes);
    CYRBFileSource source;
    Consumer consumer;
    OpenAndStart(source, path, consumer);
    // Stop is called while the source is in the middle of the tick that the start request runs, so
    // the pump has to notice it between two packets.
    consumer.afterPacket = [&]() {
        if (consumer.DataPackets().size() == 2)
        {
            EXPECT_EQ(0, source.Stop(FALSE));
        }
    };
    ASSERT_TRUE(SendStart(source));
    // The tick would have played three units; the third is not delivered because Stop came with
    // the second.
    EXPECT_EQ(2u, consumer.DataPackets().size()) << "nothing read after the stop";
    EXPECT_FALSE(source.IsRunning());
    EXPECT_FALSE(source.HasIndex());
    EXPECT_TRUE(source.IsAtEnd());
    // A timer message may still be waiting when the source is stopped, so a late tick has to be
    // harmless.
    source.OnTimer();
    EXPECT_EQ(2u, consumer.DataPackets().size());
    // A repeated Stop does nothing and says so with 1, where the first call returned 0.
    EXPECT_EQ(1, source.Stop(FALSE)) << "already stopping";
    EXPECT_EQ(0u, source.GetFilePosition()) << "the file is closed";
}

} // namespace
