#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"

// One company's year folders put back from a safety copy, so that whoever looks at the company,
// even after the process was killed at any moment, finds at the end either its years as they were
// or the copy's years, never a mix, and never loses a year folder.
//
// The copy's folders are first staged inside the company's folder under temporary names
// (".riapri-copy-ripristino_<year>", which the leftovers' cleaning removes). Once they are
// whole and on disk, a journal lists the renames in order: each present year folder to its
// set-aside name (layout::setAsideYearName), then each staged folder to its year. The renames
// are replayed from the journal until all are made, each only where its source still stands and
// its target is still free, so a replay after a kill at any point ends as an uninterrupted one.
namespace riapri::archive {

// One year of the company: its present folder set aside under `setAsideWord` (when there is one),
// and the staged folder put in its place (when one was staged: the copy may lack the year).
struct YearReplacement {
    int year = 0;
    std::string setAsideWord;
    bool staged = false;
};

// The temporary name a year's folder is staged under.
std::string stagedYearName(int year);

// Copies the folder `source` (a Windows path) into company n's folder under the staged name of
// `year`, in a folder made fresh (whatever stood at the name, a leftover, is removed first), with
// the source folder's permissions; flushed to disk.
void stageYearFolder(std::string_view rootPath, int n, int year, std::string_view source);

// Writes the journal and makes the renames. Returns the set-aside folders as Windows paths.
// Raises riapri::Error when a rename fails: the journal stays, and recoverYearFolderSwap finishes
// the renames at the next start.
std::vector<std::string> swapYearFolders(std::string_view rootPath, int n, const std::vector<YearReplacement>& years,
                                         const DateTime& when);

// Finishes what an interrupted swap of company n left: with a journal, the renames still to
// make; without one, staged folders that never came into use are removed. True when a journal was
// found and its renames completed.
bool recoverYearFolderSwap(std::string_view rootPath, int n);

// Whether a swap of company n's years was interrupted and awaits its completion (its journal is
// there), read without changing anything: until the next run or restore completes it, the
// company's years may stand under their temporary names.
bool yearFolderSwapInterrupted(std::string_view rootPath, int n);

// The same for every company folder of the installation that exists; the companies whose swap it
// completed.
std::vector<int> recoverYearFolderSwaps(std::string_view rootPath);

}  // namespace riapri::archive
