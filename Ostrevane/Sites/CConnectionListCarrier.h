#pragma once
// CConnectionListCarrier: carries the connection list of an older profile (the program's
// former name) into the list in use. Every old entry is read whole, whatever its length,
// and appended from the last read to the first, as far as the list has room; the joined list
// is saved and read back, and only then are the carried entries taken out of the old list:
// the whole "MUser_Live" key when all of them were carried, else just the carried values
// (the highest-numbered ones, so the rest still reads from "1" up). Nothing else of the old
// profile (its options above all) is touched.
//
//     CConnectionListCarrier carrier(m_LiveList, "Software\\Brellvik\\Ostrevane\\MUser_Live");
//     if (carrier.Carry(&strError) == CConnectionListCarrier::SaveFailed) ... report

#include "CMRUListEx.h"
#include "CString.h"

#include <vector>

class CConnectionListCarrier
{
public:
    enum Result
    {
        NothingToCarry, // no old list, or it is empty
        Carried,        // every entry is in the list and the old list is gone
        PartlyCarried,  // the list was full: the entries that did not fit stay in the old list
        SaveFailed,     // the joined list could not be saved: the old list is kept whole
    };

    // strOldListPath: the old list's key under HKEY_CURRENT_USER.
    CConnectionListCarrier(CMRUListEx& list, const CString& strOldListPath);

    Result Carry(CString* pstrError = NULL);

    // The old list's values "1", "2", ... up to the first that is missing or not a string,
    // each whole.
    static std::vector<CString> ReadOldList(HKEY hOldList);

private:
    BOOL StoredAsAppended(int nFirst, const std::vector<CString>& appended) const;

    CMRUListEx& m_list;
    CString m_strOldListPath;
};
