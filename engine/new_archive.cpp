#include "engine/new_archive.h"

#include <algorithm>

#include "common/common.h"
#include "engine/request.h"
#include "formats/archive_format.h"

namespace engine {
namespace {

constexpr std::uint8_t kCommentFindAttr = 0x20;

}  // namespace

std::optional<std::string> TakeCommentFile(const EngineState& state) {
    std::string comment;
    if (state.commentFile.empty()) return comment;
    dos::SearchRec found;
    if (dos::FindFirst(state.commentFile, kCommentFindAttr, found) != dos::errNone) {
        state.report->Notice({MessageKind::CommentFileMissing, state.commentFile});
        return std::nullopt;
    }
    dos::File file;
    common::CheckIO(dos::Open(state.commentFile, dos::Access::Read, file));
    std::uint32_t size = 0;
    common::CheckIO(file.Size(size));
    comment.assign(std::min<std::size_t>(size, formats::kMaxWrittenComment), '\0');
    comment.resize(
        common::ReadBlock(file, comment.data(), static_cast<std::uint32_t>(comment.size())));
    common::CheckIO(file.Close());
    return comment;
}

std::vector<std::string> WorkListNames(const EngineState& state) {
    std::vector<std::string> names;
    for (const std::string& record : state.workList) {
        if (!record.empty()) names.push_back(record);
    }
    return names;
}

void RemoveWorkLeftOvers(const EngineState& state) {
    for (const std::string* path : {&state.tempArchivePath, &state.deleteListPath}) {
        if (!path->empty()) common::CheckIO(common::RemoveLeftOver(*path));
    }
}

bool PutNewArchiveInPlace(EngineState& state) {
    common::IoState& io = state.io;
    if (state.renameTempIntoPlace) {
        if (io.archiveFile.IsOpen()) common::CheckIO(io.archiveFile.Close());
        dos::File temporary;
        common::CheckIO(dos::Open(io.workFilePath, dos::Access::Read, temporary));
        common::CheckIO(temporary.TakeModeOf(io.archivePath));
        common::CheckIO(temporary.Commit());
        common::CheckIO(temporary.Close());
        common::CheckIO(dos::Rename(io.workFilePath, io.archivePath));
        io.workFilePath.clear();
        return true;
    }
    const auto copying = [&state] { state.report->Status({MessageKind::CopyingBack, {}}); };
    if (common::CopyTempBack(io, copying)) return true;
    state.report->Notice(
        {MessageKind::NoRoomForCopy, io.workDir, static_cast<char>(io.archiveDrive + 64)});
    return false;
}

}  // namespace engine
