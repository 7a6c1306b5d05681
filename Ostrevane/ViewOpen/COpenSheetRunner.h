#pragma once
// COpenSheetRunner: the real Open sheet for File>Open: titled with string resource 59407, no
// parent window, its pages over the application's IOpenSheetHost (the sheet itself reopens on
// the host's last page). The view's session link holds it as its sheet runner.

#include <windows.h>

class IOpenSheetHost;
struct OpenSheetChoice;

class COpenSheetRunner
{
public:
    explicit COpenSheetRunner(IOpenSheetHost& host) : m_host(host) {}

    // Runs the sheet modally with its "RealTime" check set to bRealTime; IDOK with choice
    // filled in, else the sheet's other result and choice untouched.
    INT_PTR Run(BOOL bRealTime, OpenSheetChoice& choice);

private:
    IOpenSheetHost& m_host;
};
