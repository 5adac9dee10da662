#include "engine/target_directory.h"

#include "common/io_errors.h"
#include "platform/dos/dos.h"

namespace engine {

void RequireTargetDirectory(const EngineState& state) {
    if (state.testMode || state.targetDir.empty()) return;
    std::string directory = state.targetDir;
    if (directory.back() != '\\') directory += '\\';
    dos::SearchRec found;
    if (dos::FindFirst(directory + ".", dos::faDirectory, found) == dos::errPathNotFound) {
        common::FailIO(dos::errPathNotFound);
    }
}

}  // namespace engine
