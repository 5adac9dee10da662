#include <fstream>
#include <system_error>

#include "fuzz/seeds.h"

namespace fuzz {

bool WriteSeed(const std::filesystem::path& dir, std::string_view name, std::string_view text) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    std::ofstream out(dir / name, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

bool WriteSeed(const std::filesystem::path& dir, std::string_view name,
               std::span<const std::uint8_t> bytes) {
    return WriteSeed(dir, name,
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace fuzz
