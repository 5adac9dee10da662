// DOS names: the 8.3 rules, normalising what a program writes, the host-name aliases, and
// the code pages of both sides (code page 437 for the programs, UTF-8 on the host).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos::detail {

// A character DOS allows in a file name (wildcards not included).
bool IsNameChar(unsigned char c);
// The host name is a valid 8.3 name once upper-cased (1-8 characters, optionally "." and
// 1-3 more, only name characters).
bool IsShortName(std::string_view name);
// Upper case as DOS makes it in code page 437: a-z, and the accented letters by DOS's table
// (ü -> Ü, ä -> Ä, é -> E); ß and the other characters stay.
std::string UpperDos(std::string_view text);

// The host name in code page 437, as the programs see it: a name in valid UTF-8 whose every
// character code page 437 has. None for any other name (it takes an alias).
std::optional<std::string> Cp437FormOf(std::string_view hostName);
// The host name a DOS name (code page 437) is written under: its UTF-8.
std::string HostNameOf(std::string_view dosName);
// The DOS name a host name takes while no other entry has it: its code page 437 form in upper
// case, when that is an 8.3 name; empty when the name needs an alias.
std::string ShortFormOf(std::string_view hostName);

// A path component as a program wrote it, made the name DOS stores: upper case, trailing
// dots and blanks dropped, name cut to 8 and extension to 3 characters. False when it
// cannot be a DOS name. With allowWildcards "*" and "?" are accepted (search patterns).
bool NormalizeComponent(std::string_view component, bool allowWildcards, std::string& name);

// The DOS names of one directory's entries, given the host names in byte order: valid
// upper-case 8.3 names keep their name, names valid apart from case take their upper-case
// form while it is free, the rest get NAME~N.EXT aliases, each in that order (all of it on
// the names' code page 437 forms).
std::vector<std::string> AssignDosNames(const std::vector<std::string>& sortedHostNames);

}  // namespace dos::detail
