#include "engine/operation_start.h"

#include "codec/codec.h"
#include "common/common.h"

namespace engine {

codec::Direction CodecDirection(std::string_view requestWord) {
    const std::string_view prefix = requestWord.substr(0, 4);
    return prefix == "test" || prefix == "extr" ? codec::Direction::Unpack : codec::Direction::Pack;
}

bool StartOperation(EngineState& state, const OperationTitle& title) {
    if (codec::codecSetUp(state.codecBuffers, CodecDirection(state.operation),
                          static_cast<codec::CompressionMethod>(state.method)) != codec::CodecOk) {
        common::MessageBoxWait(common::Cp437("Nicht genügend Speicher "));
        state.io.archiveFile.Close();
        return false;
    }
    SetUpScreen(state);
    ShowTitle(state, title);
    return true;
}

}  // namespace engine
