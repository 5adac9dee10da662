#include "engine/operation_start.h"

#include "codec/codec.h"
#include "common/common.h"
#include "formats/archive_format.h"

namespace engine {
namespace {

constexpr std::uint8_t kArchiveFindAttr = 0x20;

bool ArchiveFileExists(const std::string& path) {
    dos::SearchRec found;
    return dos::FindFirst(path, kArchiveFindAttr, found) == dos::errNone &&
           (found.attr & dos::faDirectory) == 0;
}

}  // namespace

void OpenArchive(EngineState& state, bool readOnly, bool emptyIsNew) {
    common::IoState& io = state.io;
    io.archivePath = state.archivePath;
    io.archiveDrive = state.archiveDrive;
    io.workDir = state.workDir;
    if (!ArchiveFileExists(state.archivePath)) {
        state.archiveExisted = false;
        common::CheckIO(dos::Create(state.archivePath, io.archiveFile));
        return;
    }
    const dos::Access access = readOnly ? dos::Access::Read : dos::Access::ReadWrite;
    common::CheckIO(dos::Open(state.archivePath, access, io.archiveFile));
    std::uint32_t size = 0;
    common::CheckIO(io.archiveFile.Size(size));
    state.archiveExisted = !(emptyIsNew && size == 0);
    if (state.archiveExisted && size < formats::kArchiveHeaderSize) {
        throw common::FatalError{common::FatalError::Kind::NotAnArchive, 0, state.archiveTitle};
    }
}

codec::Direction CodecDirection(std::string_view requestWord) {
    const std::string_view prefix = requestWord.substr(0, 4);
    return prefix == "test" || prefix == "extr" ? codec::Direction::Unpack : codec::Direction::Pack;
}

bool StartOperation(EngineState& state, OperationKind kind) {
    const auto method = static_cast<codec::CompressionMethod>(state.method);
    if (codec::codecSetUp(state.codecBuffers, CodecDirection(state.operation), method) !=
        codec::CodecOk) {
        state.report->Notice({MessageKind::NoMemory, {}});
        state.io.archiveFile.Close();
        return false;
    }
    state.report->Started({kind, state.archiveTitle, method, CountersOf(state)});
    return true;
}

}  // namespace engine
