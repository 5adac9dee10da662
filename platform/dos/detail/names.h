// DOS names: the 8.3 rules, normalising what a program writes, and the host-name aliases.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos::detail {

// A character DOS allows in a file name (wildcards not included).
bool IsNameChar(unsigned char c);
// The host name is a valid 8.3 name once upper-cased (1-8 characters, optionally "." and
// 1-3 more, only name characters).
bool IsShortName(std::string_view name);
std::string UpperAscii(std::string_view text);

// A path component as a program wrote it, made the name DOS stores: upper case, trailing
// dots and blanks dropped, name cut to 8 and extension to 3 characters. False when it
// cannot be a DOS name. With allowWildcards "*" and "?" are accepted (search patterns).
bool NormalizeComponent(std::string_view component, bool allowWildcards, std::string& name);

// The DOS names of one directory's entries, given the host names in byte order: valid
// upper-case 8.3 names keep their name, names valid apart from case take their upper-case
// form while it is free, the rest get NAME~N.EXT aliases, each in that order.
std::vector<std::string> AssignDosNames(const std::vector<std::string>& sortedHostNames);

}  // namespace dos::detail
