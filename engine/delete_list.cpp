#include "engine/delete_list.h"

#include "common/common.h"
#include "formats/request_file.h"

namespace engine {
namespace {

constexpr std::uint8_t kArchiveOnly = 0x20;

}  // namespace

void DeleteList::Create(const std::string& path) {
    path_ = path;
    common::CheckIO(dos::Create(path_, file_));
}

void DeleteList::Append(std::string_view name) {
    const formats::RecordBytes record = formats::EncodeRecord(name);
    common::WriteBlock(file_, record.data(), formats::kRecordSize);
}

void DeleteList::DeleteListedFiles(const EngineState& state) {
    common::CheckIO(file_.Seek(0));
    formats::RecordBytes record{};
    while (common::ReadBlock(file_, record.data(), formats::kRecordSize) == formats::kRecordSize) {
        if (CancelRequested(state)) break;
        const std::string name = formats::DecodeRecord(record);
        state.report->Status({MessageKind::Deleting, name});
        common::CheckIO(dos::SetAttributes(name, kArchiveOnly));
        common::CheckIO(dos::Erase(name));
    }
    Discard();
}

void DeleteList::Discard() {
    common::CheckIO(file_.Close());
    common::CheckIO(dos::Erase(path_));
}

}  // namespace engine
