#pragma once
// Replacing a file in one step, so that readers see either the old or the
// new file and a failure never leaves a damaged one behind.
#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Where a symbolic link sits: its owner, and the owner and mode of its folder.
struct LinkPlacement {
    uid_t linkOwner = 0;
    uid_t folderOwner = 0;
    mode_t folderMode = 0;
};

// The kernel's protected_symlinks rule, applied where our own code resolves
// links: a link in a sticky folder that everybody may write (such as /tmp)
// is followed only when it belongs to `user` or to the folder's owner.
// Anybody can plant a link there, and following it would let them choose
// which of our files gets replaced.
bool MayFollowLink(const LinkPlacement& placement, uid_t user);

// The file a write to `path` should replace: the path itself, or the end
// of its symbolic links when the last part is one (so the link survives).
// Every link on the way is held to MayFollowLink for the effective user;
// nothing, with the reason in `error`, when one is not to be followed.
std::optional<std::string> ResolveOutputPath(const std::string& path, std::string* error = nullptr);

// Whether a replacement waits until the folder holds the new name. The data
// always reaches the disk before the rename, so a crash leaves one whole
// file; without the folder's flush it may be the earlier one, which is fine
// for contents that are put back shortly anyway.
enum class FolderSync { Wait, Skip };

// Calls write with a new temporary file in the target's folder, flushes it
// to disk, renames it over path and flushes the folder. The file replaced is
// the one a symbolic link points to, so the link survives (another user's
// link in a shared sticky folder is refused, see MayFollowLink); the new file keeps
// the old one's permissions (a new file gets 0666 less the umask, or
// `newFileMode` when given). When write returns false or throws, or anything
// else fails, the temporary file is removed and path is left as it was; the
// result is false (or the exception passes on) and `error` says why.
bool ReplaceFileAtomically(std::string_view path, const std::function<bool(std::FILE*)>& write,
                           std::string* error = nullptr, int newFileMode = -1);

// The same with the whole contents at once.
bool WriteFileAtomically(std::string_view path, std::string_view contents,
                         std::string* error = nullptr, int newFileMode = -1,
                         FolderSync folderSync = FolderSync::Wait);

// For files that hold secrets (settings with passwords): the same, but the
// file is readable by its owner alone (0600) whatever mode it had, and the
// folder that `path` names is made private (0700) first, created if it is
// missing. The folder of a link's target is never changed: it may be shared.
bool WritePrivateFileAtomically(std::string_view path, std::string_view contents,
                                std::string* error = nullptr,
                                FolderSync folderSync = FolderSync::Wait);

// Creates the folder (and missing parents) with mode 0700, or takes group
// and other access away from an existing one the user owns. A link to a
// folder, and a sticky folder everybody may write (like /tmp), are left as
// they are.
bool MakePrivateFolder(std::string_view path);

}  // namespace platform
