#include "engine/self_extracting.h"

#include <optional>
#include <vector>

#include "common/common.h"
#include "engine/delete_list.h"
#include "engine/new_archive.h"
#include "engine/operation_start.h"
#include "engine/pack_file.h"
#include "engine/request.h"
#include "stub/stub_length.h"

namespace engine {
namespace {

// No stub is larger: a file that is, is not a copy of one.
constexpr std::uint32_t kMaxStubSize = 16u << 20;

// Whether the program file holds exactly a copy of the stub. An archive appended to anything
// else (an archive, a makefile) would turn the user's file into a program.
bool IsStubCopy(const std::string& path) {
    dos::File file;
    std::uint32_t size = 0;
    if (dos::Open(path, dos::Access::Read, file) != dos::errNone ||
        file.Size(size) != dos::errNone || size > kMaxStubSize) {
        return false;
    }
    std::vector<std::uint8_t> bytes(size);
    return common::ReadBlock(file, bytes.data(), size) == size && stub::IsBareStub(bytes);
}

// The program as it was before this run: what the run appended cut off again, its date kept.
void PutBack(dos::File& program, std::uint32_t stubEnd, std::uint32_t time) {
    if (!program.IsOpen()) return;
    if (program.Seek(stubEnd) == dos::errNone && program.Truncate() == dos::errNone) {
        program.SetTime(time);
    }
    program.Close();
}

// The archive behind the stub, at the end of the work file: header, comment and one entry per
// work-list file. False after Esc.
bool AppendArchive(EngineState& state, DeleteList& deleteList, const std::string& comment) {
    dos::File& program = state.io.workFile;
    formats::ArchiveHeader header;
    header.fileCount = state.selectedCount;
    header.totalBytes = static_cast<std::int32_t>(state.selectedBytes);
    header.commentLength = static_cast<std::uint16_t>(comment.size());
    const formats::ArchiveHeaderBytes bytes = formats::WriteArchiveHeader(header);
    common::WriteBlock(program, bytes.data(), formats::kArchiveHeaderSize);
    common::WriteBlock(program, comment.data(), header.commentLength);

    state.passwordKey = {};
    const std::vector<std::string> names = WorkListNames(state);
    codec::FilePacker packer = MakeFilePacker(state);
    ArchiveOutput output(program);
    state.userAbort = false;
    PackFiles(state, packer, names, output, [&](std::size_t index, PackOutcome outcome) {
        if (outcome == PackOutcome::Packed && deleteList.IsOpen()) deleteList.Append(names[index]);
        return true;
    });
    return !state.userAbort;
}

}  // namespace

Outcome CompleteSelfExtracting(EngineState& state) {
    common::IoState& io = state.io;
    if (!StartOperation(state, OperationKind::MakeSelfExtracting)) return Outcome::Stopped;
    if (!IsStubCopy(state.archivePath)) {
        state.report->Notice({MessageKind::NotAStubCopy, state.archiveTitle});
        return Outcome::Stopped;
    }
    DeleteList deleteList;
    if (state.deleteAfter) deleteList.Create(state.deleteListPath);

    const std::optional<std::string> comment = TakeCommentFile(state);
    if (!comment) return Outcome::Stopped;

    // The .EXE is written through the work-file handle but is no scratch file: Esc, a full disk
    // or an I/O error cut off what this run appended and leave the stub copy as it was. It is
    // the stub's copy itself, never what a link put in its place points to.
    if (io.archiveFile.IsOpen()) common::CheckIO(io.archiveFile.Close());
    dos::Directory directory;
    common::CheckIO(dos::OpenDirectory(state.archiveDir, directory));
    common::CheckIO(dos::OpenIn(directory, state.archiveName + state.archiveExt,
                                dos::Access::ReadWrite, io.workFile));
    io.workFilePath.clear();
    io.workFileIsScratch = false;
    std::uint32_t end = 0, time = 0;
    common::CheckIO(io.workFile.GetTime(time));
    common::CheckIO(io.workFile.Seek(0, dos::SeekFrom::End, end));
    try {
        if (!AppendArchive(state, deleteList, *comment)) {
            PutBack(io.workFile, end, time);
            if (deleteList.IsOpen()) deleteList.Discard();
            CloseRequestFile(state);
            return Outcome::Abandoned;
        }
    } catch (const common::FatalError&) {
        PutBack(io.workFile, end, time);
        throw;
    }

    state.report->Ended();
    CloseRequestFile(state);
    // A program the user can run, however it was copied (DOS has no execute bit; the host
    // needs one).
    io.workFile.MarkExecutable();
    common::CheckIO(io.workFile.Close());
    if (deleteList.IsOpen()) deleteList.DeleteListedFiles(state);
    return Outcome::Done;
}

}  // namespace engine
