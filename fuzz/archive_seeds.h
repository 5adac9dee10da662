// Seeds of the archive_extract target: small archives made by the tests' archive builder.
#pragma once

#include <filesystem>

namespace fuzz {

// Writes them into `dir` (created); false when a file cannot be written.
bool WriteArchiveSeeds(const std::filesystem::path& dir);

}  // namespace fuzz
