/*
 * Brings a typed pattern and a window line to keys of the same fixed layout, so that matching is a
 * single pass without backtracking. Only the typed side is upper-cased; the line's name is taken
 * as it stands.
 */
#include "shell/wildcard.h"

#include <cctype>

#include "formats/archive_format.h"
#include "shell/columns.h"

namespace shell {
namespace {

constexpr std::size_t kNameWidth = 8;
constexpr std::size_t kExtensionWidth = 3;

// One part of the pattern in `width` characters.
std::string PatternPart(std::string_view part, std::size_t width) {
    std::string out(part.substr(0, part.find('*')));
    if (out.size() < part.size()) out.resize(width, '?');
    return LeftAligned(out.substr(0, width), width);
}

}  // namespace

std::string WildcardPattern(std::string_view typed) {
    std::string upper(typed);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const formats::PathParts parts = formats::SplitPath(upper);
    // An empty extension has no point to skip, and substr(1) on it would throw.
    const std::string_view extension =
        std::string_view(parts.extension)
            .substr(parts.extension.empty() ? 0 : 1);  // without its point
    return PatternPart(parts.name, kNameWidth) + PatternPart(extension, kExtensionWidth);
}

std::string LineNameKey(std::string_view line) {
    // Position 11, between name and extension, belongs to neither field and is left out of the
    // key.
    return LeftAligned(Field(line, 3, kNameWidth), kNameWidth) +
           LeftAligned(Field(line, 12, kExtensionWidth), kExtensionWidth);
}

bool MatchesWildcard(std::string_view pattern, std::string_view key) {
    // Keys of different length never match, which also keeps key[i] within bounds below.
    if (pattern.size() != key.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '?' && pattern[i] != key[i]) return false;
    }
    return true;
}

}  // namespace shell
