/*
 * Maps a request word to the table row that holds its flags, handler and kind. Extraction with or
 * without stored paths and testing share the handler Extract, which tells them apart by the
 * state's flatExtract and testMode.
 */
#include "engine/extract.h"
#include "engine/operations.h"
#include "engine/pack.h"
#include "engine/self_extracting.h"
#include "engine/volume_operations.h"

namespace engine {
namespace {

// One line per operation.
constexpr Operation kOperations[] = {
    {"add", kEmptyIsNew, Add, OperationKind::Add},
    {"freshen", 0, Freshen, OperationKind::Freshen},
    {"update", kEmptyIsNew, Update, OperationKind::Update},
    {"extract", kFlatExtract | kReadsArchiveOnly, Extract, OperationKind::Extract},
    {"MVA", 0, CreateVolumes, OperationKind::MakeVolumes},
    {"SEA", 0, CompleteSelfExtracting, OperationKind::MakeSelfExtracting},
    {"extractpath", kReadsArchiveOnly, Extract, OperationKind::ExtractWithPaths},
    {"extractmva", kReadsArchiveOnly, ExtractVolumes, OperationKind::ExtractVolumes},
    {"test", kTestMode | kReadsArchiveOnly, Extract, OperationKind::Test},
};

}  // namespace

// The match is exact, case included; the pointer leads into the static table, so it stays valid,
// and is null for an unknown word.
const Operation* FindOperation(std::string_view word) {
    for (const Operation& operation : kOperations) {
        if (operation.word == word) return &operation;
    }
    return nullptr;
}

}  // namespace engine
