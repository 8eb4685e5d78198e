#pragma once

// Copies the rest of one open file into another through the kernel: copy_file_range, else
// sendfile, else read and write through a fixed buffer. The contents never pass through memory
// as a whole. Raises the runtime's error when reading or writing fails.
namespace riapri::fs {

void streamContents(int from, int to);

}  // namespace riapri::fs
