#pragma once
// Plays the user in front of a modal dialog or property sheet opened by the test itself,
// on the test's own thread, without races: the driver is armed before DoModal and works
// from a thread timer, whose ticks the modal loop dispatches like any other message.
//
//     TestSupport::ModalDriver driver;                 // or ModalDriver driver("Person")
//     driver.SetText(IDC_AGE, "42").Click(IDOK);
//     EXPECT_EQ(dlg.DoModal(), IDOK);
//     EXPECT_TRUE(driver.RanAllSteps());
//
// Once the modal window exists (a visible, enabled "#32770" window of this thread, with the
// given title if there is one) the steps run in order, one per tick, so whatever a step
// posts is handled before the next one. Controls are looked up in the modal window and, in
// a property sheet, in its current page.
//
// Bounds are counted in ticks, never in time: if the window does not appear, or is still
// open some ticks after the last step, the test fails and the window is cancelled (IDCANCEL,
// then destroyed) so that DoModal returns. One driver per thread at a time.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "Screenshot.h"

namespace TestSupport {

class ModalDriver
{
public:
    using Step = std::function<void(HWND hModal)>;

    explicit ModalDriver(const char* title = nullptr, unsigned boundTicks = 300)
        : m_title(title != nullptr ? title : ""), m_hasTitle(title != nullptr), m_boundTicks(boundTicks)
    {
        EXPECT_EQ(Active(), nullptr) << "only one ModalDriver per thread";
        Active() = this;
        m_timer = ::SetTimer(NULL, 0, kTickMs, &ModalDriver::OnTick);
    }

    ~ModalDriver()
    {
        Stop();
        if (Active() == this)
            Active() = nullptr;
    }

    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // ---- the script ----------------------------------------------------------------------
    // Any step: checks, screenshots, several actions at once.
    ModalDriver& Do(Step step)
    {
        m_steps.push_back(std::move(step));
        return *this;
    }
    // Types text into an edit (or any control with text).
    ModalDriver& SetText(int id, const char* text)
    {
        std::string copy = text;
        return Do([id, copy](HWND h) { ::SetWindowTextA(RequireControl(h, id), copy.c_str()); });
    }
    // A check box's state (BST_CHECKED, BST_UNCHECKED, BST_INDETERMINATE).
    ModalDriver& Check(int id, UINT state = BST_CHECKED)
    {
        return Do([id, state](HWND h) { ::SendMessageA(RequireControl(h, id), BM_SETCHECK, state, 0); });
    }
    // Selects a combo box item and tells the dialog, as a user's choice does.
    ModalDriver& SelectComboItem(int id, int index)
    {
        return Do([id, index](HWND h) {
            HWND hCombo = RequireControl(h, id);
            ::SendMessageA(hCombo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            ::SendMessageA(::GetParent(hCombo), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(hCombo));
        });
    }
    // Clicks a button (focus moves to it, as with the mouse).
    ModalDriver& Click(int id)
    {
        return Do([id](HWND h) { ::SendMessageA(RequireControl(h, id), BM_CLICK, 0, 0); });
    }
    // Sends the modal window the command of button id, as the keyboard interface does.
    ModalDriver& Command(int id)
    {
        return Do([id](HWND h) {
            ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(h, id)));
        });
    }
    // Posts a key press (WM_KEYDOWN) to the control that has the focus; the modal loop
    // handles it as typed input.
    ModalDriver& PressKey(UINT virtualKey)
    {
        return Do([virtualKey](HWND h) {
            HWND hFocus = ::GetFocus();
            ::PostMessageA(hFocus != NULL ? hFocus : h, WM_KEYDOWN, virtualKey, 1);
        });
    }
    // Makes page index the current page of a property sheet.
    ModalDriver& SelectPage(int index)
    {
        return Do([index](HWND h) { ::SendMessageA(h, PSM_SETCURSEL, static_cast<WPARAM>(index), 0); });
    }
    // Saves what the window shows as <name>.png (see Screenshot.h). The window is painted
    // first and pictured two ticks later: Wine puts what was painted on the screen only
    // when the thread next waits for messages.
    ModalDriver& Screenshot(const char* name)
    {
        std::string copy = name;
        Do([](HWND h) { ::RedrawWindow(h, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN); });
        Do([](HWND) {});
        return Do([copy](HWND h) { EXPECT_FALSE(SaveScreenshot(h, copy).empty()) << "screenshot " << copy; });
    }

    // ---- what happened ---------------------------------------------------------------------
    bool SawWindow() const { return m_hModal != NULL; }
    bool RanAllSteps() const { return m_next == m_steps.size(); }

    // Control id of the modal window, or of a property sheet's current page; NULL if none.
    static HWND Control(HWND hModal, int id)
    {
        if (HWND hItem = ::GetDlgItem(hModal, id))
            return hItem;
        char className[16] = "";
        ::GetClassNameA(hModal, className, sizeof className);
        if (std::string(className) != "#32770")
            return NULL;
        HWND hPage = reinterpret_cast<HWND>(::SendMessageA(hModal, PSM_GETCURRENTPAGEHWND, 0, 0));
        return hPage != NULL && ::IsChild(hModal, hPage) ? ::GetDlgItem(hPage, id) : NULL;
    }

private:
    static const UINT kTickMs = 10;

    static ModalDriver*& Active()
    {
        static thread_local ModalDriver* s_active = nullptr;
        return s_active;
    }

    static HWND RequireControl(HWND hModal, int id)
    {
        HWND hItem = Control(hModal, id);
        EXPECT_NE(hItem, static_cast<HWND>(NULL)) << "no control " << id << " in the modal window";
        return hItem;
    }

    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (ModalDriver* driver = Active())
            driver->Tick();
    }

    struct Search
    {
        const std::string* title; // NULL: any title
        HWND found;
    };

    static BOOL CALLBACK MatchWindow(HWND hWnd, LPARAM lParam)
    {
        auto* search = reinterpret_cast<Search*>(lParam);
        char className[16] = "";
        ::GetClassNameA(hWnd, className, sizeof className);
        if (std::string(className) != "#32770" || !::IsWindowVisible(hWnd) || !::IsWindowEnabled(hWnd))
            return TRUE;
        if (search->title != nullptr) {
            char title[256] = "";
            ::GetWindowTextA(hWnd, title, sizeof title);
            if (*search->title != title)
                return TRUE;
        }
        search->found = hWnd;
        return FALSE;
    }

    // A visible, enabled dialog window of this thread with that title (NULL: any).
    static HWND FindDialog(const std::string* title)
    {
        Search search{title, NULL};
        ::EnumThreadWindows(::GetCurrentThreadId(), &ModalDriver::MatchWindow, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    void Tick()
    {
        if (m_inStep)
            return; // a step's own message loop: the step finishes first
        ++m_ticks;
        if (m_hModal == NULL) {
            m_hModal = FindDialog(m_hasTitle ? &m_title : nullptr);
            if (m_hModal == NULL) {
                if (m_ticks > m_boundTicks) {
                    ADD_FAILURE() << "the modal window did not appear";
                    CancelEveryDialog();
                    Stop();
                }
                return;
            }
        }
        if (!::IsWindow(m_hModal) || !::IsWindowVisible(m_hModal)) {
            if (!RanAllSteps())
                ADD_FAILURE() << "the modal window closed before step " << m_next + 1 << " of " << m_steps.size();
            Stop();
            return;
        }
        if (!RanAllSteps()) {
            m_inStep = true;
            m_steps[m_next++](m_hModal);
            m_inStep = false;
            m_ticks = 0;
            return;
        }
        if (m_ticks > m_boundTicks) {
            ADD_FAILURE() << "the modal window is still open after the last step";
            Cancel(m_hModal);
            Stop();
        }
    }

    // Cancels a window, destroying it if it stays.
    static void Cancel(HWND hWnd)
    {
        ::SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hWnd, IDCANCEL)));
        if (::IsWindow(hWnd) && ::IsWindowVisible(hWnd))
            ::DestroyWindow(hWnd);
    }

    static void CancelEveryDialog()
    {
        for (HWND hWnd; (hWnd = FindDialog(nullptr)) != NULL;)
            Cancel(hWnd);
    }

    void Stop()
    {
        if (m_timer != 0) {
            ::KillTimer(NULL, m_timer);
            m_timer = 0;
        }
    }

    std::string m_title;
    bool m_hasTitle;
    unsigned m_boundTicks;
    UINT_PTR m_timer = 0;
    unsigned m_ticks = 0;
    HWND m_hModal = NULL;
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    bool m_inStep = false;
};

} // namespace TestSupport
