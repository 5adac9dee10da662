#include "engine/operations.h"

#include "engine/extract.h"
#include "engine/pack.h"

namespace engine {
namespace {

// One line per operation. Still to come: "MVA" and
// "extractmva" (multi-volume, reads only), "SEA" (self-extracting).
constexpr Operation kOperations[] = {
    {"add", 0, Add},
    {"freshen", 0, Freshen},
    {"update", 0, Update},
    {"extract", kFlatExtract | kReadsArchiveOnly, Extract},
    {"extractpath", kReadsArchiveOnly, Extract},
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
