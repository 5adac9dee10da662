/*
 * Collects file names and later deletes those files, keeping the names in a file of fixed-size
 * records or in a vector, as Create decides from the path. Create comes before Append.
 * DeleteListedFiles reads the names back through NextName in the order they were appended and ends
 * in Discard.
 */
#include "engine/delete_list.h"

#include "common/common.h"
#include "formats/request_file.h"

namespace engine {
namespace {

constexpr std::uint8_t kArchiveOnly = 0x20;

}  // namespace

void DeleteList::Create(const std::string& path) {
    path_ = path;
    inMemory_ = path.empty();
    names_.clear();
    if (!inMemory_) common::CheckIO(common::CreateLocked(path_, file_));
}

void DeleteList::Append(std::string_view name) {
    if (inMemory_) {
        names_.emplace_back(name);
        return;
    }
    const formats::RecordBytes record = formats::EncodeRecord(name);
    common::WriteBlock(file_, record.data(), formats::kRecordSize);
}

bool DeleteList::NextName(std::size_t& next, std::string& name) {
    if (inMemory_) {
        if (next >= names_.size()) return false;
        name = names_[next++];
        return true;
    }
    formats::RecordBytes record{};
    // A short read ends the list, so an incomplete last record is never taken for a name.
    if (common::ReadBlock(file_, record.data(), formats::kRecordSize) != formats::kRecordSize)
        return false;
    name = formats::DecodeRecord(record);
    return true;
}

void DeleteList::DeleteListedFiles(const EngineState& state) {
    // Appending leaves the file position at the end; without the rewind NextName would find no
    // record.
    if (!inMemory_) common::CheckIO(file_.Seek(0));
    std::size_t next = 0;
    std::string name;
    while (NextName(next, name)) {
        if (CancelRequested(state)) break;
        state.report->Status({MessageKind::Deleting, name});
        common::CheckIO(dos::SetAttributes(name, kArchiveOnly));
        common::CheckIO(dos::Erase(name));
    }
    Discard();
}

void DeleteList::Discard() {
    if (inMemory_) {
        // IsOpen answers false again from here on.
        inMemory_ = false;
        names_.clear();
        return;
    }
    common::CheckIO(file_.Close());
    common::CheckIO(dos::Erase(path_));
}

}  // namespace engine
