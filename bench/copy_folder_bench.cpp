// Times fs::copyFolder against `cp -r` on a data folder made for the purpose: a few
// big files and many small ones. copyFolder flushes the copy to disk before returning, so it is
// also compared with `cp -r` followed by `sync`.
//
//   copy_folder_bench [megabytes]     (or RIAPRI_BENCH_COPY_MB; default 1024)
//   RIAPRI_BENCH_DIR: where the temporary data folder is made (default: the temporary folder)
//   RIAPRI_BENCH_ROUNDS: rounds of the three timings (default 3)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/fs/file_system.h"
#include "run/settings.h"
#include "run/startup_settings.h"
#include "support/scratch_folder.h"

namespace {

namespace stdfs = std::filesystem;

// Bytes that neither compress nor deduplicate, so no layer can cheat on them.
class Noise {
public:
    void fill(std::vector<char>& buffer) {
        for (std::size_t i = 0; i + 8 <= buffer.size(); i += 8) {
            state_ ^= state_ << 13;
            state_ ^= state_ >> 7;
            state_ ^= state_ << 17;
            std::memcpy(buffer.data() + i, &state_, 8);
        }
    }
    std::uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

void writeFile(const stdfs::path& file, std::uint64_t size, Noise& noise, std::vector<char>& buffer) {
    stdfs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    while (size > 0) {
        noise.fill(buffer);
        const auto chunk = static_cast<std::streamsize>(std::min<std::uint64_t>(size, buffer.size()));
        out.write(buffer.data(), chunk);
        size -= static_cast<std::uint64_t>(chunk);
    }
}

struct DataFolder {
    std::uint64_t bytes = 0;
    int files = 0;
};

// Four big archives hold 80% of the size; the rest is small files of 1 to 64 KiB in the
// companies' year folders.
DataFolder makeDataFolder(const stdfs::path& root, std::uint64_t totalBytes) {
    Noise noise;
    std::vector<char> buffer(1 << 20);
    DataFolder made;
    const std::uint64_t big = totalBytes / 5;
    for (int n = 1; n <= 4; ++n) {
        writeFile(root / "esercizi" / ("Azienda_" + std::to_string(n)) / "2023" / "dati.mdb", big, noise, buffer);
        made.bytes += big;
        ++made.files;
    }
    std::vector<char> small(64 << 10);
    for (int i = 0; made.bytes < totalBytes; ++i) {
        const std::uint64_t size = std::min<std::uint64_t>(1024 + noise.next() % (63 << 10), totalBytes - made.bytes);
        const auto folder = root / "esercizi" / ("Azienda_" + std::to_string(i % 10 + 1)) / "2023" /
                            ("documenti_" + std::to_string(i / 500));
        writeFile(folder / ("doc_" + std::to_string(i) + ".pdf"), size, noise, small);
        made.bytes += size;
        ++made.files;
    }
    return made;
}

double secondsOf(const std::function<void()>& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

std::string quoted(const stdfs::path& path) { return "'" + path.string() + "'"; }

// Removes a copy and lets the disk settle, so each timing starts from the same state.
void removeCopy(const stdfs::path& copy) {
    stdfs::remove_all(copy);
    ::sync();
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t megabytes =
        std::stoull(argc > 1 ? std::string(argv[1]) : riapri::setting("RIAPRI_BENCH_COPY_MB", "1024"));
    const riapri::test::ScratchFolder scratch(
        "riapri-copy-bench", riapri::setting("RIAPRI_BENCH_DIR", stdfs::temp_directory_path().string()));
    const stdfs::path& drive = scratch.path();
    ::setenv("RIAPRI_DRIVE_C", drive.c_str(), 1);
    riapri::applyInstalledSettings();  // the path map follows the setting

    const DataFolder data = makeDataFolder(drive / "dati", megabytes << 20);
    ::sync();
    std::printf("data folder: %.1f MB in %d files\n", static_cast<double>(data.bytes) / (1 << 20), data.files);

    // Rounds alternate the three ways, so a slow moment of the disk does not favour one of them;
    // the best time of each is kept.
    const int rounds = std::stoi(riapri::setting("RIAPRI_BENCH_ROUNDS", "3"));
    const auto cpTarget = drive / "cp_copy";
    const auto fsoTarget = drive / "Copia_dati_05032024";
    double cp = 1e9, cpSync = 1e9, copyFolder = 1e9;
    for (int round = 1; round <= rounds; ++round) {
        const double thisCp = secondsOf([&] { run("cp -r " + quoted(drive / "dati") + " " + quoted(cpTarget)); });
        removeCopy(cpTarget);
        const double thisCpSync = secondsOf([&] {
            run("cp -r " + quoted(drive / "dati") + " " + quoted(cpTarget));
            ::sync();
        });
        removeCopy(cpTarget);
        const double thisCopyFolder = secondsOf([] { riapri::fs::copyFolder("C:\\dati", "C:\\Copia_dati_05032024"); });
        removeCopy(fsoTarget);
        std::printf("round %d: cp -r %.3f s, cp -r + sync %.3f s, CopyFolder %.3f s\n", round, thisCp, thisCpSync,
                    thisCopyFolder);
        cp = std::min(cp, thisCp);
        cpSync = std::min(cpSync, thisCpSync);
        copyFolder = std::min(copyFolder, thisCopyFolder);
    }

    std::printf("best of %d rounds:\n", rounds);
    std::printf("cp -r:          %8.3f s\n", cp);
    std::printf("cp -r + sync:   %8.3f s\n", cpSync);
    std::printf("CopyFolder:     %8.3f s  (includes the flush to disk)\n", copyFolder);
    std::printf("CopyFolder / cp -r:        %.2f\n", copyFolder / cp);
    std::printf("CopyFolder / cp -r + sync: %.2f\n", copyFolder / cpSync);
    return 0;
}
