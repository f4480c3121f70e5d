// The catalogue of the program's texts, those that more than one area
// shows; each area's own are beside this file (engine_texts.h,
// command_line_texts.h, window_texts.h, dialog_texts.h). Every Japanese text
// of the program is written once in this folder, in UTF-8, and converted to
// CP932 once, at its first use (texts/text.h). The command line prints
// Utf8(); the window and the engine's messages use Sjis(). A new text goes
// into the file of its area; the test
// japanese_texts_written_once_in_the_catalogue refuses one anywhere else.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "texts/text.h"

namespace texts {

// Captions; the words of each are in texts.cpp.
const Text& Confirm();

// Messages.
const Text& NothingToUndo();
const Text& NameTaken();
const Text& FolderMissing();
const Text& FolderUnreadable();
const Text& RuleFileMissing();  // {} the rule file's path
const Text& RuleFileMissingLine();  // the same of kestrune.csv, a line
const Text& TextLayerUnavailable();

// In UTF-8: a file that could not be written, with the reason.
std::string CannotWriteUtf8(std::string_view reason);

// The count of documents beyond those listed, in UTF-8 and in CP932.
std::string MoreDocumentsUtf8(std::size_t count);
std::string MoreDocumentsSjis(std::size_t count);

}  // namespace texts
