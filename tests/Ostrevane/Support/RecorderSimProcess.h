#pragma once
// The recorder simulator as a program of its own (RecorderSim.exe beside the test program),
// for tests that count their own process's allocations and handles: an in-process simulator
// keeps a log of every request and serves each connection on a thread of its own, which
// would be counted with the client. Start returns once the simulator listens; Stop presses
// Enter on its console and waits (bounded) for it to end, and ends it by its id when it does
// not. The child is in a job that ends it when the test program ends, however that happens.

#include <windows.h>

#include <mutex>
#include <string>
#include <thread>

class RecorderSimProcess
{
public:
    RecorderSimProcess() = default;
    ~RecorderSimProcess();

    RecorderSimProcess(const RecorderSimProcess&) = delete;
    RecorderSimProcess& operator=(const RecorderSimProcess&) = delete;

    // RecorderSim.exe --address address --scenario scenario --stream streamFile --loop, then
    // extraArguments; false (with ErrorText) when it did not listen within timeoutMs.
    bool Start(const std::string& address, const std::string& scenario, const std::string& streamFile,
               unsigned timeoutMs = 30000, const std::string& extraArguments = std::string());
    void Stop();
    // Ends the simulator at once (from any thread, e.g. a watchdog's before the process ends).
    void Kill();

    std::string ErrorText() const { return m_errorText; }
    // The last part of what the simulator printed.
    std::string Output() const;

private:
    void ReadOutput();

    std::string m_errorText;
    HANDLE m_hJob = NULL;
    HANDLE m_hProcess = NULL;
    HANDLE m_hInputWrite = NULL;
    HANDLE m_hOutputRead = NULL;
    HANDLE m_hListening = NULL;
    std::thread m_reader;
    mutable std::mutex m_outputLock;
    std::string m_output;
};
