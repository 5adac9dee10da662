#include "platform/dos/detail/names.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace dos::detail {

bool IsNameChar(unsigned char c) {
    if (c < 0x20 || c == 0x7F) return false;
    return std::strchr(" \"*+,./:;<=>?[\\]|", c) == nullptr;
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

namespace {

bool AllNameChars(std::string_view part) {
    for (unsigned char c : part)
        if (!IsNameChar(c)) return false;
    return true;
}

bool HasLowerCase(std::string_view name) {
    for (char c : name)
        if (c >= 'a' && c <= 'z') return true;
    return false;
}

// The alias basis of a long host name: leading dots gone, blanks and inner dots gone, other
// characters DOS cannot hold become "_"; the extension is what follows the last dot.
void AliasBasis(std::string_view hostName, std::string& base, std::string& ext) {
    while (!hostName.empty() && hostName.front() == '.') hostName.remove_prefix(1);
    std::string_view baseSrc = hostName, extSrc;
    if (auto dot = hostName.rfind('.'); dot != std::string_view::npos) {
        baseSrc = hostName.substr(0, dot);
        extSrc = hostName.substr(dot + 1);
    }
    auto clean = [](std::string_view src, std::size_t limit) {
        std::string out;
        for (unsigned char c : src) {
            if (out.size() == limit) break;
            if (c == ' ' || c == '.') continue;
            out += IsNameChar(c) ? static_cast<char>(c) : '_';
        }
        return UpperAscii(out);
    };
    base = clean(baseSrc, 8);
    ext = clean(extSrc, 3);
    if (base.empty()) base = "_";
}

}  // namespace

bool IsShortName(std::string_view name) {
    std::string_view base = name, ext;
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
    if (base.empty() || !valid(base) || !valid(ext)) return false;
    name = UpperAscii(base.substr(0, 8));
    if (!ext.empty()) name += "." + UpperAscii(ext.substr(0, 3));
    return true;
}

std::vector<std::string> AssignDosNames(const std::vector<std::string>& sortedHostNames) {
    const std::size_t n = sortedHostNames.size();
    std::vector<std::string> names(n);
    std::unordered_set<std::string> taken;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& host = sortedHostNames[i];
        if (IsShortName(host) && !HasLowerCase(host)) {
            names[i] = host;
            taken.insert(host);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& host = sortedHostNames[i];
        if (names[i].empty() && IsShortName(host) && taken.insert(UpperAscii(host)).second)
            names[i] = UpperAscii(host);
    }
    // Numbers of one basis only grow, so a directory of many similar names is named in one pass.
    std::unordered_map<std::string, unsigned> nextNumber;
    for (std::size_t i = 0; i < n; ++i) {
        if (!names[i].empty()) continue;
        std::string base, ext;
        AliasBasis(sortedHostNames[i], base, ext);
        unsigned& next = nextNumber[base + "." + ext];
        for (unsigned number = std::max(next, 1u);; ++number) {
            const std::string tail = "~" + std::to_string(number);
            std::string alias = base.substr(0, 8 - tail.size()) + tail;
            if (!ext.empty()) alias += "." + ext;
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
