// hbxcli's side of the DOS machine: host paths on the command line, DOS paths for the library.
//
// The machine is set up as hbxrun sets it up, without a work directory or a request file: the
// drive table as the user has it (by default C: is "/"), the machine state in this process
// (HBX_MACHINE is not read, so no other program's state is changed), the current directory the
// host's, and the console headless. A relative argument stays relative (its directory parts
// become the stored paths, as the shell's work lists do); an absolute one is a full DOS path.
// A host name that is no DOS name shows under its alias (LONGNA~1.TXT): each one is told once
// on standard error.
#pragma once

#include <optional>
#include <set>
#include <string>

namespace cli {

// The settings before the DOS layer is first used. `lowerCaseNames`: what the run creates on the
// host gets lower-case names (HBX_NEW_NAMES=lower). Returns an error text, or nothing.
std::optional<std::string> SetUpMachine(bool lowerCaseNames);

class HostPaths {
public:
    // The DOS path of an existing host file or directory: relative to the current directory when
    // `host` is relative and lies below (or beside, through leading "..") it, else full.
    // Nothing, with `error` set, when it is on no drive or its DOS path is too long.
    std::optional<std::string> ToDos(const std::string& host, std::string& error);

    // The DOS path for a host file that is about to be written: created empty first when it is
    // missing (`created` says so), so that it keeps its host name.
    std::optional<std::string> ToDosCreating(const std::string& host, bool& created,
                                             std::string& error);

    // Tells on standard error, once per name, that the host name `hostName` shows as `dosName`.
    void TellAlias(const std::string& hostPath, const std::string& dosName);

    // The host path of a DOS path ("" when it has none).
    static std::string ToHost(const std::string& dosPath);
    // A host path as messages show it: relative to the current directory where it is below it.
    static std::string Shown(const std::string& hostPath);

private:
    std::set<std::string> told_;
};

}  // namespace cli
