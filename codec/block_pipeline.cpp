#include "codec/block_pipeline.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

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
    std::vector<uint8_t> raw = std::vector<uint8_t>(kMaxBlockLength);
    std::vector<uint8_t> half = std::vector<uint8_t>(kHistorySize);  // block half after this block
    std::vector<uint8_t> output = std::vector<uint8_t>(kBlockBufferSize);
    Chunk chunk;
    uint32_t byteIndex = 0;
    // Single-candidate methods: where the parse of the block before is taken to have
    // ended (its block end, until it is known), and where this block's ended.
    uint32_t previousParsedTo = 0;
    uint32_t parsedTo = 0;
    bool carried = false;  // coded on from the state the block before left in its worker
};

namespace {

constexpr unsigned kSlotsPerThread = 3;

// Gives the cores lent for a batch back when it ends, however it ends.
class Loan {
public:
    Loan(ThreadBudget* budget, unsigned cores) : budget_(budget), cores_(cores) {}
    ~Loan() {
        if (budget_) budget_->give(cores_);
    }
    Loan(const Loan&) = delete;
    Loan& operator=(const Loan&) = delete;

private:
    ThreadBudget* budget_;
    unsigned cores_;
};

}  // namespace

unsigned ThreadBudget::borrow(unsigned wanted) {
    unsigned available = free_.load();
    unsigned taken;
    do {
        taken = std::min(available, wanted);
    } while (taken != 0 && !free_.compare_exchange_weak(available, available - taken));
    return taken;
}

void ThreadBudget::give(unsigned cores) { free_ += cores; }

BlockPipeline::BlockPipeline(const MethodParameters& method, unsigned threads, ThreadBudget* budget)
    : method_(method), threads_(std::max(1u, threads)), budget_(budget), carried_(kHistorySize) {}

// As many threads as the blocks left can keep busy (kSlotsPerThread each), and a lent
// budget holds; workers and slots are made for them, the lent ones given up again after
// the batch (releaseThreads), so that a pipeline that borrowed once does not keep their
// memory.
unsigned BlockPipeline::takeThreads(uint32_t bytesLeft) {
    const uint64_t blocks = (uint64_t{bytesLeft} + kMaxBlockLength - 1) / kMaxBlockLength;
    const unsigned useful = static_cast<unsigned>(
        std::min<uint64_t>(threads_, (blocks + kSlotsPerThread - 1) / kSlotsPerThread));
    const unsigned wanted = std::max(1u, useful) - 1;
    const unsigned threads = 1 + (budget_ ? budget_->borrow(wanted) : wanted);
    while (workers_.size() < threads) workers_.push_back(std::make_unique<Worker>());
    while (slots_.size() < threads * kSlotsPerThread) slots_.push_back(std::make_unique<Slot>());
    return threads;
}

void BlockPipeline::releaseThreads() {
    if (!budget_) return;
    workers_.resize(1);  // the first goes on from the last block it coded
    slots_.resize(std::min<std::size_t>(slots_.size(), kSlotsPerThread));
}

BlockPipeline::~BlockPipeline() = default;

const uint8_t* BlockPipeline::historyOf(std::size_t slot) const {
    return slot == 0 ? carried_.data() : slots_[slot - 1]->half.data();
}

// Codes slots [first, count) on the workers; slot i is block firstBlockNumber + i.
void BlockPipeline::codeSlots(std::size_t first, std::size_t count, uint64_t firstBlockNumber,
                              unsigned threads) {
    std::atomic<std::size_t> next{first};
    auto work = [&](Worker& worker) {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            Slot& slot = *slots_[i];
            uint8_t* window = worker.finder.window;
            std::memcpy(window, historyOf(i), kHistorySize);
            std::memcpy(window + kBlockStart, slot.half.data(), kHistorySize);
            const uint64_t block = firstBlockNumber + i;
            slot.carried = block != 0 && worker.lastBlock == block - 1;
            const BlockStart start =
                block == 0     ? BlockStart{BlockStart::First}
                : slot.carried ? BlockStart{BlockStart::Carried}
                               : BlockStart{BlockStart::FromWindow, slot.previousParsedTo};
            slot.byteIndex = codeBlock(worker.finder, worker.parse, method_, slot.chunk, start,
                                       slot.output.data());
            slot.parsedTo = worker.finder.parsedTo;
            worker.lastBlock = block;
        }
    };
    const std::size_t helpers = std::min<std::size_t>(threads, count - first) - 1;
    std::vector<std::thread> running;
    for (std::size_t t = 0; t < helpers; ++t)
        running.emplace_back(work, std::ref(*workers_[t + 1]));
    work(*workers_[0]);
    for (std::thread& thread : running) thread.join();
}

PackResult BlockPipeline::compressFile(PackSource& source, uint32_t sizeLimit, BlockSink& sink,
                                       PackProgress& progress) {
    PackResult result;
    result.fixedCodes = method_.fixedCode;
    CheckValue checkValue;
    std::fill(carried_.begin(), carried_.end(), uint8_t{0});
    for (auto& worker : workers_) {
        worker->finder.resetForFile();
        worker->lastBlock = Worker::kNoBlock;
    }
    uint64_t blockNumber = 0;
    uint32_t readSoFar = 0;
    bool sourceEnded = false;
    while (!sourceEnded) {
        const unsigned threads = takeThreads(sizeLimit - readSoFar);
        const Loan loan(budget_, budget_ ? threads - 1 : 0);
        const std::size_t batch = threads * kSlotsPerThread;
        // Read a batch; each slot's half image is the previous one with its data on top.
        std::size_t count = 0;
        int readError = 0;
        while (count < batch && readSoFar < sizeLimit) {
            Slot& slot = *slots_[count];
            const uint32_t want = std::min(kMaxBlockLength, sizeLimit - readSoFar);
            const ReadResult read = readFully(source, {slot.raw.data(), want});
            if (read.error != 0 || read.count == 0) {
                readError = read.error;
                break;
            }
            std::memcpy(slot.half.data(), historyOf(count), kHistorySize);
            slot.chunk = placeChunk(method_, slot.raw.data(), read.count, slot.half.data());
            slot.previousParsedTo =
                count == 0 ? carriedParsedTo_ : kBlockStart + slots_[count - 1]->chunk.blockLength;
            readSoFar += read.count;
            ++count;
        }
        sourceEnded = count < batch || readSoFar >= sizeLimit;

        // Code them; a folded chunk that is stored changes the windows behind it.
        for (std::size_t first = 0; first < count;) {
            codeSlots(first, count, blockNumber, threads);
            std::size_t redo = first;
            while (redo < count && (keepsCoded(slots_[redo]->byteIndex, slots_[redo]->chunk) ||
                                    !slots_[redo]->chunk.crOnly))
                ++redo;
            if (redo == count) break;
            Slot& stored = *slots_[redo];
            std::memcpy(stored.half.data(), historyOf(redo), kHistorySize);
            std::memcpy(stored.half.data(), stored.raw.data(), stored.chunk.rawCount);
            for (std::size_t k = redo + 1; k < count; ++k) {
                std::memcpy(slots_[k]->half.data(), slots_[k - 1]->half.data(), kHistorySize);
                placeChunk(method_, slots_[k]->raw.data(), slots_[k]->chunk.rawCount,
                           slots_[k]->half.data());
            }
            first = redo + 1;
        }

        // SuperFast may stop a block short (it is then stored): a head table made afresh for
        // the block after it was made for a parse that reached the end, and one carried on
        // from a block coded again is stale too; such blocks are coded again, in order.
        bool previousRecoded = false;
        for (std::size_t i = 0; method_.fixedCode && i < count; ++i) {
            Slot& slot = *slots_[i];
            const uint32_t parsedTo = i == 0 ? carriedParsedTo_ : slots_[i - 1]->parsedTo;
            const bool stale = blockNumber + i != 0 &&
                               (slot.carried ? previousRecoded : slot.previousParsedTo != parsedTo);
            previousRecoded = stale;
            if (!stale) continue;
            slot.previousParsedTo = parsedTo;
            codeSlots(i, i + 1, blockNumber, 1);
        }

        // Write in order.
        for (std::size_t i = 0; i < count; ++i) {
            Slot& slot = *slots_[i];
            const uint32_t blockSize =
                finishBlock(slot.output.data(), slot.byteIndex, slot.chunk, slot.raw.data());
            checkValue.fold({slot.raw.data(), slot.chunk.rawCount});
            result.checkValue = checkValue.value();
            const int writeError = sink.writeBlock({slot.output.data(), blockSize});
            if (writeError != 0) {
                result.status = PackStatus::WriteFailed;
                result.error = writeError;
                return result;
            }
            result.fileSize += slot.chunk.rawCount;
            result.packedBytes += blockSize;
            progress.blockDone(slot.chunk.rawCount, blockSize);
            if (progress.abortRequested()) {
                result.status = PackStatus::Aborted;
                return result;
            }
        }
        if (readError != 0) {
            result.status = PackStatus::ReadFailed;
            result.error = readError;
            return result;
        }
        if (count > 0) {
            std::memcpy(carried_.data(), slots_[count - 1]->half.data(), kHistorySize);
            carriedParsedTo_ = slots_[count - 1]->parsedTo;
        }
        blockNumber += count;
        releaseThreads();
    }
    return result;
}

}  // namespace codec
