// Text helpers of the framework: ~X~ hot-key marks and printf-style formatting.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tv {

// Length of a text without its ~ marks, and the letter between them (upper case, or 0).
int cstrLen(std::string_view text);
char hotKey(std::string_view text);

// One argument of formatText: a number or a string.
struct TFormatArg {
    template <std::integral T>
    TFormatArg(T number) : value(static_cast<long long>(number)) {}
    TFormatArg(std::string text) : value(std::move(text)) {}
    TFormatArg(std::string_view text) : value(std::string(text)) {}
    TFormatArg(const char* text) : value(std::string(text)) {}
    std::variant<long long, std::string> value;
};

// Formats in the printf manner: %s %d %u %x %c %%, with flags '-' and '0', a width and, for
// %s, a precision (%-12s, %5d, %.8s). A missing or mismatched argument gives an empty field.
std::string formatText(std::string_view format, const std::vector<TFormatArg>& arguments);

}  // namespace tv
