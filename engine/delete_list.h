// The delete list delfHBX.&&&: the work-list names of the files packed by an operation with
// delete-after, one 80-byte record each, deleted at the end once the new archive is in place.
#pragma once

#include <string>
#include <string_view>

#include "engine/engine_state.h"
#include "platform/dos/dos.h"

namespace engine {

class DeleteList {
public:
    // Creates (or empties) the list at `path`; an error is fatal.
    void Create(const std::string& path);
    bool IsOpen() const { return file_.IsOpen(); }
    void Append(std::string_view name);
    // Every listed file, until the end of the list or the cancel poll: its name reported as
    // Deleting ("Lösche " in the status box), attributes set to archive only (so read-only
    // files go too), deleted. Then the list itself is deleted.
    void DeleteListedFiles(const EngineState& state);
    // The list closed and deleted, the files left alone.
    void Discard();

private:
    std::string path_;
    dos::File file_;
};

}  // namespace engine
