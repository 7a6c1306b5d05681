/*
 * Stands in for the joystick driver behind IJoystickApi. A test sets the script fields, hands the
 * object to the code under test and then reads back what was called. Calls may come from the
 * joystick thread, so the records are written under one mutex, and WaitForCapture lets the test
 * sleep until that thread has asked for its capture.
 */
#pragma once
// The joystick calls scripted: how many devices there are, which ids answer, whether the
// capture is granted; every call is recorded (the joystick thread makes some of them).

#include "IJoystickApi.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace JoystickTests {
class ScriptedJoystickApi : public IJoystickApi
{
public:
    struct Capture
    {
        HWND hWnd;
        UINT uJoyId;
        UINT uPeriod;
        BOOL bChanged;
    };

    // The script fields are read without the mutex, so set them before the joystick thread starts.
    UINT nDevices = 1;
    bool answers[2] = {true, false};
    MMRESULT captureResult = JOYERR_NOERROR;

    UINT GetNumDevs() override { return nDevices; }
    MMRESULT GetPosEx(UINT uJoyId, JOYINFOEX* pInfo) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        asked.push_back(uJoyId);
        sizes.push_back(pInfo->dwSize);
        flags.push_back(pInfo->dwFlags);
        // The id is compared first, so one above 1 counts as unplugged instead of indexing past
        // answers.
        return uJoyId < 2 && answers[uJoyId] ? JOYERR_NOERROR : JOYERR_UNPLUGGED;
    }
    MMRESULT SetThreshold(UINT uJoyId, UINT uThreshold) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        thresholds.emplace_back(uJoyId, uThreshold);
        return JOYERR_NOERROR;
    }
    MMRESULT SetCapture(HWND hWnd, UINT uJoyId, UINT uPeriod, BOOL bChanged) override
    {
        {
            // Recorded whatever the result, and the lock is released before the notify so the
            // woken waiter can take it at once.
            std::lock_guard<std::mutex> lock(m_mutex);
            captures.push_back({hWnd, uJoyId, uPeriod, bChanged});
        }
        m_changed.notify_all();
        return captureResult;
    }
    MMRESULT ReleaseCapture(UINT uJoyId) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        releases.push_back(uJoyId);
        return JOYERR_NOERROR;
    }

    // Waits until the capture was asked for; false after timeoutMs.
    bool WaitForCapture(unsigned timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate is checked before sleeping, so a capture made earlier is not missed.
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !captures.empty(); });
    }
    std::vector<Capture> Captures()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy, which stays valid while the joystick thread adds more.
        return captures;
    }
    std::vector<UINT> Releases()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return releases;
    }

    // asked, sizes and flags grow together: index i is the same GetPosEx call in each.
    std::vector<UINT> asked;
    std::vector<DWORD> sizes;
    std::vector<DWORD> flags;
    std::vector<std::pair<UINT, UINT>> thresholds;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Capture> captures;
    std::vector<UINT> releases;
};
} // namespace JoystickTests
