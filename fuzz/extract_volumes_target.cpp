// Fuzz target: the multi-volume reader. The input is a set of volumes on the disks of the
// removable drive A: (volume_input.h: continuation flags, lengths and all, two disks with
// volumes of the same name where it says so) and the keys that answer the disk prompts;
// "extractmva" of A:\DATEN.HBX into C:\OUT runs over it through RunRequest.
#include "fuzz/engine_fixture.h"
#include "fuzz/volume_input.h"

namespace {

std::vector<std::uint8_t> Request(bool password) {
    formats::Request request;
    request.word = "extractmva";
    request.archivePath = "A:\\DATEN.HBX";
    request.targetDir = "C:\\OUT";
    if (password) request.password = fuzz::kVolumePassword;
    return formats::EncodeRequestFile(request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::EngineMachine machine;
    const fuzz::VolumeSet set = fuzz::ParseVolumeInput(std::span(data, size));
    if (set.disks.empty()) return 0;
    machine.StartEmpty(Request(set.password),
                       fuzz::KeyScript(set.keys, fuzz::kVolumeKeys, fuzz::kVolumeClosing));
    for (std::size_t disk = 0; disk < set.disks.size(); ++disk) {
        machine.WriteOnDisk(static_cast<int>(disk + 1), fuzz::VolumeName(set.disks[disk].volume),
                            set.disks[disk].bytes);
    }
    machine.Run();
    return 0;
}
