// The DOS view of one host directory: its regular files and directories in the host's byte
// order, each with its DOS name. Listings are kept per process while the directory is
// unchanged, so that a run of look-ups in one directory reads it once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/errors.h"

namespace dos::detail {

struct HostEntry {
    std::string hostName;
    std::string dosName;
    bool isDirectory = false;
};
using Listing = std::vector<HostEntry>;

Error ListDirectory(const std::string& hostDir, std::shared_ptr<const Listing>& listing);
// The entry of hostDir whose DOS name is dosName (an upper-case 8.3 name): errFileNotFound
// when there is none; errPathNotFound when hostDir cannot be read.
Error LookUp(const std::string& hostDir, const std::string& dosName, HostEntry& entry);
void ForgetListings();

std::string JoinHost(const std::string& dir, std::string_view name);
// The canonical host path (links and ".." resolved); empty when it cannot be resolved.
std::string RealPath(const std::string& path);

}  // namespace dos::detail
