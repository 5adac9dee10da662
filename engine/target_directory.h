// The target directory of an extraction, looked at before the first entry.
#pragma once

#include <memory>
#include <string>

#include "engine/engine_state.h"
#include "platform/dos/dos.h"

namespace engine {

// A target directory that is not there is the fatal "Pfad nicht gefunden", whatever the length
// of its path: measured against the DOS path limit first, its entries would each be refused
// instead. Nothing to look at in a test or for the current directory.
void RequireTargetDirectory(const EngineState& state);

// The directories one extract writes into, each opened once while it is in use: the target, and
// the one below it of the last stored path, so that the entries of one directory share its
// handle (and the replacing files that wait for their commit share it too). A directory below
// the target is entered as MakeDirs enters it, from the one above without following a link; the
// handle kept stays on the directory that was checked.
class TargetDirectories {
public:
    // The directory of `storedPath` (ending in "\"; empty for the target itself) below
    // `target`, made where missing; the DOS error of OpenDirectory or MakeDirs otherwise.
    dos::Error Open(const std::string& target, const std::string& storedPath,
                    std::shared_ptr<const dos::Directory>& directory);

private:
    std::shared_ptr<const dos::Directory> target_;
    std::string lastPath_;
    std::shared_ptr<const dos::Directory> last_;
};

}  // namespace engine
