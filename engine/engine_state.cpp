/*
 * Folds a password into a key of fixed size and reads a key as a number.
 */
#include "engine/engine_state.h"

namespace engine {

PasswordKey foldPassword(const std::string& password) {
    PasswordKey key{};
    for (std::size_t i = 0; i < password.size(); ++i) {
        key[i % key.size()] ^= static_cast<std::uint8_t>(password[i]);
    }
    return key;
}

// The lowest byte comes first: bytes 1, 2, 3, 4 give 0x04030201.
std::uint32_t KeyValue(const PasswordKey& key) {
    return std::uint32_t{key[0]} | (std::uint32_t{key[1]} << 8) |
           (std::uint32_t{key[2]} << 16) | (std::uint32_t{key[3]} << 24);
}

}  // namespace engine
