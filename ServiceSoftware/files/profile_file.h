#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qcx::files {

// Reading a whole file, and replacing one as a single step: the new content goes into a
// temporary file beside the old one, is flushed to the disk and then renamed over the old
// file, so the file is at every moment either completely old or completely new.

struct FileRead {
    bool exists = false; // false with an empty error: no file at that path
    std::string content;
    std::string error; // why an existing path could not be read; empty on success
};

// Files larger than this are refused rather than read into memory.
inline constexpr size_t kMaxProfileFileSize = 16 * 1024 * 1024;

FileRead readWholeFile(const std::string& path);

// Points of a replacement at which a test can make it fail or stop.
enum class ReplaceStep {
    TemporaryCreated,
    HalfWritten,
    Written,
    Flushed,
    Closed,
    Renamed,
};
enum class StepOutcome {
    Continue,
    Fail, // the step fails: the temporary file is removed and an error reported
    Stop, // the process stops here: nothing more is done, not even cleaning up
};
using ReplaceHook = std::function<StepOutcome(ReplaceStep)>;

struct FileWrite {
    bool ok = false;
    std::string error; // empty on success
};

// Replaces the file at `path` (or creates it) with `content`. An existing file keeps its
// permission bits; a file that is write-protected is not replaced. A path that is a symbolic
// link replaces the file it points to.
FileWrite replaceFile(const std::string& path, std::string_view content,
                      const ReplaceHook& hook = {});

} // namespace qcx::files
