// Fuzz target: the engine's rebuild reading an old archive. The input is that archive after a
// first byte that chooses the request (RebuildRequest in engine_fixture.h): add, update or
// freshen of the fixture's three files into it, on C: or on the small removable disk, with or
// without delete-after, a comment file and a password, in each method. Every entry the
// rebuild walks, copies over or replaces comes from the input.
#include "fuzz/engine_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::EngineMachine machine;
    if (size == 0) return 0;
    const formats::Request request = fuzz::RebuildRequest(data[0]);
    machine.Start(formats::EncodeRequestFile(request),
                  fuzz::KeyScript({}, fuzz::kEngineKeys, fuzz::kEngineClosing));
    machine.Write(request.archivePath, std::span(data + 1, size - 1));
    machine.Run();
    return 0;
}
