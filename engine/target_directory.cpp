/*
 * Checks an extraction's target before the first entry and hands out shared handles to the
 * directories written into. Open enters the target once and reuses that handle whatever `target` a
 * later call passes, so one object serves one extraction.
 */
#include "engine/target_directory.h"

#include "common/io_errors.h"
#include "engine/extract.h"
#include "platform/dos/dos.h"

namespace engine {

void RequireTargetDirectory(const EngineState& state) {
    if (state.testMode || state.targetDir.empty()) return;
    std::string directory = state.targetDir;
    if (directory.back() != '\\') directory += '\\';
    dos::SearchRec found;
    // Looking up "." asks for the directory itself, so an empty one passes too; other errors are
    // left to later calls.
    if (dos::FindFirst(directory + ".", dos::faDirectory, found) == dos::errPathNotFound) {
        common::FailIO(dos::errPathNotFound);
    }
}

dos::Error TargetDirectories::Open(const std::string& target, const std::string& storedPath,
                                   std::shared_ptr<const dos::Directory>& directory) {
    if (!target_) {
        dos::Directory opened;
        if (const dos::Error error = dos::OpenDirectory(target, opened)) return error;
        target_ = std::make_shared<const dos::Directory>(std::move(opened));
    }
    if (storedPath.empty()) {
        directory = target_;
        return dos::errNone;
    }
    if (!last_ || storedPath != lastPath_) {
        // Dropped first, so that a failed MakeDirs leaves no old handle to pass for the new path.
        last_.reset();
        dos::Directory below;
        if (const dos::Error error = MakeDirs(*target_, storedPath, below)) return error;
        last_ = below.IsOpen() ? std::make_shared<const dos::Directory>(std::move(below)) : target_;
        lastPath_ = storedPath;
    }
    directory = last_;
    return dos::errNone;
}

}  // namespace engine
