#include "engine/request.h"

#include "common/io_errors.h"
#include "formats/archive_format.h"
#include "formats/request_file.h"

namespace engine {
namespace {

constexpr std::size_t kTitleLimit = 12;

std::string ReadRecord(dos::File& file) {
    formats::RecordBytes bytes{};
    if (common::ReadBlock(file, bytes.data(), formats::kRecordSize) != formats::kRecordSize) {
        common::FailIO(kReadPastEnd);
    }
    return formats::DecodeRecord(bytes);
}

void SetArchiveNames(EngineState& state) {
    const formats::PathParts parts = formats::SplitPath(state.archivePath);
    state.archiveDir = parts.directory;
    state.archiveName = parts.name;
    state.archiveExt = parts.extension;
    state.archiveDrive =
        state.archivePath.empty() ? 0 : static_cast<std::uint8_t>(state.archivePath[0] - 64);
    state.archiveTitle = (parts.name + parts.extension).substr(0, kTitleLimit);
    if (!state.archiveTitle.empty() && state.archiveTitle.back() == '.') {
        state.archiveTitle.pop_back();
    }
}

}  // namespace

void ReadRequest(EngineState& state) {
    common::CheckIO(dos::Open(state.requestPath, dos::Access::ReadWrite, state.requestFile));
    dos::File& file = state.requestFile;
    state.operation = ReadRecord(file);
    state.archivePath = ReadRecord(file);
    state.targetDir = ReadRecord(file);
    const formats::NumberRecord numbers = formats::ParseNumberRecord(ReadRecord(file));
    state.selectedCount = numbers.selectedCount;
    state.selectedBytes = numbers.selectedBytes;
    state.fileTypeFlags = numbers.fileTypeFlags;
    state.searchAttr = (state.fileTypeFlags & formats::kIncludeHiddenSystem) ? kHiddenSearchAttr
                                                                             : kNormalSearchAttr;
    const formats::OptionRecord options = formats::ParseOptionRecord(ReadRecord(file));
    state.method = options.method;
    state.deleteAfter = options.deleteAfter;
    state.askOverwrite = options.askOverwrite;
    state.password = ReadRecord(file).substr(0, formats::kPasswordLimit);
    if (!state.password.empty()) state.passwordKey = codec::foldPassword(state.password);
    state.commentFile = ReadRecord(file);
    ReadRecord(file);  // record 7, the shell's file mask
    SetArchiveNames(state);
}

void SeekWorkList(EngineState& state) {
    common::CheckIO(state.requestFile.Seek(formats::kWorkListRecord * formats::kRecordSize));
}

std::optional<std::string> ReadWorkRecord(EngineState& state) {
    formats::RecordBytes bytes{};
    const std::uint32_t read =
        common::ReadBlock(state.requestFile, bytes.data(), formats::kRecordSize);
    if (read < formats::kRecordSize) return std::nullopt;  // a trailing part record is no record
    return formats::DecodeRecord(bytes);
}

void EmptyLastWorkRecord(EngineState& state) {
    std::uint32_t position = 0;
    common::CheckIO(state.requestFile.Seek(-static_cast<std::int64_t>(formats::kRecordSize),
                                           dos::SeekFrom::Current, position));
    const formats::RecordBytes empty = formats::EncodeRecord("");
    common::WriteBlock(state.requestFile, empty.data(), formats::kRecordSize);
}

}  // namespace engine
