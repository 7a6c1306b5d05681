/*
 * Keeps one shared table of nine right names, which starts out in English, and rewrites its first
 * seven entries when a language is chosen. SetRightNamesForLanguage picks one of four constant
 * tables by number and copies from it, so a later call fully replaces what an earlier one set. The
 * bytes are copied without conversion and read correctly only in the code page of the chosen
 * language.
 */
#include "UserRightNames.h"

namespace {

const int kLocalisedNames = 7;

// The index is the right's bit number, so the order must be the same in all four tables.
const char* const kEnglishNames[RIGHT_NAME_COUNT] = {
    "Live Monitoring",     "Remote Playback (VOD)", "Pan/Tilt/Zoom (PTZ)", "Remote File Copy", "Local File Playback",
    "Site Detail Viewing", "Group Monitoring",      "Companion Program",   "Group Connection",
};

// The names in the code page of each language's resource library.
const char* const kJapaneseNames[kLocalisedNames] = {
    "\x83\x89\x83"
    "C\x83"
    "u\x83\x82\x83"
    "j\x83"
    "^\x81"
    "[", // ライブモニター
    "\x89\x93\x8A"
    "u\x8D\xC4\x90\xB6"
    "(VOD)", // 遠隔再生(VOD)
    "\x83"
    "p\x83\x93"
    "/\x83"
    "`\x83\x8B\x83"
    "g/\x83"
    "Y\x81"
    "[\x83\x80"
    "(PTZ)", // パン/チルト/ズーム(PTZ)
    "\x89\x93\x8A"
    "u\x83"
    "t\x83"
    "@\x83"
    "C\x83\x8B\x83"
    "R\x83"
    "s\x81"
    "[", // 遠隔ファイルコピー
    "\x83\x8D\x81"
    "[\x83"
    "J\x83\x8B\x83"
    "t\x83"
    "@\x83"
    "C\x83\x8B\x8D\xC4\x90\xB6", // ローカルファイル再生
    "\x83"
    "T\x83"
    "C\x83"
    "g\x82\xCC\x8F\xDA\x8D\xD7", // サイトの詳細
    "\x83"
    "O\x83\x8B\x81"
    "[\x83"
    "v\x93"
    "]\x8A\xB7", // グループ転換
};

// A hex escape takes in every hex digit that follows it, so a literal is split where the next byte
// is such a letter: "\xA6" "a" is two bytes, while "\xA6a" would be one escape too large for a
// char.
const char* const kTraditionalChineseNames[kLocalisedNames] = {
    "\xB2"
    "{\xB3\xF5\xBA\xCA\xB9\xEE", // 現場監察
    "\xBB\xBB\xB6"
    "Z\xB5\xF8\xC0"
    "W\xC2"
    "I\xBC\xBD", // 遙距視頻點播
    "\xA4\xF4\xA5\xAD"
    "/\xAD\xC1\xA5\xF5"
    "/\xC5\xDC\xB5"
    "J", // 水平/俯仰/變焦
    "\xBB\xBB\xB6"
    "Z\xC0\xC9\xAE\xD7\xAB\xFE\xA8\xA9", // 遙距檔案拷貝
    "\xA5\xBB\xA6"
    "a\xC0\xC9\xAE\xD7\xA6"
    "^\xA9\xF1", // 本地檔案回放
    "\xC6"
    "[\xAC\xDD\xAF\xB8\xC2"
    "I\xB8\xD4\xB1\xA1", // 觀看站點詳情
    "\xB2\xD5\xA7"
    "O\xBA\xCA\xB9\xEE", // 組別監察
};

const char* const kSimplifiedChineseNames[kLocalisedNames] = {
    "\xCF\xD6\xB3\xA1\xBC\xE0\xB2\xEC",                 // 现场监察
    "\xD2\xA3\xBE\xE0\xCA\xD3\xC6\xB5\xB5\xE3\xB2\xA5", // 遥距视频点播
    "\xCB\xAE\xC6\xBD"
    "/\xB8\xA9\xD1\xF6"
    "/\xB1\xE4\xBD\xB9",                                // 水平/俯仰/变焦
    "\xD2\xA3\xBE\xE0\xB5\xB5\xB0\xB8\xBF\xBD\xB1\xB4", // 遥距档案拷贝
    "\xB1\xBE\xB5\xD8\xB5\xB5\xB0\xB8\xBB\xD8\xB7\xC5", // 本地档案回放
    "\xB9\xDB\xBF\xB4\xD5\xBE\xB5\xE3\xCF\xEA\xC7\xE9", // 观看站点详情
    "\xD7\xE9\x84"
    "e\xBC\xE0\xB2\xEC", // 组別监察
};

const int kTraditionalChinese = 1;
const int kSimplifiedChinese = 2;
const int kJapanese = 4;

} // namespace

CString g_strRightNames[RIGHT_NAME_COUNT] = {
    kEnglishNames[0], kEnglishNames[1], kEnglishNames[2], kEnglishNames[3], kEnglishNames[4],
    kEnglishNames[5], kEnglishNames[6], kEnglishNames[7], kEnglishNames[8],
};

void SetRightNamesForLanguage(int nLanguageId)
{
    // Numbers without a table of their own keep this default, so 3 and 5 both give English.
    const char* const* names = kEnglishNames;
    if (nLanguageId == kJapanese)
        names = kJapaneseNames;
    else if (nLanguageId == kTraditionalChinese)
        names = kTraditionalChineseNames;
    else if (nLanguageId == kSimplifiedChinese)
        names = kSimplifiedChineseNames;
    // Must stop at kLocalisedNames, since the three translated tables have no entries 7 and 8.
    for (int i = 0; i < kLocalisedNames; ++i)
        g_strRightNames[i] = names[i];
}
