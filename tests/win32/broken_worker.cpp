// Stand-ins for a worker program that fails, for the Windows tests of the
// engine's side (tests/pdf_text_worker_windows_test.cpp), chosen by
// KESTRUNE_BROKEN_WORKER: the same failures as the shell scripts of the
// Linux tests.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Reads stdin to its end (or for ever, while the engine keeps it open).
void Swallow(long limit = -1) {
  char buffer[4096];
  long total = 0;
  for (;;) {
    const long want = limit < 0 ? static_cast<long>(sizeof buffer) : std::min<long>(sizeof buffer, limit - total);
    if (want <= 0) return;
    const int count = _read(0, buffer, static_cast<unsigned>(want));
    if (count <= 0) return;
    total += count;
  }
}

}  // namespace

int main() {
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  const char* mode = std::getenv("KESTRUNE_BROKEN_WORKER");
  if (!mode || std::strcmp(mode, "exits-at-once") == 0) return 0;
  if (std::strcmp(mode, "killed-while-reading") == 0) {
    Swallow(100);
    TerminateProcess(GetCurrentProcess(), 9);
  }
  if (std::strcmp(mode, "answers-something-else") == 0) {
    const char text[] = "this is not an answer at all\n";
    _write(1, text, sizeof text - 1);
    Swallow();
    return 0;
  }
  if (std::strcmp(mode, "takes-nothing") == 0) {
    Sleep(60000);
    return 0;
  }
  if (std::strcmp(mode, "takes-all-but-never-answers") == 0) {
    Swallow();
    return 0;
  }
  return 2;
}
