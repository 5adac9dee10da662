// Reading an archive the way the shell does: its header, checked before a window or a command
// relies on it, and a walk over its entry headers that stops at the first sign of damage.
//
// The file is a DOS file opened by the caller; every read and seek error is a fatal end
// (common::CheckIO). The messages are the texts the commands show when they refuse an
// archive, in code page 437.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "formats/archive_format.h"
#include "platform/dos/dos.h"

namespace shell {

// Versions above this one are refused with the version an archive needs.
inline constexpr std::uint8_t kHighestKnownVersion = formats::kArchiveVersion;

enum class HeaderCheck {
    Archive,       // magic right, version known
    NotAnArchive,  // fewer than 12 bytes, or a wrong magic
    NewerVersion,  // written by a later version of the package
};

// Reads the 12-byte header at the start of `file`.
HeaderCheck ReadArchiveHeader(dos::File& file, formats::ArchiveHeader& header);

// NAME.EXT of a DOS path, right-aligned in 12 as the messages show it.
std::string MessageName(const std::string& path);
// " %-12s ist kein HB-Archiv" (without its leading blank: the text of the start-up restore).
std::string NotAnArchiveText(const std::string& name, bool leadingBlank = true);
// " HBX %-3s oder höher wird benötigt" with the version as high nibble "." low nibble; the
// comment commands name the package "HB" there.
std::string NewerVersionText(std::uint8_t version, std::string_view package = "HBX");
// " Struktur von %-12s ist zerstört".
std::string DamagedArchiveText(const std::string& path);
// "IO-Fehler bei NAME.EXT: " and the DOS error's text: an archive that could not be opened
// (gone, no read permission, 2 GiB and more).
std::string OpenFailedText(const std::string& path, dos::Error error);
// " Strukture des Archivs ist zerstört": a listed entry runs past the end of the file.
std::string PastTheEndText();

// One sound entry header of a walk: where it is and where the next one starts.
struct WalkedEntry {
    std::uint32_t offset = 0;
    std::int64_t next = 0;
    formats::EntryHeader header;
};

enum class WalkEnd {
    End,      // every entry up to the end of the file was visited
    Damaged,  // an archive comment that runs past the end or into the first entry, a short
              // header, a wrong entryMagic or a totalLength too small for its entry
    Stopped,  // the visitor asked to stop
};

// How much a walk checks: each header (entryMagic, a totalLength that holds the header, the
// path and the comment), or also that each entry ends within the file, as the shell's own
// rebuilds require before they copy a byte.
enum class WalkChecks { Headers, WithinFile };

// Walks the entries of the archive in `file` from the start, skipped entries (status bit 7)
// included; `visit` returns false to stop. A walk always advances, so it ends on any file.
WalkEnd WalkArchive(dos::File& file, const std::function<bool(const WalkedEntry&)>& visit,
                    WalkChecks checks = WalkChecks::Headers);

// Whether a listed entry (status bit 7 clear) runs past the end of the file.
bool RunsPastTheEnd(dos::File& file);

// The file's size in bytes.
std::uint32_t FileSize(dos::File& file);

}  // namespace shell
