// Where the general text profile's worker program (kestrune-pdftext) is.
#pragma once

#include <optional>
#include <string>

namespace extract {

// In this order:
// 1. $KESTRUNE_PDF_WORKER when it is set and not empty, taken as it is, even
//    when no program is there: for tests (a worker that is missing or
//    misbehaves) and for an install that keeps the worker elsewhere.
// 2. kestrune-pdftext in the folder of the running executable
//    (/proc/self/exe): the build tree, where the programs and the tests are
//    built side by side, and programs copied together.
// 3. The worker's installed path, fixed when the engine was built
//    (KESTRUNE_PDF_WORKER_INSTALL_PATH: the package's library folder, as
//    /usr/libexec/kestrune/kestrune-pdftext).
// 4. The worker's path in the build tree, fixed when the engine was built
//    (KESTRUNE_PDF_WORKER_BUILD_PATH), for a program run from elsewhere; a
//    package's build leaves it out.
// Nothing when none of 2 to 4 is an executable file.
std::optional<std::string> FindPdfWorkerProgram();

}  // namespace extract
