#include "engine/self_extracting.h"

#include <optional>
#include <vector>

#include "common/common.h"
#include "engine/delete_list.h"
#include "engine/new_archive.h"
#include "engine/operation_start.h"
#include "engine/pack_file.h"
#include "engine/request.h"

namespace engine {

Outcome CompleteSelfExtracting(EngineState& state) {
    common::IoState& io = state.io;
    if (!StartOperation(state, OperationKind::MakeSelfExtracting)) return Outcome::Stopped;
    DeleteList deleteList;
    if (state.deleteAfter) deleteList.Create(state.deleteListPath);

    formats::ArchiveHeader header;
    const std::optional<std::string> comment = TakeCommentFile(state);
    if (!comment) return Outcome::Stopped;

    // The .EXE is written through the work-file handle but is no scratch file: a full disk or
    // an I/O error leaves it as far as it was written. It is the stub's copy itself, never
    // what a link put in its place points to, and stays a program the user can run, however
    // it was copied (DOS has no execute bit; the host needs one).
    if (io.archiveFile.IsOpen()) common::CheckIO(io.archiveFile.Close());
    dos::Directory directory;
    common::CheckIO(dos::OpenDirectory(state.archiveDir, directory));
    common::CheckIO(dos::OpenIn(directory, state.archiveName + state.archiveExt,
                                dos::Access::ReadWrite, io.workFile));
    io.workFile.MarkExecutable();
    io.workFilePath.clear();
    io.workFileIsScratch = false;
    std::uint32_t end = 0;
    common::CheckIO(io.workFile.Seek(0, dos::SeekFrom::End, end));
    header.fileCount = state.selectedCount;
    header.totalBytes = static_cast<std::int32_t>(state.selectedBytes);
    header.commentLength = static_cast<std::uint16_t>(comment->size());
    const formats::ArchiveHeaderBytes bytes = formats::WriteArchiveHeader(header);
    common::WriteBlock(io.workFile, bytes.data(), formats::kArchiveHeaderSize);
    common::WriteBlock(io.workFile, comment->data(), header.commentLength);

    state.passwordKey = {};
    const std::vector<std::string> names = WorkListNames(state);
    codec::FilePacker packer = MakeFilePacker(state);
    ArchiveOutput output(io.workFile);
    state.userAbort = false;
    PackFiles(state, packer, names, output, [&](std::size_t index, PackOutcome outcome) {
        if (outcome == PackOutcome::Packed && deleteList.IsOpen()) deleteList.Append(names[index]);
        return true;
    });
    if (state.userAbort) {
        common::CheckIO(io.workFile.Close());
        common::CheckIO(dos::Erase(state.archivePath));  // the stub too: the shell copies it anew
        if (deleteList.IsOpen()) deleteList.Discard();
        CloseRequestFile(state);
        return Outcome::Abandoned;
    }

    state.report->Ended();
    CloseRequestFile(state);
    common::CheckIO(io.workFile.Close());
    if (deleteList.IsOpen()) deleteList.DeleteListedFiles(state);
    return Outcome::Done;
}

}  // namespace engine
