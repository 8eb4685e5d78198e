#pragma once

// Copies the rest of one open file into another: written directly from a mapping of the source
// where that costs the processor less (direct_copy.h), then through the kernel: copy_file_range,
// else sendfile, else read and write through a fixed buffer. The contents never pass through memory
// as a whole. Raises the runtime's error when reading or writing fails.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace riapri::fs {

// `advanced`, when given, is told the bytes of each piece copied. `direct` false leaves the direct
// writes out (the kernel's copy only), as does the process's switch (setDirectWritesAllowed).
// Returns the bytes written directly.
std::uint64_t streamContents(int from, int to, const std::function<void(std::uint64_t)>& advanced = {},
                             bool direct = true);

// Copies `length` bytes at `offset` of one file to the same offset of another, through the
// kernel where it can (else read and write through a fixed buffer), leaving both files' own
// offsets as they were.
void copyRange(int from, int to, std::uint64_t offset, std::uint64_t length);

// Writes all of `size` bytes at `offset` of the file.
void writeAt(int to, const void* bytes, std::size_t size, std::uint64_t offset);

}  // namespace riapri::fs
