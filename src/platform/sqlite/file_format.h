#pragma once

// The few parts of the engine's file format that the page-level copy (emptied_copy.h) reads and
// writes itself, as the format's published description has them: big-endian fields at fixed
// offsets of the file's first 100 bytes, the header of a b-tree page, and the free list's trunk
// pages. Nothing else of the program reads or writes pages behind the engine's back.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace riapri::sqlite::format {

inline constexpr std::size_t HeaderSize = 100;

// Offsets in the file's header.
inline constexpr std::size_t PageSizeAt = 16;      // two bytes; 1 stands for 65536
inline constexpr std::size_t WriteVersionAt = 18;  // 1: rollback journal, 2: write-ahead log
inline constexpr std::size_t ReadVersionAt = 19;
inline constexpr std::size_t ReservedBytesAt = 20;  // bytes at the end of each page kept for extensions
inline constexpr std::size_t ChangeCounterAt = 24;
inline constexpr std::size_t PageCountAt = 28;
inline constexpr std::size_t FirstTrunkAt = 32;  // first trunk page of the free list, 0 for none
inline constexpr std::size_t FreePageCountAt = 36;
inline constexpr std::size_t LargestRootAt = 52;      // non-zero in auto-vacuum mode (pointer-map pages)
inline constexpr std::size_t VersionValidForAt = 92;  // the change counter the page count is valid for

// The first byte of a b-tree page (after the file header on page 1).
inline constexpr unsigned char InteriorIndex = 0x02;
inline constexpr unsigned char InteriorTable = 0x05;
inline constexpr unsigned char LeafIndex = 0x0a;
inline constexpr unsigned char LeafTable = 0x0d;

// The page holding the bytes the engine locks: part of no tree and of no free list.
inline constexpr std::uint64_t LockByteOffset = 0x40000000;

inline std::uint32_t readBigEndian(const unsigned char* bytes, std::size_t count = 4) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

inline void writeBigEndian(unsigned char* bytes, std::uint32_t value) {
    for (int i = 3; i >= 0; --i) {
        bytes[i] = static_cast<unsigned char>(value & 0xff);
        value >>= 8;
    }
}

// How the pages of a file lie, from a header that says it plainly.
struct PageLayout {
    std::uint32_t pageSize = 0;
    std::uint32_t pageCount = 0;
    std::uint32_t firstTrunk = 0;
    std::uint32_t freePages = 0;

    std::uint64_t lockBytePage() const { return LockByteOffset / pageSize + 1; }
    std::uint64_t offsetOf(std::uint64_t page) const { return (page - 1) * pageSize; }
};

// The layout a header states, where the file is one whose every page is a tree's, the free list's
// or the lock-byte page: the engine's magic, rollback-journal mode, no auto-vacuum (whose
// pointer-map pages would need rewriting), no reserved bytes, and a page count valid for the
// header's own change counter. Nothing otherwise.
std::optional<PageLayout> plainLayout(const std::array<unsigned char, HeaderSize>& header);

}  // namespace riapri::sqlite::format
