/*
 * Reads and writes the request file and the configuration file, each as one block of bytes;
 * formats does the encoding, and the configuration records are turned into shell state elsewhere.
 * A configuration that cannot be opened leaves the state as it is, while the other I/O errors end
 * the shell through common's checks.
 */
#include "shell/shell_files.h"

#include <sys/stat.h>

#include <vector>

#include "common/io_errors.h"
#include "platform/dos/dos.h"

namespace shell {
namespace {

// Mode 0600 for the file just created (or truncated) at `path`, before anything is written.
void MakePrivate(const std::string& path) {
    // chmod needs the host's path, not the DOS one. If the mode cannot be set, the call fails
    // before any content is written.
    std::string host;
    common::CheckIO(dos::DosToHostPath(path, host));
    if (::chmod(host.c_str(), S_IRUSR | S_IWUSR) != 0) common::FailIO(dos::errAccessDenied);
}

std::vector<std::uint8_t> ReadWhole(dos::File& file) {
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[4096];
    // A count of 0 ends the loop: 10000 bytes may come as 4096, 4096, 1808 and 0.
    while (const std::uint32_t got = common::ReadBlock(file, block, sizeof block)) {
        bytes.insert(bytes.end(), block, block + got);
    }
    return bytes;
}

enum class Access { Shared, Private };

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
               Access access = Access::Shared) {
    dos::File file;
    common::CheckIO(dos::Create(path, file));
    // Set while the file is still empty, so its content is never there under the default mode.
    if (access == Access::Private) MakePrivate(path);
    common::WriteBlock(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    common::CheckIO(file.Close());
}

}  // namespace

bool FileExists(const std::string& path) {
    std::uint8_t attributes = 0;
    return dos::GetAttributes(path, attributes) == dos::errNone &&
           (attributes & dos::faDirectory) == 0;
}

void WriteRequestFile(const std::string& path, const formats::Request& request) {
    WriteFile(path, formats::EncodeRequestFile(request), Access::Private);
}

std::optional<formats::Request> ReadRequestFile(const std::string& path) {
    dos::File file;
    common::CheckIO(dos::Open(path, dos::Access::Read, file));
    const std::vector<std::uint8_t> bytes = ReadWhole(file);
    common::CheckIO(file.Close());
    return formats::DecodeRequestFile(bytes);
}

void LoadConfig(const std::string& path, ShellState& state) {
    dos::File file;
    if (dos::Open(path, dos::Access::Read, file) != dos::errNone) return;
    const std::vector<std::uint8_t> bytes = ReadWhole(file);
    common::CheckIO(file.Close());
    std::vector<std::string> records;
    // Takes whole records only, four at most: a file of two and a half records gives two.
    for (std::size_t at = 0; at + formats::kRecordSize <= bytes.size() && records.size() < 4;
         at += formats::kRecordSize) {
        records.push_back(formats::DecodeRecord(std::span<const std::uint8_t, formats::kRecordSize>(
            bytes.data() + at, formats::kRecordSize)));
    }
    ApplyConfigRecords(records, state);
}

void SaveConfig(const std::string& path, const ShellState& state) {
    std::vector<std::uint8_t> bytes;
    for (const std::string& text : FormatConfigRecords(state)) {
        const formats::RecordBytes record = formats::EncodeRecord(text);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    WriteFile(path, bytes);
}

}  // namespace shell
