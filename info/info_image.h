// The information page as a ready image of text video memory.
//
// 97 rows of 80 cells, each a code page 437 character followed by its attribute, cut after
// the 147th byte of the last row: 15507 bytes, copied to 0xB800:0000 in one piece. The page
// is built when the program is compiled; nothing of it is laid out at run time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace info {

inline constexpr std::size_t kInfoImageSize = 96 * 160 + 147;

extern const std::array<std::uint8_t, kInfoImageSize> InfoImage;

}  // namespace info
