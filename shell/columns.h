// Texts and numbers in the fixed columns of the shell's lines and records: padding them into
// a column and reading a column back. Columns are 1-based, as the lines' layouts count them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

// `text` followed by blanks up to `width` characters; a longer text is not cut.
std::string LeftAligned(std::string_view text, std::size_t width);
// Blanks, then `text`, up to `width` characters; a longer text is not cut.
std::string RightAligned(std::string_view text, std::size_t width);
// A decimal number right-aligned in `width` characters (wider numbers are not cut).
std::string RightAligned(std::int64_t value, std::size_t width);

// The `width` characters at `column` of `line`, fewer where the line ends first.
std::string_view Field(std::string_view line, std::size_t column, std::size_t width);

}  // namespace shell
