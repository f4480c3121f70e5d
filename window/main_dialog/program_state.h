// The program-wide state of kestrune's dialog logic. The engine keeps no
// state of its own; these variables belong to the window, as its commands
// share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "rules/rule_limits.h"

inline constexpr int kMaxPath = 260;  // bytes of a path or name buffer, terminator included

// The folder of kestrune.ini, kestrune.csv and kestrune_temp.txt: the current
// directory when the main window initialised. Empty before that.
extern char g_programDir[kMaxPath];

// The device profile in force: the device list's row, or the SCANNER setting.
extern int g_deviceProfile;

// The loaded document and its text; one document at a time.
extern unsigned char* g_docBuf;      // g_docLen + 1 bytes
extern long g_docLen;
extern char* g_textBuf;              // g_textBufferSize + 1 bytes
extern std::uint32_t g_textBufferSize;  // the BUFFER setting
extern std::FILE* g_docFile;         // open from LoadDocument until the release

// The rule table, filled by reading the rule file.
extern char g_ruleKeywords[rules::kMaxRules][rules::kRuleFieldBytes];
extern char g_ruleTemplates[rules::kMaxRules][rules::kRuleFieldBytes];

// The full-text search: the stored word and the index of the last hit.
inline constexpr int kSearchWordBytes = 256;
extern char g_searchWord[kSearchWordBytes];
extern int g_lastHit;
