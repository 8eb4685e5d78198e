#pragma once

#include <cstdint>
#include <functional>

namespace riapri::fs {

// Copies the start of one open file into another, both at their beginning, where it costs the
// processor less than the kernel's own copy: on an ext2/3/4 file system (no shared extents there),
// the kernel's copy moves every byte from the source's cache into the copy's by the processor,
// whereas here the copy is written straight to disk from a window mapped on the source's cache,
// untouched by the processor. The whole blocks go so; the rest of the file (its last part block,
// and all of it where direct writing is refused or the file is small) is left to the caller, both
// files' offsets set just after what was copied. Returns the bytes copied; `advanced`, when given,
// is told each piece. Raises the runtime's error when writing fails for another reason than direct
// writing being refused. The copy is not on disk until the file system is flushed, as with any
// other copy.
std::uint64_t copyDirectly(int from, int to, const std::function<void(std::uint64_t)>& advanced);

// Whether copyDirectly may write at all in this process: on until turned off, as the setting
// RIAPRI_PLAIN_COPY=1 does at start (for support, should a file system misbehave under direct
// writes). Off, copyDirectly copies nothing and every copy goes through the kernel.
void setDirectWritesAllowed(bool allowed);
bool directWritesAllowed();

}  // namespace riapri::fs
