#include "shell/file_copy.h"

#include <filesystem>
#include <vector>

#include "common/io_errors.h"
#include "platform/dos/dos.h"

namespace shell {
namespace {

constexpr std::uint32_t kCopyBlock = 16384;

// DOS has no execute bit: the host's goes with the copy where the file system keeps one.
void CopyExecutePermission(const std::string& source, const std::string& target) {
    namespace fs = std::filesystem;
    std::string hostSource;
    std::string hostTarget;
    if (dos::DosToHostPath(source, hostSource) != dos::errNone ||
        dos::DosToHostPath(target, hostTarget) != dos::errNone) {
        return;
    }
    std::error_code error;
    const fs::perms execute =
        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const fs::perms granted = fs::status(hostSource, error).permissions() & execute;
    if (error || granted == fs::perms::none) return;
    fs::permissions(hostTarget, granted, fs::perm_options::add, error);
}

}  // namespace

void CopyFile(common::IoState& io, const std::string& source, const std::string& target) {
    dos::File in;
    common::CheckIO(dos::Open(source, dos::Access::Read, in));
    std::uint32_t time = 0;
    common::CheckIO(in.GetTime(time));
    std::uint8_t attributes = 0;
    common::CheckIO(dos::GetAttributes(source, attributes));
    common::CheckIO(dos::Create(target, io.workFile));
    io.workFilePath = target;
    io.workFileIsScratch = false;
    std::vector<std::uint8_t> block(kCopyBlock);
    while (const std::uint32_t got = common::ReadBlock(in, block.data(), kCopyBlock)) {
        common::WriteBlock(io.workFile, block.data(), got);
    }
    common::CheckIO(io.workFile.SetTime(time));
    common::CheckIO(io.workFile.Close());
    io.workFilePath.clear();
    common::CheckIO(in.Close());
    common::CheckIO(dos::SetAttributes(target, attributes));
    CopyExecutePermission(source, target);
}

}  // namespace shell
