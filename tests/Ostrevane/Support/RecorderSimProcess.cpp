/*
 * Runs the simulator as a child process with its standard streams on two pipes. Start creates the
 * pipes, launches the child and a reader thread, then waits until that thread finds the listening
 * line or the process ends. Stop sends a newline, waits for the exit, joins the reader and only
 * then closes the handles. The collected text is shared between the reader and callers of Output
 * under a mutex.
 */
#include "RecorderSimProcess.h"

#include "ChildProcess.h"

namespace {
const char kListeningLine[] = "press Enter to stop";
const std::size_t kKeptOutput = 16384;

// Sets the handle to NULL, so a second Stop, such as the destructor's after a failed Start, finds
// nothing left to close.
void CloseIfOpen(HANDLE& rHandle)
{
    if (rHandle != NULL && rHandle != INVALID_HANDLE_VALUE)
        ::CloseHandle(rHandle);
    rHandle = NULL;
}
} // namespace

RecorderSimProcess::~RecorderSimProcess()
{
    Stop();
}

bool RecorderSimProcess::Start(const std::string& address, const std::string& scenario, const std::string& streamFile,
                               unsigned timeoutMs, const std::string& extraArguments)
{
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE hInputRead = NULL;
    HANDLE hOutputWrite = NULL;
    if (!::CreatePipe(&hInputRead, &m_hInputWrite, &inheritable, 0) ||
        !::CreatePipe(&m_hOutputRead, &hOutputWrite, &inheritable, 0))
    {
        m_errorText = "CreatePipe failed: " + std::to_string(::GetLastError());
        CloseIfOpen(hInputRead);
        return false;
    }
    // Only the child's ends are inherited.
    ::SetHandleInformation(m_hInputWrite, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(m_hOutputRead, HANDLE_FLAG_INHERIT, 0);
    // Manual reset: the reader may set the event several times while the line stays in the kept
    // text.
    m_hListening = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);

    m_hJob = ::CreateJobObjectA(nullptr, nullptr);
    if (m_hJob != NULL)
    {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        ::SetInformationJobObject(m_hJob, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = hInputRead;
    si.hStdOutput = hOutputWrite;
    si.hStdError = hOutputWrite;
    PROCESS_INFORMATION pi{};
    const std::string commandLine = "\"" + TestSupport::BesideThisProgram("RecorderSim.exe") + "\" --address " +
                                    address + " --scenario " + scenario + " --stream \"" + streamFile + "\" --loop" +
                                    (extraArguments.empty() ? "" : " " + extraArguments);
    const bool bStarted = TestSupport::StartProcess(commandLine, TRUE, CREATE_NO_WINDOW, si, pi);
    // The child holds its own copies.
    CloseIfOpen(hInputRead);
    // With this write end still open, ReadFile would not report the end of the pipe after the
    // child's exit, and the join in Stop would hang.
    CloseIfOpen(hOutputWrite);
    if (!bStarted)
    {
        m_errorText = "cannot start " + commandLine;
        Stop();
        return false;
    }
    if (m_hJob != NULL)
        ::AssignProcessToJobObject(m_hJob, pi.hProcess);
    ::CloseHandle(pi.hThread);
    m_hProcess = pi.hProcess;
    m_reader = std::thread([this] { ReadOutput(); });

    // When both are signalled the lower index is reported, so a child that listened and then ended
    // still counts as started.
    HANDLE waits[2] = {m_hListening, m_hProcess};
    const DWORD dwWait = ::WaitForMultipleObjects(2, waits, FALSE, timeoutMs);
    if (dwWait == WAIT_OBJECT_0)
        return true;
    m_errorText =
        (dwWait == WAIT_OBJECT_0 + 1 ? "the simulator ended at once: " : "the simulator did not listen: ") + Output();
    Stop();
    return false;
}

void RecorderSimProcess::ReadOutput()
{
    char buffer[4096];
    DWORD dwRead = 0;
    while (::ReadFile(m_hOutputRead, buffer, sizeof buffer, &dwRead, nullptr) && dwRead != 0)
    {
        std::lock_guard<std::mutex> lock(m_outputLock);
        m_output.append(buffer, dwRead);
        // Searches the kept text, not just this buffer, because the line can be split over two
        // reads.
        if (m_output.find(kListeningLine) != std::string::npos)
            ::SetEvent(m_hListening);
        // Trims only past twice the kept size, not on every read: at 33000 characters the first
        // 16616 go and 16384 stay.
        if (m_output.size() > 2 * kKeptOutput)
            m_output.erase(0, m_output.size() - kKeptOutput);
    }
}

std::string RecorderSimProcess::Output() const
{
    std::lock_guard<std::mutex> lock(m_outputLock);
    return m_output;
}

// Only terminates the process; the handles and the reader thread remain for Stop, whose wait then
// ends quickly.
void RecorderSimProcess::Kill()
{
    if (m_hProcess != NULL)
        ::TerminateProcess(m_hProcess, 1);
}

void RecorderSimProcess::Stop()
{
    if (m_hProcess != NULL)
    {
        DWORD dwWritten = 0;
        ::WriteFile(m_hInputWrite, "\n", 1, &dwWritten, nullptr);
        if (::WaitForSingleObject(m_hProcess, 30000) != WAIT_OBJECT_0)
        {
            ::TerminateProcess(m_hProcess, 1);
            ::WaitForSingleObject(m_hProcess, 30000);
        }
    }
    // The pipe's last writer is gone with the child: the reader sees its end.
    if (m_reader.joinable())
        m_reader.join();
    // The reader uses the output pipe and the event, so closing starts only after the join.
    CloseIfOpen(m_hProcess);
    CloseIfOpen(m_hInputWrite);
    CloseIfOpen(m_hOutputRead);
    CloseIfOpen(m_hListening);
    CloseIfOpen(m_hJob);
}
