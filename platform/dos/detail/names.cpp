/*
 * Translates between host names in UTF-8 and the 8.3 names in code page 437 that DOS programs see.
 * Cp437FormOf decides whether a host name can be written in that code page, ShortFormOf whether
 * the result can serve as an 8.3 name, and AssignDosNames uses both to name a whole directory,
 * falling back on numbered aliases built by AliasSource and AliasBasis. In the other direction
 * NormalizeComponent tidies what a program typed, and HostNameOf turns a DOS name into UTF-8. The
 * character tests and the case folding work byte by byte, so they expect text already in code page
 * 437.
 */
#include "platform/dos/detail/names.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/codepage/cp437.h"

namespace dos::detail {

bool IsNameChar(unsigned char c) {
    if (c < 0x20 || c == 0x7F) return false;
    // Bytes from 0x80 up pass, so the accented letters of code page 437 are allowed in names.
    return std::strchr(" \"*+,./:;<=>?[\\]|", c) == nullptr;
}

namespace {

// DOS's upper-case table of code page 437 for 0x80-0xFF.
constexpr unsigned char kUpperHigh[128] = {
    0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F,
    0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

// What an alias is made from: the code page 437 form, or for a name without one its ASCII
// characters with "_" for every other character (and every byte that is no UTF-8).
std::string AliasSource(std::string_view hostName) {
    if (std::optional<std::string> form = Cp437FormOf(hostName)) return *form;
    std::string out;
    for (std::size_t pos = 0; pos < hostName.size();) {
        const std::size_t start = pos;
        const char32_t c = cp437::NextCodePoint(hostName, pos);
        // A character is kept only when it is ASCII and took a single byte; an ASCII value decoded
        // from several bytes would be an overlong form and becomes "_" like the rest.
        out += c < 0x80 && pos == start + 1 ? static_cast<char>(c) : '_';
    }
    return out;
}

bool AllNameChars(std::string_view part) {
    for (unsigned char c : part)
        if (!IsNameChar(c)) return false;
    return true;
}

// The alias basis of a long host name: leading dots gone, blanks and inner dots gone, other
// characters DOS cannot hold become "_"; the extension is what follows the last dot.
void AliasBasis(std::string_view hostName, std::string& base, std::string& ext) {
    while (!hostName.empty() && hostName.front() == '.') hostName.remove_prefix(1);
    // ".My Long.File.html" has lost its leading dot here and splits at the last one: the base
    // becomes "MYLONGFI" and the extension "HTM".
    std::string_view baseSrc = hostName, extSrc;
    if (auto dot = hostName.rfind('.'); dot != std::string_view::npos) {
        baseSrc = hostName.substr(0, dot);
        extSrc = hostName.substr(dot + 1);
    }
    auto clean = [](std::string_view src, std::size_t limit) {
        std::string out;
        for (unsigned char c : src) {
            // The limit counts the characters kept, so dropped blanks and dots use up no room.
            if (out.size() == limit) break;
            if (c == ' ' || c == '.') continue;
            out += IsNameChar(c) ? static_cast<char>(c) : '_';
        }
        return UpperDos(out);
    };
    base = clean(baseSrc, 8);
    ext = clean(extSrc, 3);
    // A name of nothing but dots and blanks still needs a base to carry the number: "_" leads to
    // "_~1".
    if (base.empty()) base = "_";
}

}  // namespace

std::string UpperDos(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 'a' && byte <= 'z') c = static_cast<char>(byte - 'a' + 'A');
        if (byte >= 0x80) c = static_cast<char>(kUpperHigh[byte - 0x80]);
    }
    return out;
}

std::optional<std::string> Cp437FormOf(std::string_view hostName) {
    if (std::all_of(hostName.begin(), hostName.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(hostName);  // ASCII, as most names are: the same in both
    std::string form;
    for (std::size_t pos = 0; pos < hostName.size();) {
        const std::size_t start = pos;
        const char32_t c = cp437::NextCodePoint(hostName, pos);
        // Only the shortest encoding is valid UTF-8 (no overlong forms, no stray bytes).
        std::string encoded;
        cp437::AppendUtf8(encoded, c);
        if (encoded != hostName.substr(start, pos - start)) return std::nullopt;
        const std::optional<std::uint8_t> byte = cp437::FromUnicode(c);
        // One character outside code page 437, such as "€", leaves the whole name without a form;
        // ShortFormOf then returns an empty string and the name gets an alias.
        if (!byte) return std::nullopt;
        form += static_cast<char>(*byte);
    }
    return form;
}

std::string HostNameOf(std::string_view dosName) {
    std::string host;
    for (char c : dosName) {
        const auto byte = static_cast<unsigned char>(c);
        cp437::AppendUtf8(host, byte < 0x80 ? char32_t(byte) : cp437::ToUnicode(byte));
    }
    return host;
}

std::string ShortFormOf(std::string_view hostName) {
    const std::optional<std::string> form = Cp437FormOf(hostName);
    return form && IsShortName(*form) ? UpperDos(*form) : std::string();
}

bool IsShortName(std::string_view name) {
    std::string_view base = name, ext;
    // The split is at the first dot, so a second one lands in ext, where IsNameChar refuses it:
    // "a.b.c" is no 8.3 name. "FOO." fails for its empty extension and ".profile" for its empty
    // base.
    if (auto dot = name.find('.'); dot != std::string_view::npos) {
        base = name.substr(0, dot);
        ext = name.substr(dot + 1);
        if (ext.empty()) return false;
    }
    return !base.empty() && base.size() <= 8 && ext.size() <= 3 && AllNameChars(base) &&
           AllNameChars(ext);
}

bool NormalizeComponent(std::string_view component, bool allowWildcards, std::string& name) {
    while (!component.empty() && (component.back() == '.' || component.back() == ' '))
        component.remove_suffix(1);
    std::string_view base = component, ext;
    if (auto dot = component.find('.'); dot != std::string_view::npos) {
        base = component.substr(0, dot);
        ext = component.substr(dot + 1);
    }
    auto valid = [allowWildcards](std::string_view part) {
        for (unsigned char c : part)
            if (!IsNameChar(c) && !(allowWildcards && (c == '*' || c == '?'))) return false;
        return true;
    };
    // The characters are checked before the cut, so a bad one beyond the eighth still fails the
    // name. "." and ".." have lost their dots by now and fail as empty, which is why Expand deals
    // with them first. name is written only on success.
    if (base.empty() || !valid(base) || !valid(ext)) return false;
    // "longfilename.text" becomes "LONGFILE.TEX".
    name = UpperDos(base.substr(0, 8));
    if (!ext.empty()) name += "." + UpperDos(ext.substr(0, 3));
    return true;
}

std::vector<std::string> AssignDosNames(const std::vector<std::string>& sortedHostNames) {
    const std::size_t n = sortedHostNames.size();
    std::vector<std::string> names(n), shortForms(n);
    std::unordered_set<std::string> taken;
    for (std::size_t i = 0; i < n; ++i) {
        shortForms[i] = ShortFormOf(sortedHostNames[i]);
        // First pass: names that already equal their upper-case form claim it before any other
        // entry can.
        if (!shortForms[i].empty() && shortForms[i] == Cp437FormOf(sortedHostNames[i])) {
            names[i] = shortForms[i];
            taken.insert(names[i]);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Second pass: insert fails when the form is taken. With "README", "Readme" and "readme"
        // in the directory, the last two get nothing here and end up as README~1 and README~2. The
        // first in byte order wins, hence the sorted input.
        if (names[i].empty() && !shortForms[i].empty() && taken.insert(shortForms[i]).second)
            names[i] = shortForms[i];
    }
    // Numbers of one basis only grow, so a directory of many similar names is named in one pass.
    std::unordered_map<std::string, unsigned> nextNumber;
    for (std::size_t i = 0; i < n; ++i) {
        if (!names[i].empty()) continue;
        std::string base, ext;
        AliasBasis(AliasSource(sortedHostNames[i]), base, ext);
        // The counter belongs to the whole basis. Bases that differ only in their last two
        // characters have separate counters but share aliases such as "ABCDEF~1"; the test against
        // taken moves the later one on to ~2.
        unsigned& next = nextNumber[base + "." + ext];
        for (unsigned number = std::max(next, 1u);; ++number) {
            const std::string tail = "~" + std::to_string(number);
            // The tail takes its room from the base, so the alias stays within eight characters:
            // "MYLONGFI" gives "MYLONG~1" and, from number 10 on, "MYLON~10".
            std::string alias = base.substr(0, 8 - tail.size()) + tail;
            if (!ext.empty()) alias += "." + ext;
            // taken also holds the names of the first two passes, so a host file really called
            // MYLONG~1.HTM keeps that name and the alias takes the next number.
            if (taken.insert(alias).second) {
                names[i] = std::move(alias);
                next = number + 1;
                break;
            }
        }
    }
    return names;
}

}  // namespace dos::detail
