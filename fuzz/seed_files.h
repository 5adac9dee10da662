// Writing the seed files of the fuzz targets (make_fuzz_seeds).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace fuzz {

// Writes `bytes` to dir/name (dir made as needed); false when it cannot be written.
bool WriteSeed(const std::filesystem::path& dir, std::string_view name,
               std::span<const std::uint8_t> bytes);
bool WriteSeed(const std::filesystem::path& dir, std::string_view name, std::string_view text);

}  // namespace fuzz
