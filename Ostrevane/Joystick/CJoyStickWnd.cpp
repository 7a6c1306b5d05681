#include "CJoyStickWnd.h"

#include "JoystickTranslation.h"
#include "ViewMessages.h"

namespace {
const int kDefaultFunctions[4] = {0, 1, 2, 3};
const UINT kSendBoundMs = 10000;
} // namespace

CJoyStickWnd::CJoyStickWnd()
    : m_dwButtonFunctions(PackButtonFunctions(kDefaultFunctions))
{}

void CJoyStickWnd::SetButtonFunctions(const int functions[4])
{
    m_dwButtonFunctions.store(PackButtonFunctions(functions));
}

BOOL CJoyStickWnd::CreatePollingWindow()
{
    LPCTSTR pszClass = AfxRegisterWndClass(0);
    return CreateEx(0, pszClass, "JoyStick Polling Window", 0, 0, 0, 0, 0, NULL, NULL);
}

LRESULT CJoyStickWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const JoystickCommand command =
        TranslateJoystickMessage(message, static_cast<DWORD>(wParam), static_cast<DWORD>(lParam),
                                 m_dwButtonFunctions.load(), m_dwChannelCaps.load());
    if (!command.IsEmpty() && m_hTarget != NULL)
    {
        // The view handles the command before the next one is read; a view that does not
        // answer within the bound (hung) is not waited for longer.
        DWORD_PTR dwResult = 0;
        ::SendMessageTimeoutA(m_hTarget, WM_JOYSTICK_PTZ, static_cast<WPARAM>(command.nCommand),
                              static_cast<LPARAM>(command.nArgument), SMTO_NORMAL | SMTO_ABORTIFHUNG, kSendBoundMs,
                              &dwResult);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
