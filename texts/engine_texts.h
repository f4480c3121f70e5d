// The engine's own texts: the messages of reading a document, the reasons
// of the file system, the journal's, the check before a batch's and the
// rule file's. Places marked {} take the values named beside each.
#pragma once

#include <array>
#include <string_view>

#include "texts/text.h"

namespace texts {

// The device list, one row per device profile (extract/device_rows.h).
inline constexpr std::array<std::string_view, 7> kDeviceRowNames = {
    "Velmor TX series (TX toolbox / テキスト付きPDF)",
    "Velmor Plateo series (Plateo toolbox / テキスト付きPDF)",
    "Velmor Color Stratos series (STC / Relay-サーチャブルPDF)",
    "Velmor Paperline PKシリーズ (GrabClear 3.0 / OCR PDF)",
    "Harvel DeskLink Pro Ver.2(透明文字付きPDF)",
    "その他の機種・OCRソフト (汎用テキスト抽出)",
    "文字情報のないスキャンPDF (文字認識 OCR)",
};

// Reading a document (extract/, pdf_worker/).
const Text& InflateInitFailed();
const Text& UnknownErrorCaption();
const Text& CannotOpenFile();
const Text& OutOfMemory();
const Text& PdfUnreadable();
const Text& PdfAborted();
const Text& PdfTextUnavailable();
const Text& OcrDataMissing();
const Text& EncryptedPdfNoTextLayer();
const Text& TextLayerNotWritten();

// A renaming that failed: {} the old path, {} the new one.
const Text& RenameFailed();

// The reasons of the file system's errors (files/system_error_text.cpp).
const Text& NoSuchFileOrFolder();
const Text& AccessDenied();
const Text& DiskFull();
const Text& NameTooLong();
const Text& InvalidArgument();
const Text& UnusableCharacter();
const Text& InUse();
const Text& OtherDrive();

// The journal: {} the journal's full path; {} then the line's number.
const Text& JournalIsALink();
const Text& JournalNotWritable();
const Text& JournalWrittenElsewhere();
const Text& JournalLineUnreadable();
// Why undo could not take a file back.
const Text& ChangedSinceRenaming();
const Text& NotAFileOfTheFolder();
const Text& FileMissing();

// The check before a batch: the problem of one name; {} the count of names.
const Text& NameDuplicated();
const Text& NameNotHoldable();
const Text& NameProblemsHeadline();

// The rule file: more rules than are used; where a missing one is looked
// for, {} the folder's path (after RuleFileMissingLine of texts.h).
const Text& TooManyRules();
const Text& PutInConfigurationFolder();
const Text& PutInCurrentFolder();

// A scan made searchable (kestrune-cli ocr and the window's command).
const Text& DocumentUnreadable();
const Text& TextLayerNotAdded();
const Text& NoPageForTextLayer();
const Text& ChangedWhileRead();
const Text& OriginalNotKept();     // {} the reason
const Text& NotReplaced();         // {} the reason
// undo: the searchable copy it took back, kept since it was changed.
const Text& SearchableCopyKept();

}  // namespace texts
