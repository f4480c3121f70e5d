/*
 * Gives the window's shared variables their one definition and starting values; the rule arrays,
 * having no initialiser, start zero-filled as statics.
 */
#include "window/main_dialog/program_state.h"

char g_programDir[kMaxPath] = "";
int g_deviceProfile = 0;
unsigned char* g_docBuf = nullptr;
long g_docLen = 0;
char* g_textBuf = nullptr;
std::uint32_t g_textBufferSize = 1048576;
std::FILE* g_docFile = nullptr;
char g_ruleKeywords[rules::kMaxRules][rules::kRuleFieldBytes];
char g_ruleTemplates[rules::kMaxRules][rules::kRuleFieldBytes];
char g_searchWord[kSearchWordBytes] = "";
int g_lastHit = -1;
