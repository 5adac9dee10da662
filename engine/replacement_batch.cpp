/*
 * The caller's thread and one helper share a queue under mutex_. The caller appends files and
 * renames them from the front, while the helper commits them ahead of it and closes the replaced
 * ones. ahead_ counts the files at the front that the helper is through with, and the caller takes
 * one only when it is above zero. File operations run with the mutex released.
 */
#include "engine/replacement_batch.h"

#include <utility>

#include "common/io_errors.h"

namespace engine {

ReplacementBatch::~ReplacementBatch() {
    PutInPlace(Wait::ForAll);
    if (!helper_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    helper_.join();
}

void ReplacementBatch::Add(dos::File file, std::shared_ptr<const dos::Directory> directory,
                           std::string temporary, std::string name, std::uint32_t size) {
    // Writeback of the file's last part starts now, not when the helper gets to it.
    file.StartCommit();
    if (!helper_.joinable()) {
        helper_ = std::thread([this] { CommitAhead(); });
    }
    {
        const std::lock_guard lock(mutex_);
        waiting_.push_back(std::make_unique<Waiting>(Waiting{
            std::move(file), std::move(directory), std::move(temporary), std::move(name), size}));
        bytes_ += size;
    }
    changed_.notify_all();
    common::CheckIO(PutInPlace(Wait::BeyondBounds));
}

void ReplacementBatch::Commit() { common::CheckIO(PutInPlace(Wait::ForAll)); }

void ReplacementBatch::CommitAhead() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(
            lock, [this] { return stopping_ || ahead_ < waiting_.size() || !replaced_.empty(); });
        if (!replaced_.empty()) {
            std::vector<dos::File> replaced = std::exchange(replaced_, {});
            lock.unlock();
            replaced.clear();
            lock.lock();
        } else if (ahead_ < waiting_.size()) {
            Waiting& next = *waiting_[ahead_];
            lock.unlock();
            next.file.CommitAhead();
            lock.lock();
            // The caller may have popped files meanwhile, but each pop lowers ahead_ too: a file
            // at index 2 is at index 1 after one pop, with ahead_ then 1.
            ++ahead_;
            changed_.notify_all();
        } else {
            // Reached only with stopping_ set and both lists empty, so the last replaced files are
            // closed before the join returns.
            return;
        }
    }
}

dos::Error ReplacementBatch::PutInPlace(Wait wait) {
    dos::Error error = dos::errNone;
    for (;;) {
        std::unique_ptr<Waiting> next;
        {
            std::unique_lock lock(mutex_);
            const auto waitsForFirst = [&] {
                // After an error the remaining files are waited for too, as the helper may still
                // be using them.
                return wait == Wait::ForAll || error != dos::errNone ||
                       (wait == Wait::BeyondBounds &&
                        (waiting_.size() > kMaxFiles || bytes_ > kMaxBytes));
            };
            // With 17 small files waiting and none committed, Add waits for one; with 16 it leaves
            // at once.
            if (waiting_.empty() || (ahead_ == 0 && !waitsForFirst())) break;
            changed_.wait(lock, [this] { return ahead_ > 0; });
            next = std::move(waiting_.front());
            waiting_.pop_front();
            --ahead_;
            bytes_ -= next->size;
        }
        if (error == dos::errNone) error = next->file.Commit();
        if (error == dos::errNone) error = next->file.Close();
        if (error == dos::errNone) {
            dos::File old;
            dos::OpenIn(*next->directory, next->name, dos::Access::Read, old);
            error = dos::RenameIn(*next->directory, next->temporary, next->name);
            if (error == dos::errNone) {
                if (old.IsOpen()) {
                    const std::lock_guard lock(mutex_);
                    replaced_.push_back(std::move(old));
                }
                changed_.notify_all();
                continue;
            }
        }
        // The error stays set, so every later file skips commit and rename and ends here.
        next->file.Close();
        dos::EraseIn(*next->directory, next->temporary);
    }
    return error;
}

}  // namespace engine
