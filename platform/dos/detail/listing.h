// The DOS view of one host directory: its regular files and directories in the host's byte
// order, each with its DOS name.
//
// One listing per directory is kept per process, so that a look-up costs a hash probe instead
// of a read of the whole directory. The layer's own creates, renames and deletes keep a kept
// listing current (Note*); any other change of the directory (another process, a host tool)
// makes it read afresh. Such changes are seen through the host's change notifications; on a file
// system whose notifications may miss changes (one shared over a network) also through the
// directory's times; where notifications are not to be had, only a directory that has been
// left alone for a while is kept, as a change in the same clock tick would go unseen.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/dos/errors.h"

namespace dos::detail {

struct HostEntry {
    std::string hostName;
    std::string dosName;
    bool isDirectory = false;
};

class Listing {
public:
    using Entries = std::map<std::string, HostEntry, std::less<>>;

    const Entries& entries() const { return entries_; }  // in host byte order
    const HostEntry* FindDos(std::string_view dosName) const;
    const HostEntry* FindHost(std::string_view hostName) const;

    // The entries as the host has them (DOS names still empty): the DOS names follow from
    // all of them together.
    void Assign(Entries entries);
    void Add(const std::string& hostName, bool isDirectory);
    void Remove(std::string_view hostName);

private:
    void AssignDosNames();
    void CountShortForm(const std::string& hostName, int change);

    Entries entries_;
    std::unordered_map<std::string_view, const HostEntry*> byDosName_;  // views of entries_
    // How many host names are 8.3 names of each upper-case form: the entries a freed DOS name
    // could pass to.
    std::unordered_map<std::string, unsigned> shortForms_;
};

Error ListDirectory(const std::string& hostDir, std::shared_ptr<const Listing>& listing);
// The entry of hostDir whose DOS name is dosName (an upper-case 8.3 name): errFileNotFound
// when there is none; errPathNotFound when hostDir cannot be read.
Error LookUp(const std::string& hostDir, const std::string& dosName, HostEntry& entry);
// The same in a directory the caller holds open (the host's device and inode of what it holds):
// where the kept listing is of that very directory and every change of it is
// notified, the look-up asks the host nothing but the notifications.
struct HeldDirectory {
    const std::string& hostPath;
    std::uint64_t device;
    std::uint64_t inode;
};
Error LookUpIn(const HeldDirectory& directory, const std::string& dosName, HostEntry& entry);
void ForgetListings();

// While one exists, the host's change notifications are read once, at the first look-up: a walk
// down a path sees every change made before it began, as each look-up alone would.
class OneWalk {
public:
    OneWalk();
    ~OneWalk();
    OneWalk(const OneWalk&) = delete;
    OneWalk& operator=(const OneWalk&) = delete;
};

// The layer's own changes, told right after each succeeded (hostDir as Resolve walked it).
void NoteCreated(const std::string& hostDir, const std::string& hostName, bool isDirectory);
void NoteDeleted(const std::string& hostDir, const std::string& hostName);
void NoteRenamed(const std::string& fromDir, const std::string& fromName, const std::string& toDir,
                 const std::string& toName, bool isDirectory);

std::string JoinHost(const std::string& dir, std::string_view name);
// The canonical host path (links and ".." resolved); empty when it cannot be resolved.
std::string RealPath(const std::string& path);

}  // namespace dos::detail
