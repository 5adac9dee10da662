// The directory of one archive file as a reader sees it: header, comment and entries, walked
// from the first entry. Where a header is no entry (a wrong entryMagic, a totalLength that
// cannot be, an entry past the end of the file), the walk searches on for the next sound
// header whose entry ends at the file's end or at another sound header, so that the entries
// behind a damaged one can still be read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/archiver.h"
#include "platform/dos/dos.h"

namespace engine {

// Where the archive in `archive` (its size `size`) begins: at 0, or behind the stub of a
// self-extracting program (the first archive header there from which the entries run soundly to
// the file's end). Nothing when it holds neither; an I/O error is fatal.
std::optional<std::uint32_t> FindArchiveStart(dos::File& archive, std::uint32_t size);

// Reads the directory of the archive that begins at `start` in `archive` (its size `size`). A
// file shorter than an archive header, or with another magic, is a fatal NotAnArchive with
// `title`; an I/O error is fatal too. Listing::nextVolume and fatal are left empty;
// `continues` tells whether the archive goes on in another volume (the volume's mark, or a
// last entry that continues).
Listing ReadDirectory(dos::File& archive, std::uint32_t size, const std::string& title,
                      bool& continues, std::uint32_t start = 0);

}  // namespace engine
