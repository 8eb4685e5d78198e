/*
 * Checks a database file's 100-byte header and reads its page layout, refusing any header whose
 * pages might hold more than trees, the free list and the lock-byte page.
 */
#include "platform/sqlite/file_format.h"

#include <cstring>
#include <string_view>

namespace riapri::sqlite::format {

std::optional<PageLayout> plainLayout(const std::array<unsigned char, HeaderSize>& header) {
    constexpr std::string_view Magic{"SQLite format 3\0", 16};
    if (std::memcmp(header.data(), Magic.data(), Magic.size()) != 0) return std::nullopt;
    if (header[WriteVersionAt] != 1 || header[ReadVersionAt] != 1 || header[ReservedBytesAt] != 0) return std::nullopt;
    if (readBigEndian(&header[ChangeCounterAt]) != readBigEndian(&header[VersionValidForAt])) return std::nullopt;
    if (readBigEndian(&header[LargestRootAt]) != 0) return std::nullopt;
    PageLayout layout;
    layout.pageSize = readBigEndian(&header[PageSizeAt], 2);
    // The two-byte field cannot hold 65536, so 1 stands for it; bytes 10 00 give 4096.
    if (layout.pageSize == 1) layout.pageSize = 65536;
    // A power of two from 512 to 65536, as the format allows.
    if (layout.pageSize < 512 || layout.pageSize > 65536 || (layout.pageSize & (layout.pageSize - 1)) != 0) {
        return std::nullopt;
    }
    layout.pageCount = readBigEndian(&header[PageCountAt]);
    layout.firstTrunk = readBigEndian(&header[FirstTrunkAt]);
    layout.freePages = readBigEndian(&header[FreePageCountAt]);
    // Page 1 is never free, so free pages must be fewer than pages.
    if (layout.pageCount == 0 || layout.freePages >= layout.pageCount) return std::nullopt;
    return layout;
}

}  // namespace riapri::sqlite::format
