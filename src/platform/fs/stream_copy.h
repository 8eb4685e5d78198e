#pragma once

// Copies the rest of one open file into another through the kernel: copy_file_range, else
// sendfile, else read and write through a fixed buffer. The contents never pass through memory
// as a whole. Raises the runtime's error when reading or writing fails.
#include <cstdint>
#include <functional>

namespace riapri::fs {

// `advanced`, when given, is told the bytes of each piece copied.
void streamContents(int from, int to, const std::function<void(std::uint64_t)>& advanced = {});

}  // namespace riapri::fs
