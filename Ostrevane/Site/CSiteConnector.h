#pragma once
// CSiteConnector: makes a session's stream source and opens it: a recorded file (opened and
// started at once) or a recorder (the log-on link opened; the owner messages on the site's
// window carry it on), each with the stream front end opened over the frame queue and the
// sound. Sources come from an IStreamSourceFactory (the program's unless one is set). Main
// thread.

#include "FrameworkBase.h"

class CSiteAudio;
class CSiteCommands;
class CSiteDisplay;
class CSiteMessenger;
class CSiteOperatorSteps;
class CSitePlayClock;
class CSiteSession;
class CStreamIntake;
class IStreamSourceFactory;
struct SiteFlags;

class CSiteConnector
{
public:
    // What the connector reaches; every part outlives it.
    struct Parts
    {
        SiteFlags& flags;
        CSiteSession& session;
        CSiteMessenger& messenger;
        CSiteDisplay& display;
        CStreamIntake& intake;
        CSiteCommands& commands;
        CSiteAudio& audio;
        CSitePlayClock& clock;
        CSiteOperatorSteps& steps;
    };

    explicit CSiteConnector(const Parts& parts);

    CSiteConnector(const CSiteConnector&) = delete;
    CSiteConnector& operator=(const CSiteConnector&) = delete;

    // Where the sources come from (not owned; null: the program's).
    void SetSourceFactory(IStreamSourceFactory* pFactory) { m_pFactory = pFactory; }

    // The session's source for its mode: a file source started at once ("Loading...", or "File
    // Open Failure" and a box with the source's text), or a network source whose log-on link
    // is opened ("Connecting to Server..."). FALSE when nothing started.
    BOOL OpenLocalFile();
    BOOL OpenNetwork(BOOL bRecording, UINT nRecordMinutes);
    // The source leaves the commands and the session.
    void DeleteSource();

private:
    IStreamSourceFactory& Factory();
    void OpenFrontEnd(DWORD dwRecording, LPCTSTR pszFolder, UINT nRecordMinutes);

    Parts m_parts;
    IStreamSourceFactory* m_pFactory;
};
