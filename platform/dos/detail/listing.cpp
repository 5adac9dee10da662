#include "platform/dos/detail/listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>

#include "platform/dos/detail/names.h"

namespace dos::detail {
namespace {

struct CachedListing {
    dev_t device;
    ino_t inode;
    timespec modified;
    timespec changed;
    std::shared_ptr<const Listing> listing;
};

constexpr std::size_t kCacheLimit = 64;
std::map<std::string, CachedListing> cache;

bool Same(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Directory times advance in clock ticks of a few milliseconds, so a change in the same tick
// would go unseen: only a directory left alone for a while is worth keeping.
bool SettledFor(const struct stat& st) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const time_t latest = std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec);
    return latest + 2 < now.tv_sec;
}

// A link to the directory that holds it or to one above it puts the tree inside itself:
// every walk through the tree would go round it until the path limit, and with two such
// links take exponential time.
bool LinksToAncestor(const std::string& dir, const std::string& link) {
    const std::string target = RealPath(link), here = RealPath(dir);
    if (target.empty() || here.empty()) return false;
    return target == "/" || here == target || here.compare(0, target.size() + 1, target + "/") == 0;
}

// Regular files and directories only (a symbolic link counts as what it points to, unless it
// points to a directory above it): a FIFO or a device would hang the program that reads it.
bool Listable(const std::string& dir, const dirent& entry, bool& isDirectory) {
    unsigned char type = entry.d_type;
    if (type == DT_UNKNOWN || type == DT_LNK) {
        const std::string path = JoinHost(dir, entry.d_name);
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) return false;
        const bool link = S_ISLNK(st.st_mode);
        if (link && stat(path.c_str(), &st) != 0) return false;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        if (type == DT_DIR && link && LinksToAncestor(dir, path)) return false;
    }
    isDirectory = type == DT_DIR;
    return type == DT_DIR || type == DT_REG;
}

Error ReadListing(const std::string& hostDir, Listing& listing) {
    DIR* dir = opendir(hostDir.c_str());
    if (!dir) return errno == ENOENT || errno == ENOTDIR ? errPathNotFound : ErrorFromErrno(errno);
    int readError = 0;
    for (;;) {
        errno = 0;  // readdir reports an error only through errno
        const dirent* entry = readdir(dir);
        if (!entry) {
            readError = errno;
            break;
        }
        const std::string_view name = entry->d_name;
        bool isDirectory = false;
        if (name != "." && name != ".." && Listable(hostDir, *entry, isDirectory))
            listing.push_back({std::string(name), {}, isDirectory});
    }
    closedir(dir);
    if (readError != 0) return ErrorFromErrno(readError);
    std::sort(listing.begin(), listing.end(),
              [](const HostEntry& a, const HostEntry& b) { return a.hostName < b.hostName; });
    std::vector<std::string> hostNames;
    hostNames.reserve(listing.size());
    for (const HostEntry& e : listing) hostNames.push_back(e.hostName);
    std::vector<std::string> dosNames = AssignDosNames(hostNames);
    for (std::size_t i = 0; i < listing.size(); ++i) listing[i].dosName = std::move(dosNames[i]);
    return errNone;
}

}  // namespace

std::string RealPath(const std::string& path) {
    std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
    return resolved ? std::string(resolved.get()) : std::string();
}

std::string JoinHost(const std::string& dir, std::string_view name) {
    std::string path = dir;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

Error ListDirectory(const std::string& hostDir, std::shared_ptr<const Listing>& listing) {
    struct stat st;
    if (stat(hostDir.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? errPathNotFound : ErrorFromErrno(errno);
    if (!S_ISDIR(st.st_mode)) return errPathNotFound;
    if (auto it = cache.find(hostDir); it != cache.end()) {
        const CachedListing& c = it->second;
        if (c.device == st.st_dev && c.inode == st.st_ino && Same(c.modified, st.st_mtim) &&
            Same(c.changed, st.st_ctim)) {
            listing = c.listing;
            return errNone;
        }
    }
    auto fresh = std::make_shared<Listing>();
    if (Error err = ReadListing(hostDir, *fresh)) return err;
    if (SettledFor(st)) {
        if (cache.size() >= kCacheLimit) cache.clear();
        cache[hostDir] = {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, fresh};
    }
    listing = std::move(fresh);
    return errNone;
}

Error LookUp(const std::string& hostDir, const std::string& dosName, HostEntry& entry) {
    // A host name that already is this upper-case 8.3 name always keeps it.
    struct stat st;
    if (stat(JoinHost(hostDir, dosName).c_str(), &st) == 0 &&
        (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
        entry = {dosName, dosName, S_ISDIR(st.st_mode)};
        return errNone;
    }
    std::shared_ptr<const Listing> listing;
    if (Error err = ListDirectory(hostDir, listing)) return err;
    for (const HostEntry& e : *listing) {
        if (e.dosName == dosName) {
            entry = e;
            return errNone;
        }
    }
    return errFileNotFound;
}

void ForgetListings() { cache.clear(); }

}  // namespace dos::detail
