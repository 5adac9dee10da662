#include "engine/operations.h"

namespace engine {
namespace {

// One line per operation. Still to come: "add", "freshen", "update" (packing), "MVA" and
// "extractmva" (multi-volume, reads only), "SEA" (self-extracting).
constexpr Operation kOperations[] = {
    {"", 0, nullptr},  // placeholder until the first operation is added
};

}  // namespace

const Operation* FindOperation(std::string_view word) {
    for (const Operation& operation : kOperations) {
        if (operation.run != nullptr && operation.word == word) return &operation;
    }
    return nullptr;
}

}  // namespace engine
