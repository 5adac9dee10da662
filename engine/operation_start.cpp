#include "engine/operation_start.h"

#include "codec/codec.h"
#include "common/common.h"

namespace engine {

bool StartOperation(EngineState& state, const OperationTitle& title) {
    if (codec::codecSetUp(state.codecBuffers, state.operation,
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
