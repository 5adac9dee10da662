#include "engine/replacement_batch.h"

#include <utility>

#include "common/io_errors.h"

namespace engine {

ReplacementBatch::~ReplacementBatch() { PutInPlace(); }

void ReplacementBatch::Add(dos::File file, dos::Directory directory, std::string temporary,
                           std::string name, std::uint32_t size) {
    waiting_.push_back(
        {std::move(file), std::move(directory), std::move(temporary), std::move(name)});
    bytes_ += size;
    if (waiting_.size() >= kMaxFiles || bytes_ >= kMaxBytes) Commit();
}

void ReplacementBatch::Commit() { common::CheckIO(PutInPlace()); }

dos::Error ReplacementBatch::PutInPlace() {
    // Writeback of every file first: the blocks of all of them then go to the journal in the
    // transaction that the first commit waits for.
    for (Waiting& waiting : waiting_) waiting.file.StartCommit();
    dos::Error error = dos::errNone;
    for (Waiting& waiting : waiting_) {
        if (error == dos::errNone) error = waiting.file.Commit();
        if (error == dos::errNone) error = waiting.file.Close();
        if (error == dos::errNone) {
            error = dos::RenameIn(waiting.directory, waiting.temporary, waiting.name);
            if (error == dos::errNone) continue;
        }
        waiting.file.Close();
        dos::EraseIn(waiting.directory, waiting.temporary);
    }
    waiting_.clear();
    bytes_ = 0;
    return error;
}

}  // namespace engine
