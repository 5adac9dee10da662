/*
 * Pads texts and numbers to a column width and cuts columns back out of a line.
 */
#include "shell/columns.h"

namespace shell {

std::string LeftAligned(std::string_view text, std::size_t width) {
    std::string out(text);
    if (out.size() < width) out.resize(width, ' ');
    return out;
}

std::string RightAligned(std::string_view text, std::size_t width) {
    return text.size() >= width ? std::string(text)
                                : std::string(width - text.size(), ' ') + std::string(text);
}

std::string RightAligned(std::int64_t value, std::size_t width) {
    return RightAligned(std::to_string(value), width);
}

std::string_view Field(std::string_view line, std::size_t column, std::size_t width) {
    // In "ABCDE", column 4 with width 5 gives "DE", as substr stops at the line's end; column 6
    // gives nothing.
    if (column > line.size()) return {};
    return line.substr(column - 1, width);
}

}  // namespace shell
