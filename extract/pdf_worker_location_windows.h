// Where the general text profile's worker program (kestrune-pdftext.exe) is,
// on Windows.
#pragma once

#include <optional>
#include <string>

namespace extract {

// A UTF-8 path, in this order:
// 1. %KESTRUNE_PDF_WORKER% when it is set and not empty, taken as it is,
//    even when no program is there: for tests (a worker that is missing or
//    misbehaves).
// 2. kestrune-pdftext.exe in the folder of the running executable: the
//    unpacked zip, and the build tree, where programs and tests are built
//    side by side.
// 3. The worker's path in the build tree, fixed when the engine was built
//    (KESTRUNE_PDF_WORKER_BUILD_PATH), for a program run from elsewhere.
// Nothing when neither 2 nor 3 is a file.
std::optional<std::string> FindPdfWorkerProgram();

// The folder of the running executable with its trailing separator; empty
// when the system does not tell it.
std::wstring ExecutableFolder();

}  // namespace extract
