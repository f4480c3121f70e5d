// Loading one document for the commands that need its text: name
// generation, the text viewer and the full-text search. One document at a
// time lives in the program-wide buffers (app/program_state.h).
//
// The order is: OpenDocument, ReadDocument, CRenameDlg::ExtractText, use of
// g_textBuf, ReleaseDocument. LoadDocument runs the two loading phases one
// after the other; the text viewer creates its output file between them.
#pragma once

#include "ui/cstring.h"

// Open phase: opens the file for binary reading into g_docFile. A file that
// cannot be opened (or is a folder) shows "ファイルを開けません。" with caption
// "原因不明のエラー" and gives false; nothing is then open or allocated.
bool OpenDocument(const CString& path);

// Read phase: allocates g_textBuf (g_textBufferSize + 1 bytes, contents
// undefined until the extraction) and reads the whole file into g_docBuf
// (g_docLen + 1 bytes, the last one zero). When a buffer cannot be allocated
// it shows "メモリが不足しています。" with caption "Error", releases what it
// took, closes the file and gives false: the document counts as not loaded.
// When the read delivers fewer bytes than the file's size, g_docLen is the
// number of bytes read, so no undefined byte counts as document data.
bool ReadDocument();

// Both phases.
bool LoadDocument(const CString& path);

// Closes the document file and frees both buffers. Safe to call when
// nothing is loaded.
void ReleaseDocument();
