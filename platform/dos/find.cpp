// Find first / find next over the DOS view of a host directory.
#include "platform/dos/find.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/dos/detail/attributes.h"
#include "platform/dos/detail/critical.h"
#include "platform/dos/detail/listing.h"
#include "platform/dos/detail/names.h"
#include "platform/dos/detail/resolve.h"
#include "platform/dos/drives.h"
#include "platform/dos/files.h"

namespace dos {

// A snapshot of one search: FindFirst fills found completely and FindNext only moves next along
// it, so files made or deleted afterwards do not disturb a running search. Copies of a SearchRec
// share this object and so the position.
struct SearchState {
    std::vector<SearchRec> found;  // without their state
    std::size_t next = 0;
};

namespace {

constexpr std::uint32_t kMaxSize = 0x7FFFFFFF;

// A name in the 11 fields of a directory entry: 8 of name, 3 of extension, blank-padded.
// "." and ".." are names without extension, as DOS stores them.
std::string Fields(std::string_view name) {
    std::string base(name), ext;
    if (name != "." && name != "..") {
        if (auto dot = name.find('.'); dot != std::string_view::npos) {
            base = name.substr(0, dot);
            ext = name.substr(dot + 1);
        }
    }
    // resize pads or cuts, so the result has 11 characters whatever the name: "A.C" gives "A",
    // seven blanks, "C" and two blanks. MatchesPattern indexes both strings with one counter and
    // relies on that length.
    base.resize(8, ' ');
    ext.resize(3, ' ');
    return base.substr(0, 8) + ext.substr(0, 3);
}

// A search pattern in the same fields; "*" fills the rest of its field with "?".
std::string PatternFields(std::string_view pattern) {
    std::string_view base = pattern, ext;
    if (auto dot = pattern.find('.'); dot != std::string_view::npos) {
        base = pattern.substr(0, dot);
        ext = pattern.substr(dot + 1);
    }
    auto field = [](std::string_view part, std::size_t width) {
        std::string out;
        for (char c : part) {
            if (out.size() == width) break;
            // What follows "*" within its field is ignored: "A*B.C" gives "A", seven "?", "C" and
            // two blanks.
            if (c == '*') {
                out.resize(width, '?');
                break;
            }
            out += c;
        }
        out.resize(width, ' ');
        return out;
    };
    return field(base, 8) + field(ext, 3);
}

SearchRec Entry(std::string name, std::uint8_t attr, const struct stat& st) {
    SearchRec rec;
    rec.name = std::move(name);
    rec.attr = attr;
    rec.time = PackedFromUnixTime(st.st_mtim.tv_sec);
    rec.size = S_ISDIR(st.st_mode)
                   ? 0
                   : static_cast<std::uint32_t>(std::min<std::int64_t>(st.st_size, kMaxSize));
    return rec;
}

bool Wanted(std::uint8_t entryAttr, std::uint8_t searchAttr) {
    // Only the hidden, system and directory bits can keep an entry out. A hidden archive file
    // (0x22) searched with 0x10 leaves 0x02 and is dropped; with 0x02 in the filter nothing is
    // left and it is found.
    return (entryAttr & (faHidden | faSysFile | faDirectory) & ~searchAttr) == 0;
}

// Appends to state.found in the order ".", "..", then the listing. No match is still errNone here;
// FindFirst turns an empty result into errNoMoreFiles.
Error Search(const detail::Target& dir, std::string_view pattern, std::uint8_t attributes,
             SearchState& state) {
    std::shared_ptr<const detail::Listing> listing;
    if (Error err = detail::ListDirectory(dir.hostPath, listing)) return err;
    const bool root = dir.dosPath.size() <= 3;
    if (!root) {
        struct stat self, parent;
        // For "/games" nothing is left before the last slash, so the stat of the parent falls back
        // to "/".
        const std::string parentHost = dir.hostPath.substr(0, dir.hostPath.rfind('/'));
        if (stat(dir.hostPath.c_str(), &self) == 0 && MatchesPattern(".", pattern) &&
            Wanted(faDirectory, attributes))
            state.found.push_back(Entry(".", faDirectory, self));
        if (stat(parentHost.empty() ? "/" : parentHost.c_str(), &parent) == 0 &&
            MatchesPattern("..", pattern) && Wanted(faDirectory, attributes))
            state.found.push_back(Entry("..", faDirectory, parent));
    }
    // The separator before the name counts too, except after a root, whose path already ends in
    // one: "C:\GAMES" gives 9, "C:\" gives 3.
    const std::size_t prefix = dir.dosPath.size() + (root ? 0 : 1);
    auto add = [&](const detail::HostEntry& e) {
        // A directory deeper than DOS can hold would give paths that need cutting.
        if (e.isDirectory && prefix + e.dosName.size() > kMaxDirPath) return;
        const std::string host = detail::JoinHost(dir.hostPath, e.hostName);
        struct stat st;
        // stat follows links, so a link is listed as what it leads to; a dangling one, or an entry
        // gone since the listing was made, is left out silently.
        if (stat(host.c_str(), &st) != 0 || (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))) return;
        const std::uint8_t attr = detail::AttributesOf(host, st);
        if (Wanted(attr, attributes)) state.found.push_back(Entry(e.dosName, attr, st));
    };
    // A pattern without wildcards names one entry at most (it is a normalized DOS name).
    if (pattern.find_first_of("*?") == std::string_view::npos) {
        if (const detail::HostEntry* e = listing->FindDos(pattern)) add(*e);
        return errNone;
    }
    for (const auto& [hostName, e] : listing->entries())
        if (MatchesPattern(e.dosName, pattern)) add(e);
    return errNone;
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Split at its dot, "." would become 11 blanks, so the two dot names are compared whole.
    if (pattern == "." || pattern == "..") return name == pattern;
    const std::string n = Fields(name), p = PatternFields(pattern);
    for (std::size_t i = 0; i < n.size(); ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

Error FindFirst(std::string_view pattern, std::uint8_t attributes, SearchRec& rec) {
    rec = SearchRec{};
    std::string_view dirPart, namePart = pattern;
    // The separator stays with the directory part: "C:\SUB\*.*" splits into "C:\SUB\" and "*.*",
    // and "C:*.*" into "C:" and "*.*".
    if (auto cut = pattern.find_last_of("\\/:"); cut != std::string_view::npos) {
        dirPart = pattern.substr(0, cut + 1);
        namePart = pattern.substr(cut + 1);
    }
    auto state = std::make_shared<SearchState>();
    const Error err = detail::WithCriticalRetry(false, [&](char& drive) {
        // The lambda can run more than once, and entries from an earlier try would otherwise be
        // returned twice.
        state->found.clear();
        detail::Target dir;
        // The directory part ("C:", "SUB\", "\") names a directory; none: the current one.
        const std::string_view dirPath = dirPart.empty() ? std::string_view(".") : dirPart;
        if (Error e = detail::Resolve(dirPath, detail::Intent::Read, dir, drive)) return e;
        if (!dir.exists || !dir.isDirectory) return errPathNotFound;
        if (namePart == "." || namePart == "..") return Search(dir, namePart, attributes, *state);
        std::string name;
        // Only a filter of exactly faVolumeID ends here; 0x3F contains that bit too and searches
        // normally.
        if (attributes == faVolumeID || !detail::NormalizeComponent(namePart, true, name))
            return errNone;  // no volume labels here; no DOS name matches a malformed pattern
        if (dir.dosPath.size() + 1 + name.size() > kMaxPath) return errPathNotFound;
        return Search(dir, name, attributes, *state);
    });
    if (err) return err;
    if (state->found.empty()) return errNoMoreFiles;
    rec.state = std::move(state);
    return FindNext(rec);
}

Error FindNext(SearchRec& rec) {
    if (!rec.state || rec.state->next >= rec.state->found.size()) return errNoMoreFiles;
    const SearchRec& next = rec.state->found[rec.state->next++];
    // Copied field by field: the stored entries have no state, so assigning the whole record would
    // drop the list that next refers into.
    rec.attr = next.attr;
    rec.time = next.time;
    rec.size = next.size;
    rec.name = next.name;
    return errNone;
}

}  // namespace dos
