#include "engine/operation_start.h"

#include "codec/codec.h"
#include "common/common.h"

namespace engine {

codec::Direction CodecDirection(std::string_view requestWord) {
    const std::string_view prefix = requestWord.substr(0, 4);
    return prefix == "test" || prefix == "extr" ? codec::Direction::Unpack : codec::Direction::Pack;
}

bool StartOperation(EngineState& state, OperationKind kind) {
    const auto method = static_cast<codec::CompressionMethod>(state.method);
    if (codec::codecSetUp(state.codecBuffers, CodecDirection(state.operation), method) !=
        codec::CodecOk) {
        state.report->Notice({MessageKind::NoMemory, {}});
        state.io.archiveFile.Close();
        return false;
    }
    state.report->Started({kind, state.archiveTitle, method, CountersOf(state)});
    return true;
}

}  // namespace engine
