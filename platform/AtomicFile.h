#pragma once
// Whole-file writes that a crash can never leave half done: the bytes go to
// a temporary file beside the target (".<name>.tmp-<pid>-<8 hex digits>"),
// are flushed to disk, and only then take the target's name. A writer
// killed meanwhile leaves its temporary behind: before a process first
// writes in a folder, it removes the temporaries there whose writer is gone.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Every write below that fails leaves a line in the log and errno telling
// why.

// Replaces (or creates) `path` with `bytes`. False when anything failed; the
// old file is then untouched.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, std::string_view bytes);

enum class CreateOutcome { Created, AlreadyExists, Failed };

// Creates `path` holding `bytes` only when no file of that name exists, and
// never replaces one, even when another process creates it meanwhile.
[[nodiscard]] CreateOutcome CreateFileExclusively(const std::string& path, std::string_view bytes);

// As above, but the content is produced by `fill`, which writes a complete
// file at the temporary path it is given and returns true on success (used
// for files made by a library, such as a database built from a script).
[[nodiscard]] CreateOutcome
CreateFileExclusivelyWith(const std::string& path,
                          const std::function<bool(const std::string&)>& fill);

// Replaces `path` with a file produced by `fill` (as above) only while it is
// a regular file that holds no bytes, which is as good as missing: a file
// left empty by a copy that failed or a full disk. Created when it was
// replaced; AlreadyExists when the file is missing, holds bytes, or stopped
// being that empty file meanwhile (it is then left as it is); Failed when
// `fill` or the replacing failed.
[[nodiscard]] CreateOutcome
ReplaceEmptyFileWith(const std::string& path, const std::function<bool(const std::string&)>& fill);

// Flushes a file that is already written to the disk; false when it
// cannot be opened or flushed.
bool SyncExistingFile(const std::string& path);
// Flushes the folder that holds `path`, so a name given to a file stays.
void SyncFolderOf(const std::string& path);

// Removes the temporaries of this module in `folder` whose writing process
// no longer runs; how many. The writes above call it once per folder.
size_t RemoveStaleTemporaries(const std::string& folder);

// Reads a whole regular file; false when it cannot be read or is something
// else (a folder, a FIFO: refused without waiting for a writer).
[[nodiscard]] bool ReadWholeFile(const std::string& path, std::string& out);

} // namespace platform
