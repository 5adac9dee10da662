// Fuzz target: the request file rqstfHBX.&&& as the engine reads it (records 0 to 7, the
// numbers and options, the work list of names or offsets, any request word), carried out by
// engine::RunRequest on the machine of engine_fixture.h. The input is the request file; the
// bytes of its trailing part record, which the engine passes over, are the keys of the run.
#include "formats/request_file.h"
#include "fuzz/engine_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::EngineMachine machine;
    const std::span<const std::uint8_t> input(data, size);
    machine.Start(input, fuzz::KeyScript(input.last(size % formats::kRecordSize), fuzz::kEngineKeys,
                                         fuzz::kEngineClosing));
    machine.Run();
    return 0;
}
