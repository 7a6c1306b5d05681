/*
 * Empties a description field by field, since a memset over the whole struct would overwrite the
 * string arrays' internals.
 */
#include "RecorderDescription.h"

#include <cstring>

void RecorderDescription::Clear()
{
    dwRecorderWord = 0;
    nChannelCount = 0;
    std::memset(byChannelTables, 0, sizeof byChannelTables);
    std::memset(dwChannelFirstWord, 0, sizeof dwChannelFirstWord);
    std::memset(dwChannelSecondWord, 0, sizeof dwChannelSecondWord);
    std::memset(byChannelBytes, 0, sizeof byChannelBytes);
    for (ChannelNameList& list : nameLists)
    {
        // The count is stored apart from the array's own size, so both are reset together.
        list.byCount = 0;
        list.names.RemoveAll();
    }
    std::memset(szRecorderText, 0, sizeof szRecorderText);
    wRecorderValue = 0;
}
