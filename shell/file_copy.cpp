/*
 * Copies a file through a work file beside the target, which takes the target's name only once it
 * is complete. Path length, identity and the target's attributes are checked before that work file
 * is created. The time is set on the open work file, the attributes and execute permission on the
 * renamed target. While unfinished, the work file is registered in the caller's IoState.
 */
#include "shell/file_copy.h"

#include <filesystem>
#include <vector>

#include "common/io_errors.h"
#include "common/work_files.h"
#include "platform/dos/dos.h"
#include "shell/shell_state.h"

namespace shell {
namespace {

constexpr std::uint32_t kCopyBlock = 32768;

// An empty result stands for a path that could not be converted; callers test for it.
std::string HostPathOf(const std::string& path) {
    std::string host;
    return dos::DosToHostPath(path, host) == dos::errNone ? host : std::string();
}

// DOS has no execute bit: the host's goes with the copy where the file system keeps one.
void CopyExecutePermission(const std::string& source, const std::string& target) {
    namespace fs = std::filesystem;
    const std::string hostSource = HostPathOf(source);
    const std::string hostTarget = HostPathOf(target);
    if (hostSource.empty() || hostTarget.empty()) return;
    std::error_code error;
    const fs::perms execute =
        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const fs::perms granted = fs::status(hostSource, error).permissions() & execute;
    if (error || granted == fs::perms::none) return;
    // Adds to the bits the target has. A failure here is ignored, as the copy itself is already
    // complete.
    fs::permissions(hostTarget, granted, fs::perm_options::add, error);
}

// A target that exists must be one DOS could create anew: a read-only file is refused with
// the error its creation would have given.
void CheckTargetWritable(const std::string& target) {
    std::uint8_t attributes = 0;
    if (dos::GetAttributes(target, attributes) != dos::errNone) return;  // a new file
    if (attributes & (dos::faReadOnly | dos::faDirectory)) common::FailIO(dos::errAccessDenied);
}

}  // namespace

// A path that cannot be converted or compared counts as a different file, so a target that does
// not exist yet lets the copy go on.
bool SameFile(const std::string& first, const std::string& second) {
    const std::string hostFirst = HostPathOf(first);
    const std::string hostSecond = HostPathOf(second);
    if (hostFirst.empty() || hostSecond.empty()) return false;
    std::error_code error;
    return std::filesystem::equivalent(hostFirst, hostSecond, error) && !error;
}

CopyOutcome CopyFile(common::IoState& io, const std::string& source, const std::string& target) {
    if (target.size() > kPathLimit) return CopyOutcome::PathTooLong;
    if (SameFile(source, target)) return CopyOutcome::SameFile;
    std::uint8_t attributes = 0;
    common::CheckIO(dos::GetAttributes(source, attributes));
    dos::File in;
    common::CheckIO(dos::Open(source, dos::Access::Read, in));
    std::uint32_t time = 0;
    common::CheckIO(in.GetTime(time));
    CheckTargetWritable(target);

    io.workFile = common::CreateBeside(target, io.workFilePath);
    io.workFileIsScratch = true;
    common::CheckIO(io.workFile.TakeModeOf(target));  // a file it replaces keeps its mode
    std::vector<std::uint8_t> block(kCopyBlock);
    while (const std::uint32_t got = common::ReadBlock(in, block.data(), kCopyBlock)) {
        common::WriteBlock(io.workFile, block.data(), got);
    }
    // Set after the last block, since writing would change the file's time again.
    common::CheckIO(io.workFile.SetTime(time));
    // Content must be on disk and the handle closed before the rename replaces an existing target.
    common::CheckIO(io.workFile.Commit());
    common::CheckIO(io.workFile.Close());
    common::CheckIO(dos::Rename(io.workFilePath, target));
    // The scratch name no longer exists; clearing it keeps the finished copy out of the clean-up
    // if a later step fails.
    io.workFilePath.clear();
    io.workFileIsScratch = false;
    common::CheckIO(in.Close());
    common::CheckIO(dos::SetAttributes(target, attributes));
    CopyExecutePermission(source, target);
    return CopyOutcome::Copied;
}

}  // namespace shell
