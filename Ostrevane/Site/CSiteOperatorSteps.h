#pragma once
// CSiteOperatorSteps: the steps of a session that ask the operator (ISiteOperatorPrompts),
// run on the site's window: the stream password (the stream paused while it is asked), the
// files a remote copy takes and where to, the snapshot's zoom question and file, and the boxes.
// Each question is asked in the session's generation: an answer that returns to a closed or
// another session does nothing.

#include "CString.h"
#include "FrameworkBase.h"

class CFileListManager;
class CSiteCommands;
class CSiteDisplay;
class CSiteMessenger;
class CSiteSession;
class CStreamIntake;
class ISiteOperatorPrompts;
struct SiteFlags;

class CSiteOperatorSteps
{
public:
    // What the steps reach; every part outlives them.
    struct Parts
    {
        SiteFlags& flags;
        CSiteSession& session;
        CSiteMessenger& messenger;
        CSiteDisplay& display;
        CSiteCommands& commands;
        CStreamIntake& intake;
        CFileListManager& fileList;
    };

    explicit CSiteOperatorSteps(const Parts& parts);

    CSiteOperatorSteps(const CSiteOperatorSteps&) = delete;
    CSiteOperatorSteps& operator=(const CSiteOperatorSteps&) = delete;

    // Who asks the operator (not owned; null: the program's dialogs).
    void SetPrompts(ISiteOperatorPrompts* pPrompts) { m_pPrompts = pPrompts; }
    // A box owned by the site's window.
    void ShowMessage(LPCTSTR pszText, UINT nType);
    // The session closes: a question still open is ended.
    void EndOpenQuestion();

    // The stream asks for its password (lDetail: the start request follows an accepted one).
    // Group and quiet all-panes sessions end instead.
    void RunPasswordStep(LPARAM lDetail);
    // The recorder's file list arrived: the operator chooses the files and the folder, and the
    // first file is asked for; no choice ends the session.
    void RunFileListStep();
    // The pane's picture to a file the operator names (a running, zoomed pane asks first
    // whether the zoomed picture is meant). TRUE when the file was written.
    BOOL SaveSnapshot();

private:
    enum class PromptOutcome
    {
        Accepted,
        Refused,   // cancelled, or a wrong password
        Abandoned, // the session closed or changed while the question was open
    };

    ISiteOperatorPrompts& Prompts();
    PromptOutcome PromptStreamPassword(LONG nGeneration);
    // "Connection Closed" and the end of the session.
    void EndWithClose();

    Parts m_parts;
    ISiteOperatorPrompts* m_pPrompts;
    BOOL m_bPromptOpen;
};
