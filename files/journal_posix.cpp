// The journal's file on Linux: flock on the journal itself for the lock,
// fsync, rename(2) over the journal for its cut copy. A program that waited
// for the lock of a journal that was replaced meanwhile finds the file at
// the path to be another one, and opens that.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/file_system_native.h"
#include "files/journal_native.h"

namespace files::journal_native {

struct HeldJournal {
  std::FILE* file;
};

HeldJournal* OpenLocked(const std::string& path) {
  for (;;) {
    const int descriptor = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) return nullptr;
    int locked;
    while ((locked = flock(descriptor, LOCK_EX)) != 0 && errno == EINTR) {
    }
    struct stat held, at_path;
    if (locked != 0 || fstat(descriptor, &held) != 0 || !S_ISREG(held.st_mode)) {
      const int error = locked != 0 ? errno : EISDIR;
      close(descriptor);
      errno = error;
      return nullptr;
    }
    // The lock must be the one of the file at the path.
    if (stat(path.c_str(), &at_path) == 0 && at_path.st_dev == held.st_dev && at_path.st_ino == held.st_ino) {
      std::FILE* file = fdopen(descriptor, "a+b");
      if (!file) {
        close(descriptor);
        return nullptr;
      }
      return new HeldJournal{file};
    }
    close(descriptor);
  }
}

std::FILE* FileOf(HeldJournal* held) { return held->file; }

void UnlockAndClose(HeldJournal* held) {
  // Closing the descriptor lets the lock go.
  if (held->file) std::fclose(held->file);
  delete held;
}

bool SyncToDisk(std::FILE* file) { return std::fflush(file) == 0 && fsync(fileno(file)) == 0; }

bool ReplaceWith(HeldJournal*, const std::string& temp_path, const std::string& path) {
  // The old file stays open and locked until it is let go: a program
  // waiting for it then finds the new one.
  if (std::rename(temp_path.c_str(), path.c_str()) != 0) return false;
  // The new name itself lasts once the folder is on the disk.
  const std::size_t name_start = native::NameStart(path);
  const std::string folder = name_start == 0 ? "." : path.substr(0, name_start);
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    fsync(descriptor);
    close(descriptor);
  }
  return true;
}

void RemoveOwnFile(const std::string& path) { unlink(path.c_str()); }

}  // namespace files::journal_native
