// The seeds of the fuzz targets, each set written by the tests' own builders into a directory
// of its own (made); each returns false when a file cannot be written. make_fuzz_seeds calls
// them all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace fuzz {

// Writes `bytes` to dir/name (dir made as needed); false when it cannot be written.
bool WriteSeed(const std::filesystem::path& dir, std::string_view name,
               std::span<const std::uint8_t> bytes);
bool WriteSeed(const std::filesystem::path& dir, std::string_view name, std::string_view text);
// The key bytes of `keys`, each the index of its token in `alphabet` (a key script's alphabet).
std::vector<std::uint8_t> KeyBytes(std::span<const std::string_view> alphabet,
                                   std::initializer_list<std::string_view> keys);

// archive_seeds.cpp: small archives of the archive builder, some damaged.
bool WriteArchiveSeeds(const std::filesystem::path& dir);
// engine_seeds.cpp: request files of every request word; rebuild inputs.
bool WriteEngineRequestSeeds(const std::filesystem::path& dir);
bool WriteEngineRebuildSeeds(const std::filesystem::path& dir);
// volume_seeds.cpp: volume sets cut by the volume builder.
bool WriteVolumeSeeds(const std::filesystem::path& dir);
// shell_seeds.cpp: request files and HBX.CFG of the shell tests' state builder.
bool WriteShellRequestSeeds(const std::filesystem::path& dir);
bool WriteShellConfigSeeds(const std::filesystem::path& dir);
// window_seeds.cpp: archives of the shell tests' archive builder for the archive window, and
// help files for the text viewer.
bool WriteArchiveWindowSeeds(const std::filesystem::path& dir);
bool WriteTextViewerSeeds(const std::filesystem::path& dir);
// stub_seeds.cpp: self-extracting programs around archives of the archive builder.
bool WriteStubSeeds(const std::filesystem::path& dir);
// dos_seeds.cpp: state files and drive tables of the test kit's machines, and damaged ones.
bool WriteStateSeeds(const std::filesystem::path& dir);
bool WriteDriveTableSeeds(const std::filesystem::path& dir);

}  // namespace fuzz
