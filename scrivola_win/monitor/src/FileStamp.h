#pragma once
// The monitor's looks at a file: its stamp (platform::FileStamp tells one
// state of a file from the next), whether a writer holds it, whether a
// folder takes new files, and whether an output is a whole PDF.
#include <optional>
#include <string>

#include "platform/FileSystem.h"

namespace monitor {

using platform::FileStamp;

// The stamp of a regular file; nothing when it is missing or not a file.
std::optional<FileStamp> RegularFileStamp(const std::string& path);

// The stamp of a document the monitor may take: a regular file under this
// name itself (a link is not followed) that belongs to this user. Nothing
// for links, folders, devices and other users' files, which the monitor
// leaves where they are.
std::optional<FileStamp> OwnDocumentStamp(const std::string& path);

// True while any process holds the file open for writing: a read lease
// cannot be had then. Where leases are not available (another user's file,
// a file system without them), the open files of this user's processes are
// looked through instead.
bool IsOpenForWriting(const std::string& path);

// True when another process holds a write lock on the file (flock or a
// POSIX record lock), or when the file cannot be opened for reading at all.
bool IsBusyOrUnreadable(const std::string& path);

// A folder this user can create files in.
bool IsWritableDirectory(const std::string& path);

// True when the file starts as a PDF does ("%PDF-" within its first 1024
// bytes) and ends as one does ("%%EOF" within its last 1024). An empty or
// cut-off output, or one of other bytes, is no conversion to delete an
// original for.
bool LooksLikeCompletePdf(const std::string& path);

}  // namespace monitor
