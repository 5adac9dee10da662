// Decoded files that replace existing ones, committed to stable storage while the run goes on.
//
// A replacing file that is complete waits here, still open, while a helper thread waits for
// its commit and the next entry is decoded; then it is committed once more (now at little
// cost, and with the critical-error handler and the error reports of any commit) and renamed
// over its target, the files in the order they came. So a run that replaces many files waits
// for stable storage about once, at its end, instead of once per file, and an old file is
// still only ever replaced by a whole new one. The old file is held open over the rename and
// let go by the helper too: the host frees a file's cached pages when its last reference goes,
// which costs about as much as writing them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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
    // temporary `temporary` in `directory` (shared with the run's other files there) that is to
    // replace `name` there. The files whose commit the helper has waited for go in place; an
    // error there is fatal, as in Commit.
    void Add(dos::File file, std::shared_ptr<const dos::Directory> directory, std::string temporary,
             std::string name, std::uint32_t size);
    // Commits and renames every waiting file in order. An error is fatal (common::FailIO): the
    // file it struck and every one after it stay old, their temporaries removed.
    void Commit();

private:
    // Bounds on what waits (beyond them Add waits for the helper): little work is lost when
    // the run is killed, and the temporaries of one directory stay far within their hundred
    // names.
    static constexpr std::size_t kMaxFiles = 16;
    static constexpr std::uint64_t kMaxBytes = 64u << 20;

    struct Waiting {
        dos::File file;
        std::shared_ptr<const dos::Directory> directory;
        std::string temporary;
        std::string name;
        std::uint32_t size;
    };
    enum class Wait { ForNone, BeyondBounds, ForAll };

    void CommitAhead();  // the helper thread
    // Puts the first waiting files in place: those the helper is through with, and as many
    // more as `wait` says once it is. At the first error the rest are removed; returns it.
    dos::Error PutInPlace(Wait wait);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Waiting>> waiting_;  // in order, the first `ahead_` committed
    std::size_t ahead_ = 0;
    std::vector<dos::File> replaced_;  // old files renamed over, for the helper to close
    std::uint64_t bytes_ = 0;
    bool stopping_ = false;  // the helper ends once it has nothing left
    std::thread helper_;     // from the first Add
};

}  // namespace engine
