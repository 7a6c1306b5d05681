/*
 * Runs the steps that wait for the operator: the stream password, the choice of remote copy files
 * and the snapshot. A session can be closed or replaced while a prompt is open, so each step notes
 * the session's generation first and compares it afterwards, going no further if it has changed.
 * m_bPromptOpen is set around the password and file questions so that EndOpenQuestion can end them
 * from outside. A refused password or an empty choice ends the session through a posted
 * WM_SITE_RECONNECT, not by closing it here.
 */
#include "CSiteOperatorSteps.h"

#include "CEncryption.h"
#include "CFileListManager.h"
#include "CSiteCommands.h"
#include "CSiteDisplay.h"
#include "CSiteMessenger.h"
#include "CSitePrompts.h"
#include "CSiteSession.h"
#include "CStreamIntake.h"
#include "ISiteOperatorPrompts.h"
#include "OptionSettings.h"
#include "RemoteCopyNames.h"
#include "ResourceIds.h"
#include "SiteMessages.h"
#include "SnapshotNames.h"

CSiteOperatorSteps::CSiteOperatorSteps(const Parts& parts)
    : m_parts(parts)
    , m_pPrompts(nullptr)
    , m_bPromptOpen(FALSE)
{}

ISiteOperatorPrompts& CSiteOperatorSteps::Prompts()
{
    return m_pPrompts ? *m_pPrompts : DefaultSitePrompts();
}

void CSiteOperatorSteps::ShowMessage(LPCTSTR pszText, UINT nType)
{
    Prompts().ShowMessage(&m_parts.messenger.SiteWindow(), pszText, nType);
}

void CSiteOperatorSteps::EndOpenQuestion()
{
    // Without an open password or file question there is nothing to end. The snapshot prompts do
    // not set the flag.
    if (m_bPromptOpen)
        Prompts().EndPrompts(&m_parts.messenger.SiteWindow());
}

void CSiteOperatorSteps::EndWithClose()
{
    m_parts.display.SetStatus("Connection Closed", FanOut::None, TRUE);
    m_parts.messenger.PostToSelf(WM_SITE_RECONNECT, 0, 1);
}

void CSiteOperatorSteps::RunPasswordStep(LPARAM lDetail)
{
    const DWORD dwOpenKind = m_parts.flags.dwOpenKind;
    // These open kinds do not ask: a stream that needs a password is ended at once.
    if (dwOpenKind == OPEN_KIND_GROUP || dwOpenKind == OPEN_KIND_ALL_PANES_QUIET)
    {
        EndWithClose();
        return;
    }
    const LONG nGeneration = m_parts.session.Generation();
    // Paired with the toggle at the end of the method, which only an accepted password reaches;
    // the other outcomes return with just this one done.
    m_parts.commands.TogglePause();
    const PromptOutcome outcome = PromptStreamPassword(nGeneration);
    // After a change of session, the pane and the commands may already serve the next one, so
    // nothing is shown or sent.
    if (outcome == PromptOutcome::Abandoned || !m_parts.session.IsCurrent(nGeneration))
        return;
    if (outcome == PromptOutcome::Refused)
    {
        m_parts.display.PausePane(TRUE);
        m_parts.display.SetStatus("Password is incorrect", FanOut::None, TRUE);
        m_parts.messenger.PostToSelf(WM_SITE_RECONNECT, 0, 1);
        return;
    }
    // A nonzero lDetail asks for a start command, which goes out before the second toggle.
    if (lDetail)
        m_parts.commands.SendStart();
    m_parts.commands.TogglePause();
}

CSiteOperatorSteps::PromptOutcome CSiteOperatorSteps::PromptStreamPassword(LONG nGeneration)
{
    CYRBDemux& demux = m_parts.intake.Demux();
    const SessionRecord& record = m_parts.session.Record();
    const OptionSettings* pOptions = m_parts.session.Options();
    // Copied before the prompt, so the answer is compared with the value that stood when the
    // question was asked.
    const DWORD dwCheck = demux.GetStreamHeader().dwCheckValue;
    if (m_parts.flags.dwMode == SESSION_REMOTE_COPY)
    {
        // A copy takes the stream as it is: nothing is entered in the shared map.
        return PromptOutcome::Accepted;
    }
    PasswordPromptRequest request;
    if (m_parts.flags.dwMode == SESSION_LOCAL_FILE)
        request.strCaption = record.server;
    else
        request.strCaption.Format("%s, Ch%d", LPCTSTR(record.siteName), int(record.channel));
    // At least 1 minute: no options, 0 or 1 all give 1, while 5 gives 5.
    request.nReceiveTimeOutMinutes = (pOptions && pOptions->nReceiveTimeOut > 1) ? pOptions->nReceiveTimeOut : 1;
    PasswordPromptAnswer answer;
    m_bPromptOpen = TRUE;
    const BOOL bOk = Prompts().AskStreamPassword(&m_parts.messenger.SiteWindow(), request, answer);
    m_bPromptOpen = FALSE;
    // Tested before bOk, because a prompt ended by a closing session may also come back without an
    // OK. Taken as a refusal, it would put a status text and a reconnect on the wrong session.
    if (!m_parts.session.IsCurrent(nGeneration))
        return PromptOutcome::Abandoned;
    if (!bOk)
        return PromptOutcome::Refused;
    m_parts.messenger.PostToView(WM_SITE_FILELIST, 0, 0);
    const CEncryption encryption;
    const DWORD dwCrc = encryption.CalcCrc32(LPCTSTR(answer.strPassword), answer.strPassword.GetLength());
    m_parts.messenger.PostToView(WM_SITE_BUTTONS, 1, reinterpret_cast<LPARAM>(&record));
    // When the demux needs the password, it is given the CRC and nothing is compared here.
    // Otherwise the CRC itself must equal the header's check value.
    if (demux.IsPasswordNeeded())
    {
        demux.SetPassword(dwCrc);
        return PromptOutcome::Accepted;
    }
    if (dwCrc != dwCheck)
        return PromptOutcome::Refused;
    // Reached only after a match, so a wrong entry is not remembered. The value is stored under
    // the record's server.
    if (answer.bRemember)
        CYRBDemux::SetAcceptedPassword(record.server, dwCheck);
    return PromptOutcome::Accepted;
}

void CSiteOperatorSteps::RunFileListStep()
{
    const LONG nGeneration = m_parts.session.Generation();
    CFileListManager& files = m_parts.fileList;
    FileChoiceRequest request;
    CString strChannelWord;
    strChannelWord.LoadString(IDS_SITE_COLUMN_CHANNELS);
    request.strDescription = RemoteCopyNames::DescriptionLine(m_parts.session.Record().siteName, strChannelWord,
                                                              m_parts.session.Playback().byChannel, files.GetDate());
    // The request points into the manager's own lists, so these must stay in place until the
    // prompt returns.
    request.pNames = &files.GetNames();
    request.pSizes = &files.GetSizes();
    FileChoiceAnswer answer;
    m_bPromptOpen = TRUE;
    const BOOL bChosen = Prompts().ChooseRemoteCopyFiles(&m_parts.messenger.SiteWindow(), request, answer);
    m_bPromptOpen = FALSE;
    // Comes before the manager is touched, so an old answer is not written over the choice of a
    // newer session.
    if (!m_parts.session.IsCurrent(nGeneration))
        return;
    if (bChosen)
    {
        files.SetSelection(answer.selection);
        files.SetTargetFolder(answer.strFolder);
    }
    // Confirming with no file selected ends the session just as cancelling does. The count is read
    // after SetSelection, so it reflects this answer.
    if (!bChosen || files.GetSelectionCount() == 0)
    {
        EndWithClose();
        return;
    }
    m_parts.commands.SendOpenCopyFile(files.GetCurrentFileTime(), files.IsCurrentFileMarked());
}

BOOL CSiteOperatorSteps::SaveSnapshot()
{
    IVideoPane* pPane = m_parts.display.Pane();
    if (!pPane)
        return FALSE;
    const LONG nGeneration = m_parts.session.Generation();
    CWnd* pOwner = &m_parts.messenger.SiteWindow();
    // A running pane shows its zoomed area: the operator says whether that is what is saved.
    const BOOL bZoomed = pPane->GetDecodeState() != 0 && pPane->IsZoomed();
    // Asked only for a running, zoomed pane; declining saves nothing. The same flag also goes into
    // the proposed name.
    if (bZoomed && !Prompts().ConfirmZoomedSnapshot(pOwner))
        return FALSE;
    CString strWord;
    strWord.LoadString(IDS_FILE_TYPE_LABEL);
    SnapshotSaveRequest request;
    request.strProposedName =
        SnapshotNames::ProposedName(m_parts.session.Record().siteName, m_parts.session.Playback().byChannel, bZoomed);
    request.strFilter = SnapshotNames::Filter(strWord);
    CString strPath;
    // A confirmed dialog with an empty path counts as cancelled.
    if (!Prompts().ChooseSnapshotPath(pOwner, request, strPath) || strPath.IsEmpty())
        return FALSE;
    // A session closed or opened while the dialog ran leaves nothing of its picture to save.
    if (nGeneration != m_parts.session.Generation())
        return FALSE;
    return pPane->SaveSnapshot(strPath);
}
