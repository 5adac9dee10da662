#include "codec/block_pipeline.h"

#include <algorithm>
#include <cstring>

#include "codec/codec.h"

namespace codec {

struct BlockPipeline::Worker {
    MatchFinder finder;
    BlockParse parse;
    // The block the finder coded last: the next one goes on from its state, as in the
    // sequential framing, without making its head table afresh.
    uint64_t lastBlock = kNoBlock;
    static constexpr uint64_t kNoBlock = ~uint64_t{0};
};

struct BlockPipeline::Slot {
    enum class State : uint8_t { Free, Pending, Coding, Coded };
    // The text methods read the chunk aside and fold it into the half; the others read it
    // into the half.
    explicit Slot(bool foldsChunks) : raw(foldsChunks ? kMaxBlockLength : 0) {}
    uint8_t* chunkBytes() { return raw.empty() ? half.data() : raw.data(); }

    std::vector<uint8_t> raw;
    std::vector<uint8_t> half = std::vector<uint8_t>(kHistorySize);  // block half after this block
    std::vector<uint8_t> output = std::vector<uint8_t>(kBlockBufferSize);
    const uint8_t* history = nullptr;  // the block half before: the previous slot's, or zeros
    Chunk chunk;
    std::size_t job = 0;
    uint64_t number = 0;  // in the run
    bool firstOfFile = false;
    uint32_t byteIndex = 0;
    // Single-candidate methods: where the parse of the block before is taken to have
    // ended (its block end, until it is known), and where this block's ended.
    uint32_t previousParsedTo = 0;
    uint32_t parsedTo = 0;
    bool carried = false;  // coded on from the state the block before left in its worker
    State state = State::Free;
};

// Where the blocks go: a file's sink and progress, or a run's delivery.
class BlockPipeline::Writer {
public:
    virtual ~Writer() = default;
    // `before` counts the blocks before this one, its check value this one too.
    virtual bool block(std::size_t job, std::span<const uint8_t> block, uint32_t rawBytes,
                       const PackResult& before) = 0;
    virtual bool end(std::size_t job, const PackResult& result) = 0;
};

// One run of compressFiles: the workers start from no block, and whatever way the run ends,
// none of them still codes one of its blocks when it is over.
class BlockPipeline::Run {
public:
    explicit Run(BlockPipeline& pipeline) : pipeline_(pipeline) {
        std::lock_guard lock(pipeline_.mutex_);
        for (auto& worker : pipeline_.workers_) worker->lastBlock = Worker::kNoBlock;
        if (pipeline_.recoder_) pipeline_.recoder_->lastBlock = Worker::kNoBlock;
    }
    ~Run() {
        std::unique_lock lock(pipeline_.mutex_);
        pipeline_.held_ = true;
        pipeline_.awaited_ = kAllCoded;
        pipeline_.blockCoded_.wait(lock, [&] { return pipeline_.coding_ == 0; });
        for (auto& slot : pipeline_.slots_)
            if (slot) slot->state = Slot::State::Free;
        pipeline_.placed_ = pipeline_.written_ = pipeline_.firstPending_ = 0;
        pipeline_.held_ = false;
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

private:
    BlockPipeline& pipeline_;
};

namespace {

// The block half a chunk placed in [0, blockLength) leaves: the rest is that of the half before.
void keepTail(uint8_t* half, const uint8_t* before, uint32_t blockLength) {
    std::memcpy(half + blockLength, before + blockLength, kHistorySize - blockLength);
}

// Blocks in flight per worker, beyond the run it codes: waiting to be written or for a worker.
// A deep ring keeps the others busy while a slow block, or a worker the system holds back,
// keeps the one to be written next.
constexpr unsigned kSlotsPerThread = 5;
// The single-candidate methods' runs: long enough that making a head table from the window
// is rare, short enough to keep a file's last blocks spread.
constexpr unsigned kSingleCandidateRun = 4;

const uint8_t kNoHistory[kHistorySize] = {};  // a file's first block comes after zeros

}  // namespace

BlockPipeline::BlockPipeline(const MethodParameters& method, unsigned threads)
    : method_(method), threads_(std::max(1u, threads)),
      runBlocks_(method.chains ? 1 : kSingleCandidateRun),
      slots_(std::size_t{threads_} * (runBlocks_ + kSlotsPerThread) + 1) {}

BlockPipeline::~BlockPipeline() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    workReady_.notify_all();
    for (std::thread& thread : running_) thread.join();
}

void BlockPipeline::startWorker() {
    workers_.push_back(std::make_unique<Worker>());
    workers_.back()->finder.resetForFile();
    running_.emplace_back([this, worker = workers_.back().get()] { work(*worker); });
}

void BlockPipeline::code(Worker& worker, Slot& slot) {
    uint8_t* window = worker.finder.window;
    std::memcpy(window, slot.history, kHistorySize);
    std::memcpy(window + kBlockStart, slot.half.data(), kHistorySize);
    slot.carried = !slot.firstOfFile && worker.lastBlock == slot.number - 1;
    const BlockStart start = slot.firstOfFile ? BlockStart{BlockStart::First}
                             : slot.carried
                                 ? BlockStart{BlockStart::Carried}
                                 : BlockStart{BlockStart::FromWindow, slot.previousParsedTo};
    slot.byteIndex =
        codeBlock(worker.finder, worker.parse, method_, slot.chunk, start, slot.output.data());
    slot.parsedTo = worker.finder.parsedTo;
    worker.lastBlock = slot.number;
}

// Takes the first block waiting for a worker, and for the single-candidate methods the
// blocks of the same file right behind it, up to a run.
void BlockPipeline::work(Worker& worker) {
    std::vector<Slot*> taken;
    std::unique_lock lock(mutex_);
    for (;;) {
        taken.clear();
        if (!held_) {
            for (uint64_t n = firstPending_; n < placed_; ++n) {
                Slot& slot = *slots_[n % slots_.size()];
                if (slot.state != Slot::State::Pending) {
                    if (!taken.empty()) break;
                    continue;
                }
                if (!taken.empty() &&
                    (slot.job != taken.front()->job || taken.size() == runBlocks_))
                    break;
                slot.state = Slot::State::Coding;
                taken.push_back(&slot);
                firstPending_ = n + 1;
            }
        }
        if (taken.empty()) {
            if (quit_) return;
            ++waiting_;
            workReady_.wait(lock);
            --waiting_;
            continue;
        }
        coding_ += static_cast<unsigned>(taken.size());
        lock.unlock();
        for (Slot* slot : taken) code(worker, *slot);
        lock.lock();
        bool awaited = false;
        for (Slot* slot : taken) {
            slot->state = Slot::State::Coded;
            awaited = awaited || slot->number == awaited_;
        }
        coding_ -= static_cast<unsigned>(taken.size());
        if (awaited || (coding_ == 0 && awaited_ == kAllCoded)) blockCoded_.notify_one();
    }
}

void BlockPipeline::pack(std::span<const PackJob> jobs, Writer& writer) {
    const Run run(*this);
    const std::size_t ringSize = slots_.size();
    const auto slotOf = [&](uint64_t n) -> Slot& { return *slots_[n % ringSize]; };

    // Reading: the job being read, what it has given, and per job its blocks and how its
    // reading ended.
    struct JobRead {
        uint64_t blocks = 0;
        bool ended = false;
        int error = 0;
    };
    std::vector<JobRead> read(jobs.size());
    std::size_t readJob = 0;
    uint32_t readSoFar = 0;
    bool unannounced = false;  // blocks placed that no worker was told of
    // Places the next chunk in a free slot, or ends the job being read; false when every job
    // has been read.
    const auto readNext = [&] {
        if (readJob == jobs.size()) return false;
        const PackJob& job = jobs[readJob];
        JobRead& reading = read[readJob];
        if (readSoFar < job.sizeLimit) {
            // Slots and workers are made as the blocks in flight need them, so that packing
            // small files does not take the memory of every thread.
            std::unique_ptr<Slot>& owned = slots_[placed_ % ringSize];
            if (!owned) owned = std::make_unique<Slot>(method_.chains);
            Slot& slot = *owned;
            const uint32_t want = std::min(kMaxBlockLength, job.sizeLimit - readSoFar);
            const ReadResult result = readFully(*job.source, {slot.chunkBytes(), want});
            if (result.error == 0 && result.count > 0) {
                const Slot* before = reading.blocks == 0 ? nullptr : &slotOf(placed_ - 1);
                slot.job = readJob;
                slot.number = placed_;
                slot.firstOfFile = before == nullptr;
                slot.history = before ? before->half.data() : kNoHistory;
                slot.chunk = placeChunk(method_, slot.chunkBytes(), result.count, slot.half.data());
                keepTail(slot.half.data(), slot.history, slot.chunk.blockLength);
                slot.previousParsedTo = before ? kBlockStart + before->chunk.blockLength : 0;
                readSoFar += result.count;
                ++reading.blocks;
                std::lock_guard lock(mutex_);
                slot.state = Slot::State::Pending;
                ++placed_;
                if (workers_.size() < threads_ && placed_ - firstPending_ > waiting_) startWorker();
                // Workers hear of a whole run at a time, or of what there is when the ring
                // is full or the files are read.
                if (placed_ - firstPending_ >= runBlocks_) {
                    workReady_.notify_all();
                } else {
                    unannounced = true;
                }
                return true;
            }
            reading.error = result.error;
        }
        reading.ended = true;
        ++readJob;
        readSoFar = 0;
        return true;
    };

    // A folded chunk that is stored leaves its raw bytes in the block half: the windows of
    // the file's blocks behind it are made again and those blocks coded again.
    const auto redoBehind = [&](Slot& stored) {
        std::unique_lock lock(mutex_);
        held_ = true;
        awaited_ = kAllCoded;
        blockCoded_.wait(lock, [&] { return coding_ == 0; });
        std::memcpy(stored.half.data(), stored.raw.data(), stored.chunk.rawCount);
        keepTail(stored.half.data(), stored.history, stored.chunk.rawCount);
        for (uint64_t n = stored.number + 1; n < placed_ && slotOf(n).job == stored.job; ++n) {
            Slot& slot = slotOf(n);
            placeChunk(method_, slot.raw.data(), slot.chunk.rawCount, slot.half.data());
            keepTail(slot.half.data(), slot.history, slot.chunk.blockLength);
            slot.state = Slot::State::Pending;
        }
        firstPending_ = std::min(firstPending_, stored.number + 1);
        held_ = false;
        lock.unlock();
        workReady_.notify_all();
    };

    std::size_t writeJob = 0;
    uint64_t writtenOfJob = 0;
    PackResult result;
    result.fixedCodes = method_.fixedCode;
    CheckValue checkValue;
    bool previousRecoded = false;
    while (writeJob < jobs.size()) {
        // The slot of the block written last stays: the next block's window starts with it.
        while (placed_ - written_ + 1 < ringSize && readNext()) {}
        if (unannounced) {
            unannounced = false;
            std::lock_guard lock(mutex_);
            workReady_.notify_all();
        }
        if (writtenOfJob == read[writeJob].blocks) {
            if (!read[writeJob].ended) continue;
            if (read[writeJob].error != 0) {
                result.status = PackStatus::ReadFailed;
                result.error = read[writeJob].error;
            }
            if (!writer.end(writeJob, result)) return;
            ++writeJob;
            writtenOfJob = 0;
            result = PackResult{};
            result.fixedCodes = method_.fixedCode;
            checkValue.clear();
            previousRecoded = false;
            continue;
        }

        Slot& slot = slotOf(written_);
        {
            std::unique_lock lock(mutex_);
            awaited_ = written_;
            blockCoded_.wait(lock, [&] { return slot.state == Slot::State::Coded; });
        }
        // SuperFast may stop a block short (it is then stored): a head table made afresh for
        // the block after it was made for a parse that reached the end, and one carried on
        // from a block coded again is stale too; such blocks are coded again, in order.
        if (method_.fixedCode && !slot.firstOfFile) {
            const uint32_t parsedTo = slotOf(written_ - 1).parsedTo;
            const bool stale = slot.carried ? previousRecoded : slot.previousParsedTo != parsedTo;
            previousRecoded = stale;
            if (stale) {
                if (!recoder_) recoder_ = std::make_unique<Worker>();
                slot.previousParsedTo = parsedTo;
                code(*recoder_, slot);
            }
        }
        const uint32_t blockSize =
            finishBlock(slot.output.data(), slot.byteIndex, slot.chunk, slot.chunkBytes());
        if (!keepsCoded(slot.byteIndex, slot.chunk) && slot.chunk.crOnly) redoBehind(slot);

        checkValue.fold({slot.chunkBytes(), slot.chunk.rawCount});
        result.checkValue = checkValue.value();
        if (!writer.block(writeJob, {slot.output.data(), blockSize}, slot.chunk.rawCount, result))
            return;
        result.fileSize += slot.chunk.rawCount;
        result.packedBytes += blockSize;
        ++writtenOfJob;
        ++written_;
    }
}

namespace {

// compressFile's writer: the sink, the progress and the abort poll, and the result.
class SinkWriter : public BlockPipeline::Writer {
public:
    SinkWriter(BlockSink& sink, PackProgress& progress) : sink_(sink), progress_(progress) {}
    bool block(std::size_t, std::span<const uint8_t> block, uint32_t rawBytes,
               const PackResult& before) override {
        result_ = before;
        if (const int error = sink_.writeBlock(block)) {
            result_.status = PackStatus::WriteFailed;
            result_.error = error;
            return false;
        }
        result_.fileSize += rawBytes;
        result_.packedBytes += static_cast<uint32_t>(block.size());
        progress_.blockDone(rawBytes, static_cast<uint32_t>(block.size()));
        if (!progress_.abortRequested()) return true;
        result_.status = PackStatus::Aborted;
        return false;
    }
    bool end(std::size_t, const PackResult& result) override {
        result_ = result;
        return true;
    }
    const PackResult& result() const { return result_; }

private:
    BlockSink& sink_;
    PackProgress& progress_;
    PackResult result_;
};

class DeliveryWriter : public BlockPipeline::Writer {
public:
    explicit DeliveryWriter(EntryDelivery& delivery) : delivery_(delivery) {}
    bool block(std::size_t job, std::span<const uint8_t> block, uint32_t rawBytes,
               const PackResult&) override {
        return delivery_.deliverBlock(job, block, rawBytes);
    }
    bool end(std::size_t job, const PackResult& result) override {
        return delivery_.deliverEnd(job, result);
    }

private:
    EntryDelivery& delivery_;
};

}  // namespace

PackResult BlockPipeline::compressFile(PackSource& source, uint32_t sizeLimit, BlockSink& sink,
                                       PackProgress& progress) {
    SinkWriter writer(sink, progress);
    const PackJob job{&source, sizeLimit};
    pack({&job, 1}, writer);
    PackResult result = writer.result();
    result.fixedCodes = method_.fixedCode;
    return result;
}

void BlockPipeline::compressFiles(std::span<const PackJob> jobs, EntryDelivery& delivery) {
    DeliveryWriter writer(delivery);
    pack(jobs, writer);
}

}  // namespace codec
