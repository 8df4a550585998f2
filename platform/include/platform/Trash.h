#pragma once
// The freedesktop trash: a file moved there keeps its inode and bytes, and
// its .trashinfo tells a file manager where to restore it.
//
// A file on the home trash's file system goes to $XDG_DATA_HOME/Trash; a
// file on another mount to that mount's $topdir/.Trash/$uid (when the
// administrator made $topdir/.Trash sticky) or $topdir/.Trash-$uid. A file
// is never copied: a trash the file cannot be renamed into is no trash.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct TrashedFile {
    std::string file;  // where it lies now: <trash>/files/<name>
    std::string info;  // <trash>/info/<name>.trashinfo
};

// Moves the file (or link) at `path` to the trash and records
// `originalPath` as the place it is restored to. The two differ when the
// file was first taken away from its name under a private one in the same
// folder. Nothing when no trash can take it (no trash folder can be made,
// the disk is full, another file system without a trash of ours); `error`
// then says why and the file is still at `path`.
std::optional<TrashedFile> MoveToTrashAs(std::string_view path, std::string_view originalPath,
                                         std::string* error = nullptr);

}  // namespace platform
