/*
 * Turns picked site rows into an array of session records. Build clears the last result and hands
 * each usable row to AddSessions, which appends one record per channel; m_nSessions is both the
 * count and the next free index. The results stay in the public members until the next Reset or
 * Build.
 */
#include "CLiveSessionBuilder.h"

#include <cstdlib>

CLiveSessionBuilder::CLiveSessionBuilder(const CSiteTable& sites)
    : m_nSessions(0)
    , m_bDialUp(FALSE)
    , m_sites(sites)
{}

int CLiveSessionBuilder::GetSingleChannel(LPCTSTR pszChannels)
{
    const CString strChannels = pszChannels != NULL ? pszChannels : "";
    // A list such as "1,3" or a range such as "1-4" names several channels, so there is no single
    // number to give.
    if (strChannels.Find(',') >= 0 || strChannels.Find('-') >= 0)
        return -1;
    return std::atoi(strChannels);
}

SYSTEMTIME CLiveSessionBuilder::StartTimeFor(DWORD dwMode, const CTime& timeDate, const CTime& timeTime)
{
    SYSTEMTIME st = {};
    if (dwMode != SESSION_PLAYBACK && dwMode != SESSION_PLAYBACK_RECORD && dwMode != SESSION_REMOTE_COPY)
        return st;
    st.wYear = static_cast<WORD>(timeDate.GetYear());
    st.wMonth = static_cast<WORD>(timeDate.GetMonth());
    st.wDay = static_cast<WORD>(timeDate.GetDay());
    if (dwMode != SESSION_REMOTE_COPY)
    {
        st.wHour = static_cast<WORD>(timeTime.GetHour());
        st.wMinute = static_cast<WORD>(timeTime.GetMinute());
        st.wSecond = static_cast<WORD>(timeTime.GetSecond());
    }
    return st;
}

void CLiveSessionBuilder::Reset()
{
    // Whole records are replaced, so that no field of an earlier build, a phone number for
    // instance, survives in a reused entry.
    for (SessionRecord& record : m_Sessions)
        record = SessionRecord();
    m_nSessions = 0;
    m_bDialUp = FALSE;
    m_strPhoneNumber.Empty();
}

int CLiveSessionBuilder::AddSessions(int i, DWORD dwMode, LPCTSTR pszChannels, const SYSTEMTIME& stStart)
{
    if (i < 0 || i >= m_sites.m_nCount)
        return 0;
    CByteArray arrChannels;
    ParseChannelFlags(pszChannels, arrChannels);
    const BOOL bDialUp = m_sites.m_arrKind[i] != 0;
    int nAdded = 0;
    // The array's limit is checked for each channel: with 14 records present and four channels to
    // add, two are added and 2 is returned.
    for (INT_PTR k = 0; k < arrChannels.GetSize() && m_nSessions < MAX_SESSIONS; ++k)
    {
        SessionRecord& record = m_Sessions[m_nSessions++];
        record.mode = dwMode;
        record.siteName = m_sites.m_arrName[i];
        record.extra = m_sites.m_arrExtra[i];
        // For a dial-up site the table's address column holds the phone number, so it goes to
        // phoneNumber and the server is the fixed link address.
        record.server = bDialUp ? CString(PPP_RECORDER_ADDRESS) : m_sites.m_arrAddress[i];
        record.phoneNumber = bDialUp ? m_sites.m_arrAddress[i] : CString();
        record.user = m_sites.m_arrUser[i];
        record.password = m_sites.m_arrPassword[i];
        record.channel = arrChannels[k];
        record.startTime = stStart;
        ++nAdded;
    }
    return nAdded;
}

void CLiveSessionBuilder::Build(const CArray<int>& arrRows, DWORD dwMode, LPCTSTR pszChosenChannels,
                                const SYSTEMTIME& stStart)
{
    Reset();
    for (INT_PTR r = 0; r < arrRows.GetSize(); ++r)
    {
        const int i = arrRows[r];
        if (i < 0 || i >= m_sites.m_nCount)
            continue;
        AddSessions(i, dwMode, pszChosenChannels != NULL ? pszChosenChannels : m_sites.m_arrChannels[i].GetString(),
                    stStart);
        if (m_sites.m_arrKind[i] != 0)
        {
            m_bDialUp = TRUE;
            m_strPhoneNumber = m_sites.m_arrAddress[i];
            break;
        }
        if (m_nSessions >= MAX_SESSIONS)
            break;
    }
}
