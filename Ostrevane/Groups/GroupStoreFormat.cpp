/*
 * Saves a group list to numbered subkeys of a value store and reads it back, one subkey per group
 * in list order. Saving removes the old subkeys first, then writes the count, the groups and their
 * slots, and flushes last. Loading follows the same numbering and stops at the first incomplete
 * group. Both take the stored count from one helper, which falls back to a large bound when there
 * is none.
 */
#include "GroupStoreFormat.h"

#include "GroupSlotValue.h"

namespace GroupStoreFormat {
namespace {
const char kCountValue[] = "cnt";
const char kNameValue[] = "Group Name";
const char kNumberValue[] = "Group No";
const char kOrderValue[] = "Schedule Order";
const char kKeyPrefix[] = "Software\\Brellvik\\";
const char kKeySuffix[] = "\\MUserGroup";
const int kExtensionLength = 4;

CString Decimal(DWORD dwNumber)
{
    CString strText;
    strText.Format("%lu", static_cast<unsigned long>(dwNumber));
    return strText;
}

DWORD StoredCount(const IGroupValueStore& store)
{
    DWORD dwCount = kMissingCount;
    // The fallback is set again because a failed read might have changed dwCount.
    if (!store.GetDWORD("", kCountValue, dwCount))
        dwCount = kMissingCount;
    return dwCount;
}
} // namespace

CString StoreKeyForProgram(LPCTSTR pszProgramPath)
{
    const CString strPath(pszProgramPath);
    // Without a backslash ReverseFind gives -1, so Mid(0) takes the whole text.
    // "C:\Apps\Viewer.exe" gives "Viewer.exe", and cutting four of its ten characters leaves
    // "Viewer". A name of four characters or fewer leaves an empty base.
    CString strBase = strPath.Mid(strPath.ReverseFind('\\') + 1);
    strBase = strBase.Left(strBase.GetLength() > kExtensionLength ? strBase.GetLength() - kExtensionLength : 0);
    return CString(kKeyPrefix) + strBase + kKeySuffix;
}

BOOL SaveGroupList(const CMonitorGroupList& groups, IGroupValueStore& store)
{
    // The old count must be read before "cnt" is overwritten. If five groups shrink to three,
    // subkeys 4 and 5 would otherwise stay behind.
    const DWORD dwOldCount = StoredCount(store);
    for (DWORD k = 1; k <= dwOldCount; ++k)
    {
        if (!store.DeleteSubKey(Decimal(k)))
            break;
    }

    store.SetDWORD("", kCountValue, static_cast<DWORD>(groups.GetCount()));
    DWORD k = 1;
    for (POSITION pos = groups.GetHeadPosition(); pos != nullptr; ++k)
    {
        const CMonitorGroup* pGroup = groups.GetNext(pos);
        const CString strSubKey = Decimal(k);
        store.SetString(strSubKey, kNameValue, pGroup->m_strName);
        // An unset number of -1 is stored as 0xFFFFFFFF, and the cast in LoadGroupList turns it
        // back into -1.
        store.SetDWORD(strSubKey, kNumberValue, static_cast<DWORD>(pGroup->m_nGroupNo));
        store.SetDWORD(strSubKey, kOrderValue, static_cast<DWORD>(pGroup->m_nScheduleOrder));
        for (int nSlot = 0; nSlot < CMonitorGroup::kSlotCount; ++nSlot)
            store.SetString(strSubKey, Decimal(nSlot + 1), GroupSlotValue::Format(pGroup->GetSlot(nSlot)));
    }
    store.Flush();
    return TRUE;
}

BOOL LoadGroupList(CMonitorGroupList& groups, const IGroupValueStore& store)
{
    BOOL bWellFormed = TRUE;
    const DWORD dwCount = StoredCount(store);
    for (DWORD k = 1; k <= dwCount; ++k)
    {
        const CString strSubKey = Decimal(k);
        CString strName;
        DWORD dwNumber = 0;
        DWORD dwOrder = 0;
        // All three values are read before a group is appended, so an incomplete subkey adds
        // nothing to the list.
        if (!store.GetString(strSubKey, kNameValue, strName) || !store.GetDWORD(strSubKey, kNumberValue, dwNumber) ||
            !store.GetDWORD(strSubKey, kOrderValue, dwOrder))
            break;

        // AppendGroup rather than AddGroup: AddGroup would return a listed group of the same name,
        // and two stored groups would merge.
        CMonitorGroup* pGroup = groups.AppendGroup("");
        // The new group is the tail, so the touring position becomes null, that is, the head.
        groups.SetCurrentGroup(pGroup);
        for (int nSlot = 0; nSlot < CMonitorGroup::kSlotCount; ++nSlot)
        {
            CString strValue;
            if (!store.GetString(strSubKey, Decimal(nSlot + 1), strValue))
                break;
            GroupSlot slot;
            if (!GroupSlotValue::Parse(strValue, slot))
            {
                slot = GroupSlot();
                // Only this slot is lost; the later slots and the group's name, number and order
                // are still read.
                bWellFormed = FALSE;
            }
            pGroup->SetSlot(nSlot, slot);
        }
        pGroup->SetName(strName);
        pGroup->m_nGroupNo = static_cast<int>(dwNumber);
        pGroup->m_nScheduleOrder = static_cast<int>(dwOrder);
    }
    return bWellFormed;
}
} // namespace GroupStoreFormat
