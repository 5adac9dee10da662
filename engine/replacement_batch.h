// Decoded files that replace existing ones, committed to stable storage together.
//
// A replacing file that is complete waits here, still open, until the batch is full, the run
// ends or asks the user something; then writeback is started for every waiting file, and each
// is committed and renamed over its target in the order they came. The first commit waits
// for the file system's journal once for the whole batch and the later ones find their data
// already there, so a run that replaces many files waits about once per batch instead of once
// per file, and an old file is still only ever replaced by a whole new one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace engine {

class ReplacementBatch {
public:
    ReplacementBatch() = default;
    // At a fatal end elsewhere the waiting files are put in place as Commit does, its errors
    // no longer reported: each target is old or new, and no temporary stays.
    ~ReplacementBatch();
    ReplacementBatch(const ReplacementBatch&) = delete;
    ReplacementBatch& operator=(const ReplacementBatch&) = delete;

    // Takes `file` (complete, of `size` bytes; its time, mode and attributes set), the
    // temporary `temporary` in `directory` that is to replace `name` there. A full batch is
    // committed at once.
    void Add(dos::File file, dos::Directory directory, std::string temporary, std::string name,
             std::uint32_t size);
    // Commits and renames every waiting file in order. An error is fatal (common::FailIO): the
    // file it struck and every one after it stay old, their temporaries removed.
    void Commit();

private:
    // Bounds on what waits: little work is lost when the run is killed, and the temporaries
    // of one directory stay far within their hundred names.
    static constexpr std::size_t kMaxFiles = 16;
    static constexpr std::uint64_t kMaxBytes = 64u << 20;

    struct Waiting {
        dos::File file;
        dos::Directory directory;
        std::string temporary;
        std::string name;
    };
    // Puts every waiting file in place; at the first error the rest are removed. Returns it.
    dos::Error PutInPlace();

    std::vector<Waiting> waiting_;
    std::uint64_t bytes_ = 0;
};

}  // namespace engine
