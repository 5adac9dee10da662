/*
 * Writes seed files and turns key names into index bytes. The text overload of WriteSeed does the
 * writing; the byte overload just views its bytes as characters and passes them on.
 */
#include <algorithm>
#include <fstream>
#include <system_error>

#include "fuzz/seeds.h"

namespace fuzz {

bool WriteSeed(const std::filesystem::path& dir, std::string_view name, std::string_view text) {
    // Not examined: if the directory cannot be made, opening the file in it fails and the result
    // is false.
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

std::vector<std::uint8_t> KeyBytes(std::span<const std::string_view> alphabet,
                                   std::initializer_list<std::string_view> keys) {
    std::vector<std::uint8_t> bytes;
    for (const std::string_view key : keys) {
        // Spelling must match the alphabet exactly; in kShellKeys "Tab" gives 6.
        const auto at = std::find(alphabet.begin(), alphabet.end(), key);
        bytes.push_back(static_cast<std::uint8_t>(at - alphabet.begin()));
    }
    return bytes;
}

}  // namespace fuzz
