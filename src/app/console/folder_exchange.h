#pragma once

#include <filesystem>
#include <string>

namespace riapri {

// Puts a fully built folder in the place of another in one step, so that whoever looks at the
// place, even after the process was killed at any moment, finds either the old folder or the new
// one whole, never a mix.
//
// The new folder is built at staging() beside the place. Once it is complete, commit() writes a
// journal naming it, swaps the two folders in a single rename (the kernel's exchange of two
// names), then removes the old content, left at the staging name, and the journal. settle(),
// called at the next start, finishes what a killed commit left: with the journal present and
// the swap done it removes the old content; without the swap, or without a journal, it removes
// the staging folder, so the place stays as it was.
class FolderExchange {
public:
    explicit FolderExchange(std::filesystem::path place);

    const std::filesystem::path& place() const { return place_; }
    std::filesystem::path staging() const;
    std::filesystem::path journal() const;

    enum class Settled { Nothing, Undone, Finished };
    Settled settle() const;

    // Raises riapri::Error when the swap cannot be made; the place is then unchanged.
    void commit() const;

private:
    std::filesystem::path place_;
};

}  // namespace riapri
