/*
 * Measures ~-marked labels, finds their hot keys and expands printf-style formats. formatText
 * walks the format once, reading each specification's flags, width, precision and conversion in
 * that order, then takes the next argument and lets pad bring the field to its width. Nothing is
 * kept between calls.
 */
#include "tv/text.h"

#include <cctype>
#include <cstdio>

namespace tv {

int cstrLen(std::string_view text) {
    int n = 0;
    for (char c : text)
        if (c != '~') ++n;
    return n;
}

// Looks at the first mark only: "E~x~it" gives 'X', while a text without a mark or with its first
// ~ at the very end gives 0.
char hotKey(std::string_view text) {
    const auto open = text.find('~');
    if (open == std::string_view::npos || open + 1 >= text.size()) return 0;
    // toupper is undefined for negative values, so a char above 0x7F must pass through unsigned
    // char first.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[open + 1])));
}

namespace {

std::string pad(std::string field, std::size_t width, bool left, char fill) {
    // The width is a minimum: a longer field is returned whole.
    if (field.size() >= width) return field;
    const std::string padding(width - field.size(), fill);
    // Left-aligned fields take spaces even with the '0' flag, since zeros after a number would
    // change its value.
    if (left) return field + std::string(width - field.size(), ' ');
    // Zeros go between the sign and the digits: "-5" at width 4 becomes "-005".
    if (fill == '0' && !field.empty() && field[0] == '-') return "-" + padding + field.substr(1);
    return padding + field;
}

}  // namespace

std::string formatText(std::string_view format, const std::vector<TFormatArg>& arguments) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        bool left = false;
        char fill = ' ';
        std::size_t j = i + 1;
        for (; j < format.size() && (format[j] == '-' || format[j] == '0'); ++j)
            (format[j] == '-' ? left = true : (fill = '0', true));
        std::size_t width = 0;
        for (; j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])); ++j)
            width = width * 10 + static_cast<std::size_t>(format[j] - '0');
        // npos makes substr take the whole text; a '.' without digits means 0 and gives an empty
        // string.
        std::size_t precision = std::string::npos;
        if (j < format.size() && format[j] == '.') {
            precision = 0;
            for (++j; j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])); ++j)
                precision = precision * 10 + static_cast<std::size_t>(format[j] - '0');
        }
        if (j < format.size() && format[j] == 'l') ++j;  // %ld is %d here
        // A format that ends inside a specification drops it, so "50%" yields "50".
        if (j >= format.size()) break;
        const char conversion = format[j];
        i = j;
        std::string field;
        const TFormatArg* arg = next < arguments.size() ? &arguments[next] : nullptr;
        // The argument is used up even when its type does not fit, which keeps the later ones in
        // step with their specifications.
        ++next;
        if (arg) {
            const auto* number = std::get_if<long long>(&arg->value);
            const auto* text = std::get_if<std::string>(&arg->value);
            char buffer[32];
            switch (conversion) {
                case 's':
                    if (text) field = text->substr(0, precision);
                    break;
                case 'c':
                    if (number) field = std::string(1, static_cast<char>(*number));
                    break;
                case 'd':
                case 'i':
                case 'u':
                case 'x':
                case 'X':
                    if (number) {
                        const char* hostFormat = conversion == 'x'   ? "%llx"
                                                 : conversion == 'X' ? "%llX"
                                                                     : "%lld";
                        std::snprintf(buffer, sizeof buffer, hostFormat, *number);
                        field = buffer;
                    }
                    break;
                default: break;
            }
        }
        out += pad(std::move(field), width, left, conversion == 's' ? ' ' : fill);
    }
    return out;
}

}  // namespace tv
