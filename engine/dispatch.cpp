#include "engine/extract.h"
#include "engine/operations.h"
#include "engine/pack.h"
#include "engine/self_extracting.h"
#include "engine/volume_operations.h"

namespace engine {
namespace {

// One line per operation.
constexpr Operation kOperations[] = {
    {"add", 0, Add},
    {"freshen", 0, Freshen},
    {"update", 0, Update},
    {"extract", kFlatExtract | kReadsArchiveOnly, Extract},
    {"MVA", 0, CreateVolumes},
    {"SEA", 0, CompleteSelfExtracting},
    {"extractpath", kReadsArchiveOnly, Extract},
    {"extractmva", kReadsArchiveOnly, ExtractVolumes},
    {"test", kTestMode | kReadsArchiveOnly, Extract},
};

}  // namespace

const Operation* FindOperation(std::string_view word) {
    for (const Operation& operation : kOperations) {
        if (operation.word == word) return &operation;
    }
    return nullptr;
}

}  // namespace engine
