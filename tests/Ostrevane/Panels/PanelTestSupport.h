#pragma once
// The control panels in a test window: a recording stand-in for the view (every call kept,
// a record argument's bytes copied during the call), real mouse input at screen points, and
// a message pump that gives the panels' PreTranslateMessage its turn as the program's loop
// does.

#include "IPanelView.h"

#include "CNamedArrays.h"
#include "CToolTipCtrl.h"
#include "CWnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace PanelTest {

struct SentCommand
{
    int nCommand;
    INT_PTR nArgument;
    std::vector<unsigned char> record; // commands 33 and 34: the bytes the argument points at
};

class RecordingPanelView : public IPanelView
{
public:
    int SendSiteCommand(int nCommand, INT_PTR nArgument) override
    {
        SentCommand sent{nCommand, nArgument, {}};
        if (nCommand == 34)
        {
            const auto* p = reinterpret_cast<const unsigned char*>(nArgument);
            sent.record.assign(p, p + 4);
        }
        else if (nCommand == 33)
        {
            const auto* p = reinterpret_cast<const unsigned char*>(nArgument);
            const size_t nLength = static_cast<size_t>(p[2] | p[3] << 8);
            sent.record.assign(p, p + 4 + nLength);
        }
        m_sent.push_back(sent);
        return 0;
    }
    int SelectedChannelIndex() override
    {
        ++m_nChannelQueries;
        return m_nChannelIndex;
    }
    BOOL SelectedOutputs(const CStringArray*& pNames, const BYTE*& pStates) override
    {
        ++m_nOutputQueries;
        pNames = m_bLive ? &m_outputNames : nullptr;
        pStates = m_bLive ? m_states : nullptr;
        return m_bLive;
    }

    std::vector<SentCommand> m_sent;
    int m_nChannelIndex = 2;
    int m_nChannelQueries = 0;
    int m_nOutputQueries = 0;
    BOOL m_bLive = FALSE;
    CStringArray m_outputNames;
    BYTE m_states[8] = {};
};

// Dispatches what is waiting, each message offered to the windows' PreTranslateMessage first.
inline void PumpPending()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        if (AfxPreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Pumps until condition holds or dwBoundMs passed; the condition's last answer.
inline bool PumpUntil(const std::function<bool()>& condition, DWORD dwBoundMs = 3000)
{
    const DWORD dwStart = ::GetTickCount();
    while (!condition())
    {
        if (::GetTickCount() - dwStart >= dwBoundMs)
            return condition();
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
        PumpPending();
    }
    return true;
}

inline void SendMouse(DWORD dwFlags, POINT screen)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((screen.x * 65536 + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = static_cast<LONG>((screen.y * 65536 + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = dwFlags | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof input);
}

// Moves the mouse to a screen point and waits until the system has it there.
inline void MoveMouse(POINT screen)
{
    SendMouse(MOUSEEVENTF_MOVE, screen);
    PumpUntil([&] {
        POINT now{};
        ::GetCursorPos(&now);
        return now.x == screen.x && now.y == screen.y;
    });
    PumpPending();
}

inline void SendKey(WORD wKey, bool bUp)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = wKey;
    input.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof input);
}

inline POINT ScreenPoint(HWND hWnd, int x, int y)
{
    POINT point{x, y};
    ::ClientToScreen(hWnd, &point);
    return point;
}

inline COLORREF ScreenPixel(POINT screen)
{
    HDC hDC = ::GetDC(NULL);
    const COLORREF colour = ::GetPixel(hDC, screen.x, screen.y);
    ::ReleaseDC(NULL, hDC);
    return colour;
}

// The pixel (x, y) of bitmap resource nId of the resource module.
inline COLORREF ImagePixel(UINT nId, int x, int y)
{
    HBITMAP hBitmap = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nId));
    if (hBitmap == NULL)
        return CLR_INVALID;
    HDC hDC = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    const COLORREF colour = ::GetPixel(hDC, x, y);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    ::DeleteObject(hBitmap);
    return colour;
}

inline std::string TipOf(CToolTipCtrl& toolTips, CWnd& tool)
{
    CString text;
    toolTips.GetText(text, &tool);
    return static_cast<LPCTSTR>(text);
}

} // namespace PanelTest
