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
    if (column > line.size()) return {};
    return line.substr(column - 1, width);
}

std::uint32_t FieldDigits(std::string_view line, std::size_t column, std::size_t width) {
    std::uint32_t value = 0;
    for (char c : Field(line, column, width)) {
        if (c >= '0' && c <= '9') value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

}  // namespace shell
