#pragma once
// The names of the user rights: g_strRightNames[n] names bit n of an account's rights (bit 0
// "Live Monitoring" ... bit 6 "Group Monitoring"; bits 7 and 8 "Companion Program" and
// "Group Connection", so that an administrator sees what is granted). The user dialog puts
// the names of entries 0-6 into the language of the loaded resource library, in that
// language's code page; every other language, English included, gets the English names.

#include "CString.h"

const int RIGHT_NAME_COUNT = 9;

extern CString g_strRightNames[RIGHT_NAME_COUNT];

// Sets entries 0-6 for nLanguageId (1 Traditional Chinese, 2 Simplified Chinese, 3 English,
// 4 Japanese, 5 Korean); entries 7 and 8 are the same in every language.
void SetRightNamesForLanguage(int nLanguageId);
