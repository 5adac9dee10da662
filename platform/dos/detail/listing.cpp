#include "platform/dos/detail/listing.h"

#include <dirent.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <set>
#include <utility>
#include <vector>

#include "platform/dos/detail/names.h"

namespace dos::detail {

// ---- One listing -----------------------------------------------------------------------------

const HostEntry* Listing::FindDos(std::string_view dosName) const {
    const auto it = byDosName_.find(dosName);
    return it == byDosName_.end() ? nullptr : it->second;
}

const HostEntry* Listing::FindHost(std::string_view hostName) const {
    const auto it = entries_.find(hostName);
    return it == entries_.end() ? nullptr : &it->second;
}

void Listing::Assign(Entries entries) {
    entries_ = std::move(entries);
    shortForms_.clear();
    for (const auto& [name, entry] : entries_) CountShortForm(name, +1);
    AssignDosNames();
}

void Listing::AssignDosNames() {
    std::vector<std::string> hostNames;
    hostNames.reserve(entries_.size());
    for (const auto& [name, entry] : entries_) hostNames.push_back(name);
    std::vector<std::string> dosNames = detail::AssignDosNames(hostNames);
    byDosName_.clear();
    std::size_t i = 0;
    for (auto& [name, entry] : entries_) {
        entry.dosName = std::move(dosNames[i++]);
        byDosName_.emplace(entry.dosName, &entry);
    }
}

void Listing::CountShortForm(const std::string& hostName, int change) {
    const std::string form = ShortFormOf(hostName);
    if (form.empty()) return;
    if (change > 0) {
        ++shortForms_[form];
    } else if (auto it = shortForms_.find(form); it != shortForms_.end() && --it->second == 0) {
        shortForms_.erase(it);
    }
}

// A new upper-case 8.3 name that is no entry's DOS name yet keeps it and takes nothing from
// anyone: no other entry's name or alias was that name, so none would have chosen it. Any
// other name may move the aliases: they are assigned again.
void Listing::Add(const std::string& hostName, bool isDirectory) {
    if (auto it = entries_.find(hostName); it != entries_.end()) {
        it->second.isDirectory = isDirectory;
        return;
    }
    CountShortForm(hostName, +1);
    const std::string shortForm = ShortFormOf(hostName);
    const bool keepsItsName =
        !shortForm.empty() && shortForm == Cp437FormOf(hostName) && !byDosName_.contains(shortForm);
    auto& entry = entries_[hostName];
    entry = {hostName, keepsItsName ? shortForm : std::string(), isDirectory};
    if (keepsItsName) {
        byDosName_.emplace(entry.dosName, &entry);
    } else {
        AssignDosNames();
    }
}

// The freed DOS name can only pass to another 8.3 name of the same upper-case form (which
// took an alias for it) or, when it is an alias itself, to an entry that took a later alias.
void Listing::Remove(std::string_view hostName) {
    const auto it = entries_.find(hostName);
    if (it == entries_.end()) return;
    const std::string dosName = it->second.dosName;
    CountShortForm(it->first, -1);
    byDosName_.erase(dosName);
    entries_.erase(it);
    if (dosName.find('~') != std::string::npos || shortForms_.contains(dosName)) AssignDosNames();
}

namespace {

// ---- Reading a directory -----------------------------------------------------------------------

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
    Listing::Entries entries;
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
            entries.emplace(name, HostEntry{std::string(name), {}, isDirectory});
    }
    closedir(dir);
    if (readError != 0) return ErrorFromErrno(readError);
    listing.Assign(std::move(entries));
    return errNone;
}

// ---- The kept listings -----------------------------------------------------------------------

bool Same(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether the change notifications of hostDir report every change of it: so on the local
// file systems, where every change passes this kernel. A file system shared over a network
// (or one of unknown kind) is changed elsewhere too, which only the directory's times show.
bool NotifiesEveryChange(const std::string& hostDir) {
    struct statfs fs;
    if (statfs(hostDir.c_str(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC:  // ext2, ext3 too
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case F2FS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case RAMFS_MAGIC:
        case OVERLAYFS_SUPER_MAGIC:  // its layers are not to be changed while it is mounted
            return true;
        default: return false;
    }
}

// Directory times advance in clock ticks of a few milliseconds, so without notifications a
// change in the same tick would go unseen: only a directory left alone for a while is kept.
bool SettledFor(const struct stat& st) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const time_t latest = std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec);
    return latest + 2 < now.tv_sec;
}

enum class Change : std::uint32_t {
    Created = IN_CREATE,
    Deleted = IN_DELETE,
    MovedFrom = IN_MOVED_FROM,
    MovedTo = IN_MOVED_TO,
};
constexpr std::uint32_t kChangeEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr std::uint32_t kWatchedEvents =
    kChangeEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

struct KeptListing {
    dev_t device;
    ino_t inode;
    timespec modified;
    timespec changed;
    int watch;  // -1: no notifications (then the directory had settled)
    // Whether a change shows only in the directory's times (no notifications, or ones that
    // may miss changes): then those are compared at every look-up.
    bool timesChecked;
    // The notifications the layer's own changes cause, not yet read.
    std::multiset<std::pair<std::uint32_t, std::string>> expected;
    std::shared_ptr<Listing> listing;
};

constexpr std::size_t kKeptLimit = 64;

// Counts the forks of this process, as seen in each child: a look-up compares it instead of
// asking the host for the process id every time.
unsigned forksSeen = 0;

class KeptListings {
public:
    // At exit the watches are taken off and the descriptor is left for the exit to close: a
    // descriptor closed with watches on it, or by the program right after their removal, makes
    // the host wait for their release, some 15 ms on every run. A forked child leaves them to
    // the process that made them.
    ~KeptListings() {
        if (notifications_ < 0 || owner_ != forksSeen) return;
        for (const auto& [watch, dirs] : watched_) inotify_rm_watch(notifications_, watch);
    }

    // The kept listing of hostDir while it is current, else null.
    KeptListing* Current(const std::string& hostDir, const struct stat& st) {
        ReadNotifications();
        const auto it = kept_.find(hostDir);
        if (it == kept_.end()) return nullptr;
        KeptListing& k = it->second;
        if (k.device == st.st_dev && k.inode == st.st_ino &&
            (!k.timesChecked || (Same(k.modified, st.st_mtim) && Same(k.changed, st.st_ctim))))
            return &k;
        Drop(hostDir);
        return nullptr;
    }

    // The kept listing of a directory held open, while it is current and of that directory,
    // where its notifications tell every change; else null (the path may say more).
    KeptListing* CurrentHeld(const HeldDirectory& held) {
        ReadNotifications();
        const auto it = kept_.find(held.hostPath);
        if (it == kept_.end()) return nullptr;
        KeptListing& k = it->second;
        const bool same = k.device == held.device && k.inode == held.inode;
        return same && !k.timesChecked ? &k : nullptr;
    }

    // Reads hostDir, keeping it where its later changes can be seen; `st` is its stat from
    // before the read.
    Error ReadAndKeep(const std::string& hostDir, const struct stat& st,
                      std::shared_ptr<const Listing>& listing) {
        Drop(hostDir);
        if (kept_.size() >= kKeptLimit) Clear();
        // Watched before it is read, so that no change after the read goes unnoticed.
        const int watch = Watch(hostDir);
        auto fresh = std::make_shared<Listing>();
        if (Error err = ReadListing(hostDir, *fresh)) {
            Unwatch(watch, hostDir);
            return err;
        }
        listing = fresh;
        if (watch < 0 && !SettledFor(st)) {
            lookedUp_[hostDir] = false;
            return errNone;
        }
        const bool timesChecked = watch < 0 || !NotifiesEveryChange(hostDir);
        kept_[hostDir] = {st.st_dev, st.st_ino,    st.st_mtim, st.st_ctim,
                          watch,     timesChecked, {},         fresh};
        if (watch >= 0) watched_[watch].push_back(hostDir);
        return errNone;
    }

    // Applies one of the layer's own changes to the kept listing of hostDir, if there is one;
    // without notifications it is read afresh next time instead. Where the times are compared,
    // the ones the change gave the directory are taken.
    template <typename Apply>
    void Note(const std::string& hostDir, Change change, const std::string& hostName, Apply apply) {
        const auto it = kept_.find(hostDir);
        if (it == kept_.end()) return;
        KeptListing& k = it->second;
        struct stat st;
        if (k.watch < 0 || (k.timesChecked && stat(hostDir.c_str(), &st) != 0)) {
            Drop(hostDir);
            return;
        }
        k.expected.emplace(static_cast<std::uint32_t>(change), hostName);
        // Shared with a caller that still reads it: the caller keeps the old one.
        if (k.listing.use_count() > 1) k.listing = std::make_shared<Listing>(*k.listing);
        apply(*k.listing);
        if (k.timesChecked) {
            k.modified = st.st_mtim;
            k.changed = st.st_ctim;
        }
    }

    void Clear() {
        while (!kept_.empty()) Drop(kept_.begin()->first);
    }

    // Whether hostDir, not kept now, has been looked up in before, where it can be kept (one
    // that could not be kept when it was read last is not read for a look-up again).
    bool LookedUpAgain(const std::string& hostDir) {
        if (lookedUp_.size() >= kKeptLimit) lookedUp_.clear();
        const auto [it, first] = lookedUp_.try_emplace(hostDir, true);
        return !first && it->second;
    }

    void BeginWalk() { ++walks_; }
    void EndWalk() {
        if (--walks_ == 0) caughtUp_ = false;
    }

private:
    // A process forked from this one starts afresh: sharing the descriptor, each would read
    // notifications meant for the other.
    void StartNotifications() {
        if (notifications_ >= 0) close(notifications_);
        kept_.clear();
        watched_.clear();
        static const bool counting = pthread_atfork(nullptr, nullptr, [] { ++forksSeen; }) == 0;
        notifications_ = counting ? inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
        owner_ = forksSeen;
        started_ = true;
    }

    int Watch(const std::string& hostDir) {
        if (!started_ || owner_ != forksSeen) StartNotifications();
        if (notifications_ < 0) return -1;
        return inotify_add_watch(notifications_, hostDir.c_str(), kWatchedEvents);
    }

    void Unwatch(int watch, const std::string& hostDir) {
        if (watch < 0) return;
        auto it = watched_.find(watch);
        if (it != watched_.end()) std::erase(it->second, hostDir);
        // Two paths of one directory share its watch.
        if (it == watched_.end() || it->second.empty()) {
            inotify_rm_watch(notifications_, watch);
            if (it != watched_.end()) watched_.erase(it);
        }
    }

    void Drop(const std::string hostDir) {  // a copy: it may be the key of the entry it drops
        const auto it = kept_.find(hostDir);
        if (it == kept_.end()) return;
        const int watch = it->second.watch;
        kept_.erase(it);
        Unwatch(watch, hostDir);
    }

    // Every notification since the last call: the layer's own changes are crossed off, any
    // other change drops the listings of its directory.
    void ReadNotifications() {
        if (!started_ || kept_.empty() || caughtUp_) return;
        if (owner_ != forksSeen) {
            StartNotifications();
            return;
        }
        if (notifications_ < 0) return;
        caughtUp_ = walks_ > 0;
        alignas(inotify_event) char buffer[16384];
        // A read gives as many whole events as fit: one that left room for the longest event
        // found no more.
        constexpr ssize_t kLongestEvent = sizeof(inotify_event) + NAME_MAX + 1;
        for (ssize_t n = sizeof buffer; n + kLongestEvent > ssize_t{sizeof buffer};) {
            n = read(notifications_, buffer, sizeof buffer);
            if (n <= 0) return;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    Clear();
                    continue;
                }
                Seen(event->wd, event->mask & kChangeEvents, event->len ? event->name : "");
            }
        }
    }

    void Seen(int watch, std::uint32_t change, const char* name) {
        const auto it = watched_.find(watch);
        if (it == watched_.end()) return;
        const std::vector<std::string> dirs = it->second;
        for (const std::string& dir : dirs) {
            KeptListing& k = kept_.at(dir);
            const auto own = k.expected.find({change, name});
            if (change != 0 && own != k.expected.end()) {
                k.expected.erase(own);
            } else {
                Drop(dir);
            }
        }
    }

    std::map<std::string, KeptListing> kept_;
    std::map<int, std::vector<std::string>> watched_;  // the kept directories of each watch
    bool started_ = false;
    int notifications_ = -1;  // -1 once started: the host gives none
    int walks_ = 0;           // the OneWalk scopes open now
    bool caughtUp_ = false;   // read once already in the open walk
    unsigned owner_ = 0;      // forksSeen when the notifications started
    // The directories looked up in without a kept listing: whether they can be kept.
    std::unordered_map<std::string, bool> lookedUp_;
};

KeptListings& Kept() {
    static KeptListings kept;
    return kept;
}

Error StatDirectory(const std::string& hostDir, struct stat& st) {
    if (stat(hostDir.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? errPathNotFound : ErrorFromErrno(errno);
    return S_ISDIR(st.st_mode) ? errNone : errPathNotFound;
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
    if (Error err = StatDirectory(hostDir, st)) return err;
    if (const KeptListing* kept = Kept().Current(hostDir, st)) {
        listing = kept->listing;
        return errNone;
    }
    return Kept().ReadAndKeep(hostDir, st, listing);
}

Error LookUp(const std::string& hostDir, const std::string& dosName, HostEntry& entry) {
    struct stat st;
    if (Error err = StatDirectory(hostDir, st)) return err;
    std::shared_ptr<const Listing> listing;
    if (const KeptListing* kept = Kept().Current(hostDir, st)) {
        listing = kept->listing;
    } else {
        // A host name that already is this upper-case 8.3 name always keeps it: one look-up
        // needs no read of the directory for it. The next one in that directory reads it and
        // keeps it, so that the look-ups after it cost a probe of the listing.
        const bool probe = !Kept().LookedUpAgain(hostDir);
        struct stat found;
        if (probe && stat(JoinHost(hostDir, dosName).c_str(), &found) == 0 &&
            (S_ISREG(found.st_mode) || S_ISDIR(found.st_mode))) {
            entry = {dosName, dosName, S_ISDIR(found.st_mode)};
            return errNone;
        }
        if (Error err = Kept().ReadAndKeep(hostDir, st, listing)) return err;
    }
    const HostEntry* found = listing->FindDos(dosName);
    if (!found) return errFileNotFound;
    entry = *found;
    return errNone;
}

Error LookUpIn(const HeldDirectory& directory, const std::string& dosName, HostEntry& entry) {
    const OneWalk walk;  // the look-up by path that may follow reads no notifications again
    const KeptListing* kept = Kept().CurrentHeld(directory);
    if (!kept) return LookUp(directory.hostPath, dosName, entry);
    const HostEntry* found = kept->listing->FindDos(dosName);
    if (!found) return errFileNotFound;
    entry = *found;
    return errNone;
}

void ForgetListings() { Kept().Clear(); }

OneWalk::OneWalk() { Kept().BeginWalk(); }
OneWalk::~OneWalk() { Kept().EndWalk(); }

void NoteCreated(const std::string& hostDir, const std::string& hostName, bool isDirectory) {
    Kept().Note(hostDir, Change::Created, hostName,
                [&](Listing& listing) { listing.Add(hostName, isDirectory); });
}

void NoteDeleted(const std::string& hostDir, const std::string& hostName) {
    Kept().Note(hostDir, Change::Deleted, hostName,
                [&](Listing& listing) { listing.Remove(hostName); });
}

void NoteRenamed(const std::string& fromDir, const std::string& fromName, const std::string& toDir,
                 const std::string& toName, bool isDirectory) {
    Kept().Note(fromDir, Change::MovedFrom, fromName,
                [&](Listing& listing) { listing.Remove(fromName); });
    Kept().Note(toDir, Change::MovedTo, toName,
                [&](Listing& listing) { listing.Add(toName, isDirectory); });
}

}  // namespace dos::detail
