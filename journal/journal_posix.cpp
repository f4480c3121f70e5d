// The journal's file on Linux: flock on the journal itself for the lock,
// opened with O_NOFOLLOW, appended with write(2) and cut back with
// ftruncate, fsync, rename(2) over the journal for its cut copy (made with
// mkostemp, new and exclusive). A program that waited for the lock of a
// journal that was replaced meanwhile finds the file at the path to be
// another one, and opens that. The folder of an undo is reached component
// by component with O_NOFOLLOW and renamed in with renameat2.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "encoding/sha256.h"
#include "files/file_system_native.h"
#include "journal/journal_native.h"
#include "files/rename_file.h"

namespace files::journal_native {

struct HeldJournal {
  int descriptor;
};

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool ReadDescriptor(int descriptor, std::string& text) {
  text.clear();
  struct stat status;
  if (fstat(descriptor, &status) == 0 && status.st_size > 0) text.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[1 << 16];
  off_t offset = 0;
  for (;;) {
    const ssize_t got = pread(descriptor, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    text.append(buffer, static_cast<std::size_t>(got));
    offset += got;
  }
}

FileIdentity IdentityFromStat(const struct stat& status) {
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                      static_cast<std::uint64_t>(status.st_size),
                      static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

void SyncFolderOf(const std::string& path) {
  const std::size_t name_start = native::NameStart(path);
  const std::string folder = name_start == 0 ? "." : path.substr(0, name_start);
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    fsync(descriptor);
    close(descriptor);
  }
}

class PosixUndoFolder : public UndoFolder {
 public:
  explicit PosixUndoFolder(int descriptor) : m_descriptor(descriptor) {}
  ~PosixUndoFolder() override { close(m_descriptor); }

  Entry Look(const std::string& name, FileIdentity& identity) const override {
    struct stat status;
    if (fstatat(m_descriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      return errno == ENOENT ? Entry::kMissing : Entry::kOther;
    }
    if (!S_ISREG(status.st_mode)) return Entry::kOther;
    identity = IdentityFromStat(status);
    return Entry::kRegularFile;
  }

  bool MoveWithoutReplacing(const std::string& from, const std::string& to) const override {
    if (renameat2(m_descriptor, from.c_str(), m_descriptor, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) return false;
    // A file system without the no-replace mode: link and unlink, as any
    // renaming there, through the folder reached here.
    const std::string folder = "/proc/self/fd/" + std::to_string(m_descriptor) + "/";
    return RenameByLinkingWithoutReplacing(folder + from, folder + to);
  }

  bool RemoveIfHolds(const std::string& name, const WrittenContent& content) const override {
    const int descriptor = openat(m_descriptor, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat opened;
    bool same = fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
                static_cast<std::uint64_t>(opened.st_size) == content.size;
    encoding::Sha256 digest;
    std::vector<unsigned char> chunk(1 << 16);
    std::uint64_t read_bytes = 0;
    while (same) {
      const ssize_t got = read(descriptor, chunk.data(), chunk.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        same = got == 0;
        break;
      }
      digest.Update(std::span(chunk.data(), static_cast<std::size_t>(got)));
      read_bytes += static_cast<std::uint64_t>(got);
    }
    close(descriptor);
    if (!same || read_bytes != content.size || encoding::Hex(digest.Finish()) != content.sha256) return false;
    // Still the file read under that name, not one put there meanwhile.
    struct stat now;
    if (fstatat(m_descriptor, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != opened.st_dev ||
        now.st_ino != opened.st_ino) {
      return false;
    }
    return unlinkat(m_descriptor, name.c_str(), 0) == 0;
  }

 private:
  int m_descriptor;
};

}  // namespace

HeldJournal* OpenLocked(const std::string& path) {
  for (;;) {
    const int descriptor = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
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
    if (lstat(path.c_str(), &at_path) == 0 && SameFile(at_path, held)) return new HeldJournal{descriptor};
    close(descriptor);
  }
}

void UnlockAndClose(HeldJournal* held) {
  // Closing the descriptor lets the lock go.
  if (held->descriptor >= 0) close(held->descriptor);
  delete held;
}

JournalText::~JournalText() {
  if (mapped) munmap(mapped, mapped_size);
}

// Mapped: no other program changes the held journal but by appending, and
// this one cuts it only past what it reads.
bool ReadAll(HeldJournal* held, JournalText& text) {
  struct stat status;
  if (fstat(held->descriptor, &status) != 0) return false;
  text.view = {};
  if (status.st_size == 0) return true;
  void* mapped = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, held->descriptor, 0);
  if (mapped == MAP_FAILED) {
    if (!ReadDescriptor(held->descriptor, text.read)) return false;
    text.view = text.read;
    return true;
  }
  text.mapped = mapped;
  text.mapped_size = static_cast<std::size_t>(status.st_size);
  text.view = std::string_view(static_cast<const char*>(mapped), text.mapped_size);
  return true;
}

bool Append(HeldJournal* held, std::string_view records, bool sync) {
  struct stat before;
  if (fstat(held->descriptor, &before) != 0) return false;
  if (WriteAll(held->descriptor, records) && (!sync || fsync(held->descriptor) == 0)) return true;
  const int error = errno;
  while (ftruncate(held->descriptor, before.st_size) != 0 && errno == EINTR) {
  }
  errno = error;
  return false;
}

bool Truncate(HeldJournal* held, std::uint64_t size) {
  return ftruncate(held->descriptor, static_cast<off_t>(size)) == 0;
}

Replaced ReplaceWith(HeldJournal* held, const std::string& path, std::string_view text) {
  std::vector<char> temp_path(path.begin(), path.end());
  for (const char c : std::string_view(".XXXXXX")) temp_path.push_back(c);
  temp_path.push_back('\0');
  const int temp = mkostemp(temp_path.data(), O_CLOEXEC);
  if (temp < 0) return Replaced::kFailed;
  struct stat held_status, at_path;
  bool written = fstat(held->descriptor, &held_status) == 0 && fchmod(temp, held_status.st_mode & 07777) == 0 &&
                 WriteAll(temp, text) && fsync(temp) == 0;
  written = close(temp) == 0 && written;
  Replaced outcome = Replaced::kFailed;
  int error = errno;
  if (written) {
    // The held journal is locked, but the name may have been given to
    // another file meanwhile: that one is not replaced.
    if (lstat(path.c_str(), &at_path) != 0 || !SameFile(at_path, held_status)) {
      outcome = Replaced::kMoved;
    } else if (rename(temp_path.data(), path.c_str()) == 0) {
      // The new name itself lasts once the folder is on the disk.
      SyncFolderOf(path);
      return Replaced::kReplaced;
    }
    error = errno;
  }
  unlink(temp_path.data());
  errno = error;
  return outcome;
}

bool ReadUnlocked(const std::string& path, std::string& text) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status;
  bool read = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  if (!read) errno = EISDIR;
  read = read && ReadDescriptor(descriptor, text);
  const int error = errno;
  close(descriptor);
  errno = error;
  return read;
}

bool IsLink(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool IdentityOf(const std::string& path, FileIdentity& identity) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  identity = IdentityFromStat(status);
  return true;
}

bool FolderIdentityOf(const std::string& path, std::uint64_t& device, std::uint64_t& inode) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  device = static_cast<std::uint64_t>(status.st_dev);
  inode = static_cast<std::uint64_t>(status.st_ino);
  return true;
}

std::unique_ptr<UndoFolder> UndoFolder::Open(const std::string& folder) {
  if (folder.empty() || folder.front() != '/') return nullptr;
  int descriptor = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  std::size_t start = 1;
  while (descriptor >= 0 && start < folder.size()) {
    const std::size_t slash = folder.find('/', start);
    const std::string component = folder.substr(start, slash - start);
    start = slash == std::string::npos ? folder.size() : slash + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      close(descriptor);
      return nullptr;
    }
    const int next = openat(descriptor, component.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(descriptor);
    descriptor = next;
  }
  if (descriptor < 0) return nullptr;
  return std::make_unique<PosixUndoFolder>(descriptor);
}

}  // namespace files::journal_native
