/*
 * Takes the request apart record by record: the position in the file alone says what a record
 * means, so the order of the reads is the format. The text goes into the EngineState, with the
 * archive's name parts and the password key derived on the way. The file stays open afterwards, so
 * that EmptyWorkRecord can blank single work-list records in place until CloseRequestFile ends
 * that.
 */
#include "engine/request.h"

#include <cstring>

#include "common/io_errors.h"
#include "common/secrets.h"
#include "formats/archive_format.h"
#include "formats/request_file.h"

namespace engine {
namespace {

// Room for a DOS name of 8 characters, the dot and 3 characters of extension.
constexpr std::size_t kTitleLimit = 12;

// A short read is fatal here; the work-list loop in ReadRequest reads by itself because there it
// just ends the list.
std::string ReadRecord(dos::File& file) {
    formats::RecordBytes bytes{};
    if (common::ReadBlock(file, bytes.data(), formats::kRecordSize) != formats::kRecordSize) {
        common::FailIO(kReadPastEnd);
    }
    return formats::DecodeRecord(bytes);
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
    std::string password = ReadRecord(file);
    state.password = password.substr(0, formats::kPasswordLimit);
    // substr made a copy, so the full record text has to be overwritten separately.
    common::Wipe(password);
    if (!state.password.empty()) state.passwordKey = codec::foldPassword(state.password);
    state.commentFile = ReadRecord(file);
    // The result is dropped, but the read must stay: it moves the file on to the first work-list
    // record.
    ReadRecord(file);  // record 7, the shell's file mask
    SetArchiveNames(state);
    state.workList.clear();
    formats::RecordBytes bytes{};
    while (common::ReadBlock(file, bytes.data(), formats::kRecordSize) == formats::kRecordSize) {
        state.workList.push_back(formats::DecodeRecord(bytes));
    }
}

void SetArchiveNames(EngineState& state) {
    const formats::PathParts parts = formats::SplitPath(state.archivePath);
    state.archiveDir = parts.directory;
    state.archiveName = parts.name;
    state.archiveExt = parts.extension;
    // 'A' is 65 and gives drive 1, 'C' gives 3; 0 stands for an empty path.
    state.archiveDrive =
        state.archivePath.empty() ? 0 : static_cast<std::uint8_t>(state.archivePath[0] - 64);
    state.archiveTitle = (parts.name + parts.extension).substr(0, kTitleLimit);
    // "ABCDEFGHIJK.TXT" is cut to "ABCDEFGHIJK.", whose dot then goes too.
    if (!state.archiveTitle.empty() && state.archiveTitle.back() == '.') {
        state.archiveTitle.pop_back();
    }
}

void EmptyWorkRecord(EngineState& state, std::size_t index) {
    // The slot is emptied, not erased, so later indexes still match their records in the file.
    state.workList[index].clear();
    if (!state.requestFile.IsOpen()) return;
    common::CheckIO(
        state.requestFile.Seek((formats::kWorkListRecord + index) * formats::kRecordSize));
    const formats::RecordBytes empty = formats::EncodeRecord("");
    common::WriteBlock(state.requestFile, empty.data(), formats::kRecordSize);
}

void CloseRequestFile(EngineState& state) {
    if (state.requestFile.IsOpen()) common::CheckIO(state.requestFile.Close());
}

// explicit_bzero is used because a plain memset of a value not read again may be optimised away.
void ForgetPassword(EngineState& state) {
    common::Wipe(state.password);
    ::explicit_bzero(&state.passwordKey, sizeof state.passwordKey);
}

}  // namespace engine
