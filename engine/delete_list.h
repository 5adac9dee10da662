// The delete list delfHBX.&&&: the work-list names of the files packed by an operation with
// delete-after, one 80-byte record each, deleted at the end once the new archive is in place.
// A run without a work directory keeps the list in memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_state.h"
#include "platform/dos/dos.h"

namespace engine {

class DeleteList {
public:
    // Creates (or empties) the list at `path`, or in memory when `path` is empty; an error is
    // fatal.
    void Create(const std::string& path);
    bool IsOpen() const { return inMemory_ || file_.IsOpen(); }
    void Append(std::string_view name);
    // Every listed file, until the end of the list or the cancel poll: its name reported as
    // Deleting ("Lösche " in the status box), attributes set to archive only (so read-only
    // files go too), deleted. Then the list itself is deleted.
    void DeleteListedFiles(const EngineState& state);
    // The list closed and deleted, the files left alone.
    void Discard();

private:
    // The name after `next` (counted from 0 in memory; the file reads on from where it is).
    bool NextName(std::size_t& next, std::string& name);

    std::string path_;
    dos::File file_;
    bool inMemory_ = false;
    std::vector<std::string> names_;
};

}  // namespace engine
