// The recognition part on Windows is linked into the worker program (see
// docs/ARCHITECTURE.md): everything there is linked statically, so a start
// costs no symbol resolution of Tesseract's libraries, which is what the
// Linux module saves; and one program keeps one C++ runtime, where a DLL
// would carry a second one across whose boundary strings pass.
#include "pdf_worker/recognition.h"

namespace pdf_worker {

Recognizer* LoadedRecognizer() {
  static Recognizer* const recognizer = kestrune_ocr_create();
  return recognizer;
}

}  // namespace pdf_worker
