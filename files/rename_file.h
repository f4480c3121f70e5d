// The rename at the file system edge.
//
// The rename of Windows' runtime fails when the new path names an existing
// file or folder. Linux rename(2) silently replaces the target, which would
// destroy a document, so renaming goes through here and never replaces, on
// either platform.
#pragma once

#include <string>
#include <string_view>

namespace files {

// Renames old_path to new_path (native paths, see files/file_system.h) and never replaces an existing
// file or folder. A new path holding a control byte 0x01..0x1F is refused (the Windows file system
// refuses it too). Renaming a path to itself changes nothing and succeeds when the file exists
// (ENOENT otherwise). Returns true on success.
//
// Nothing of either path is changed or cleaned: the folders of new_path must
// exist already. On failure errno tells why (EEXIST when the new path is
// taken, EINVAL for a control byte, ENOENT for a missing source or folder,
// EACCES or EIO for the rest) and both paths are as they were.
//
// On Linux: renameat2(RENAME_NOREPLACE), falling back to link()+unlink() where the file system does
// not support it (EINVAL/ENOSYS/ENOTSUP...). Where neither renameat2's no-replace mode nor hard
// links work, the renaming fails rather than risk replacing a file.
// On Windows: MoveFileExW without MOVEFILE_REPLACE_EXISTING, which fails when the new path exists.
bool RenameWithoutReplacing(const std::string& old_path, const std::string& new_path);

// The same for taking a renaming back: the new path is a name the file had
// before, so a control byte in it is no reason to refuse it.
bool RenameBackWithoutReplacing(const std::string& old_path, const std::string& new_path);

// The text of a failed renaming, "旧:OLD\n新:NEW\nのリネームに失敗しました。",
// the paths put in as they stand: in CP932 with CP932 paths (the window's
// message box), in UTF-8 with UTF-8 paths (the command line).
std::string RenameFailureTextCp932(std::string_view old_path, std::string_view new_path);
std::string RenameFailureTextUtf8(std::string_view old_path, std::string_view new_path);

#ifndef _WIN32
// The Linux fallback on its own, for file systems without the no-replace mode:
// link() to the new path (which fails when it exists), then unlink() of the
// old one; when the unlink fails the new link is removed again. Refuses
// nothing by itself (no control-byte check) and works for files only, not for
// folders. Declared here so that the fallback can be proved on any file system.
//
// Between the link and the unlink, the old name must still be the same file
// (device and inode): when another file has taken its place (or it is gone),
// nothing is unlinked, both names stay as they are, and errno is EBUSY.
bool RenameByLinkingWithoutReplacing(const std::string& old_path, const std::string& new_path);

// Tests only: a function called between the link and the check, where
// another program could change the old name.
void SetAfterLinkHookForTesting(void (*hook)());
#endif

}  // namespace files
