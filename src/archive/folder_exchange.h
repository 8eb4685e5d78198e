#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace riapri::archive {

// Puts a fully built folder in the place of another in one step, so that whoever looks at the
// place, even after the process was killed at any moment, finds either the old folder or the new
// one whole, never a mix.
//
// The new folder is built at staging() beside the place. Once it is complete, commit() writes a
// journal naming it, swaps the two folders in a single rename (the kernel's exchange of two
// names), then removes the old content, left at the staging name, and the journal. Where the file
// system refuses the exchange (CIFS, NFS, most FUSE file systems) two plain renames stand in for
// it: the place to setAside(), then the staging folder to the place. recover(), called at the next
// start, finishes what a killed commit left: with the journal present and the new folder in place
// it removes the old content; otherwise it puts a set-aside folder back in the place and removes
// the staging folder, so the place stays as it was. Every name is handled without following links.
class FolderExchange {
public:
    explicit FolderExchange(std::filesystem::path place);

    // What the set-aside folder's name adds to the place's.
    static constexpr const char* SetAsideSuffix = ".ripristino.vecchio";

    const std::filesystem::path& place() const { return place_; }
    std::filesystem::path staging() const;
    std::filesystem::path setAside() const;
    std::filesystem::path journal() const;

    // Makes the empty staging folder; whatever is at its name raises riapri::Error naming it.
    void makeStaging() const;

    // What recover() found: nothing left, an exchange undone (the old folder back in the place),
    // or one finished (the new folder kept, the old content removed).
    enum class Recovery { Nothing, Undone, Finished };
    Recovery recover() const;

    // Raises riapri::Error when the swap cannot be made; the place is then unchanged.
    // `exchanged`, when given, is called once the new folder is in place, before the old one is
    // removed (what holds the old folder's files open lets go there).
    void commit(const std::function<void()>& exchanged = {}) const;

private:
    std::filesystem::path place_;
};

}  // namespace riapri::archive
