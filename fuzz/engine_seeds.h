// Seeds of the engine targets: request files of every request word and rebuild inputs, made
// with the request file's encoder and the engine tests' archive and volume builders.
#pragma once

#include <filesystem>

namespace fuzz {

// Each into `dir` (made); false when a file cannot be written.
bool WriteEngineRequestSeeds(const std::filesystem::path& dir);
bool WriteEngineRebuildSeeds(const std::filesystem::path& dir);

}  // namespace fuzz
