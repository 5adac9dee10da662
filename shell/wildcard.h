// Marking by wildcard: the pattern typed in "Selektieren per Wildcard" and the lines' names,
// both as 11 characters (8 of the name, 3 of the extension, blank-padded) compared place by
// place, "?" matching any character.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// The pattern's 11 characters: upper-cased, a directory part ignored; in the name and in the
// extension everything from the first "*" on becomes "?" up to its width, the rest is padded
// with blanks. So "*" is "????????   " (names without an extension) and "A?C.*" is
// "A?C     ???".
std::string WildcardPattern(std::string_view typed);

// Positions 3-10 and 12-14 of a line of either window: its name and extension.
std::string LineNameKey(std::string_view line);

bool MatchesWildcard(std::string_view pattern, std::string_view key);

}  // namespace shell
