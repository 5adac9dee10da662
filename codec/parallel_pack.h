// Packing several independent files on a pool of worker threads.
//
// Each file is packed by one worker (its own FilePacker, so its own window and
// search tables), into memory; the results are handed back on the calling
// thread strictly in job order, so the caller writes the entries, its log
// lines and its error reports exactly as a sequential run would.  The bytes
// are those of FilePacker::compressFile for every file, whatever the number
// of threads.
//
// Workers take the largest file first among the jobs they may take (at most a
// few jobs per worker run ahead of the one being delivered, which bounds the
// memory held by packed entries not yet taken), so that the longest work
// starts early.  A worker that finds no more files lends its core to the
// others: with Normal and Max the blocks of the files still being packed
// spread over the idle cores, so that all of them stay busy to the end.
//
// A job's source is read only by the worker that packs it, but several
// sources are read at the same time: they must not share unsynchronised state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "codec/framing.h"

namespace codec {

struct PackJob {
    PackSource* source = nullptr;
    uint32_t sizeLimit = 0;  // the size taken at open
};

struct PackedEntry {
    PackResult result;                         // status, fileSize, packedBytes, checkValue
    std::vector<std::vector<uint8_t>> blocks;  // every block written, header included
};

// Called in job order with each packed entry; returning false stops the work
// (jobs not yet delivered are dropped, workers end after their current file).
using DeliverEntry = std::function<bool(std::size_t job, const PackedEntry& entry)>;

// Packs every job with `method` on `threads` workers (1: on the calling thread).
void packFiles(CompressionMethod method, std::span<const PackJob> jobs, unsigned threads,
               const DeliverEntry& deliver);

}  // namespace codec
