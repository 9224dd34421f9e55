// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// A field file read by several threads at once. Each thread takes the next
// block of the file (core/import/fieldfile.h: FieldBlocks, in the file's
// order) and reads its rows; once the blocks before it have told how many
// points they hold, it learns how many came before its own and makes its
// parts of the outputs; once the blocks before it have told how long their
// parts are, it learns where its own go and puts them there. The caller
// takes the blocks back one by one in the file's order, and gives each back
// once it is done with it. A fixed number of blocks is in use at any time,
// however long the file: the memory stays what those blocks need.

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/import/fieldfile.h"

namespace chartis {

// What the pipeline needs of a block; the user's block type adds the rest.
// Blocks never share a cache line: each is written by its thread row by
// row while the others are read.
struct alignas(64) PipelineBlock
{
    static constexpr size_t Parts = 2; // of outputs that the threads write

    FieldBlock Text;
    int64_t Points = 0;                       // told by the reading step
    int64_t PointsBefore = 0;                 // of all the blocks before this one
    std::array<int64_t, Parts> Bytes{};       // of its parts, told by the making step
    std::array<int64_t, Parts> BytesBefore{}; // of the parts of all the blocks before it
    std::exception_ptr Failure;               // what stopped it; the rows before it are there
    size_t Index = 0;
    bool Ready = false;
};

// The threads for a file of `bytes`, read in blocks of `blockBytes`, where
// `asked` (0: as many as the machine has cores beside the caller's, up to
// eight) are asked for: never more than the file has blocks, at least one.
size_t PipelineThreads(int asked, int64_t bytes, size_t blockBytes);

template <typename Block> class BlockPipeline
{
public:
    // `read` reads the rows of a block and returns its points; `make`
    // then makes its parts of the outputs, with PointsBefore known, and
    // tells their Bytes; `put` puts them in their place, with BytesBefore
    // known. Each may throw: the block then carries the failure, and the
    // caller meets it where the block comes in the file.
    BlockPipeline(FieldBlocks &blocks, size_t threads, std::function<int64_t(Block &)> read,
                  std::function<void(Block &)> make, std::function<void(Block &)> put)
        : blocks_(blocks), read_(std::move(read)), make_(std::move(make)), put_(std::move(put))
    {
        threads = std::max<size_t>(threads, 1);
        for (size_t k = 0; k < threads + 2; ++k) {
            owned_.push_back(std::make_unique<Block>());
            free_.push_back(owned_.back().get());
        }
        try {
            for (size_t k = 0; k < threads; ++k)
                threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error &) {
            // The system has fewer threads to give: those there are do it.
            if (threads_.empty())
                throw;
        }
    }
    ~BlockPipeline() { Stop(); }
    BlockPipeline(const BlockPipeline &) = delete;
    BlockPipeline &operator=(const BlockPipeline &) = delete;

    // The next block in the file's order, read and put in place; null
    // after the last one.
    Block *Next()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            // Ready first: the Index of a block that is not is being set.
            for (Block *block : taken_)
                if (block->Ready && block->Index == wanted_) {
                    ++wanted_;
                    return block;
                }
            if (ended_ && wanted_ >= blockCount_)
                return nullptr;
            ready_.wait(lock);
        }
    }

    // The block back, for the file's next bytes.
    void Done(Block *block)
    {
        {
            std::lock_guard lock(mutex_);
            block->Ready = false;
            taken_.erase(std::find(taken_.begin(), taken_.end(), block));
            free_.push_back(block);
        }
        freed_.notify_one();
    }

private:
    void Work()
    {
        for (;;) {
            Block *block = nullptr;
            {
                std::unique_lock lock(mutex_);
                freed_.wait(lock, [&] { return stop_ || ended_ || !free_.empty(); });
                if (stop_ || ended_)
                    return;
                // The block free the longest: every block is in use
                // soon, in a short file as in a long one, and the memory
                // they take is the same in both.
                block = free_.front();
                free_.erase(free_.begin());
                taken_.push_back(block);
            }
            if (!Take(*block))
                return;
            Step(*block, read_, [&] { block->Points = 0; });
            if (!Tally(*block, counted_, [&] {
                    block->PointsBefore = points_;
                    points_ += block->Points;
                }))
                return;
            Step(*block, make_, [&] { block->Bytes = {}; });
            if (!Tally(*block, placed_, [&] {
                    for (size_t k = 0; k < Block::Parts; ++k) {
                        block->BytesBefore[k] = bytes_[k];
                        bytes_[k] += block->Bytes[k];
                    }
                }))
                return;
            Step(*block, put_, [] {});
            {
                std::lock_guard lock(mutex_);
                block->Ready = true;
            }
            ready_.notify_one();
        }
    }

    // A step of a block that has not failed; where it fails, `undo`.
    template <typename Call, typename Undo> static void Step(Block &block, const Call &call, const Undo &undo)
    {
        if (block.Failure)
            return;
        try {
            if constexpr (std::is_same_v<Call, std::function<int64_t(Block &)>>)
                block.Points = call(block);
            else
                call(block);
        } catch (...) {
            block.Failure = std::current_exception();
            undo();
        }
    }

    // Once the blocks before this one are through `done`: `tally` it, in
    // the file's order. False where the pipeline stops.
    template <typename Add> bool Tally(Block &block, size_t &done, const Add &tally)
    {
        std::unique_lock lock(mutex_);
        turn_.wait(lock, [&] { return stop_ || done == block.Index; });
        if (stop_)
            return false;
        tally();
        ++done;
        lock.unlock();
        turn_.notify_all();
        return true;
    }

    // The file's next bytes into `block`, in the file's order; false at
    // the end of the file (the block then goes back).
    bool Take(Block &block)
    {
        block.Failure = nullptr;
        block.Points = 0;
        std::lock_guard reading(reading_);
        if (readEnded_) {
            GiveBack(block);
            return false;
        }
        block.Index = readCount_++;
        bool got = true;
        try {
            got = blocks_.Next(block.Text);
        } catch (...) {
            block.Failure = std::current_exception();
            block.Text.Size = 0;
            readEnded_ = true;
        }
        readEnded_ = readEnded_ || !got;
        if (readEnded_) {
            {
                std::lock_guard lock(mutex_);
                ended_ = true;
                blockCount_ = got ? block.Index + 1 : block.Index;
            }
            ready_.notify_all();
            freed_.notify_all();
        }
        if (!got)
            GiveBack(block);
        return got;
    }

    void GiveBack(Block &block)
    {
        {
            std::lock_guard lock(mutex_);
            taken_.erase(std::find(taken_.begin(), taken_.end(), &block));
            free_.push_back(&block);
        }
        freed_.notify_one();
    }

    void Stop()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        freed_.notify_all();
        turn_.notify_all();
        ready_.notify_all();
        for (auto &thread : threads_)
            if (thread.joinable())
                thread.join();
    }

    FieldBlocks &blocks_;
    std::function<int64_t(Block &)> read_;
    std::function<void(Block &)> make_, put_;
    std::vector<std::unique_ptr<Block>> owned_;
    std::vector<std::thread> threads_;

    std::mutex reading_; // the file, read by one thread at a time
    size_t readCount_ = 0;
    bool readEnded_ = false;

    std::mutex mutex_; // all below
    std::condition_variable freed_, turn_, ready_;
    std::vector<Block *> free_, taken_;
    size_t counted_ = 0;                        // the blocks whose points are counted
    int64_t points_ = 0;                        // of those blocks
    size_t placed_ = 0;                         // the blocks whose parts are placed
    std::array<int64_t, Block::Parts> bytes_{}; // of those blocks' parts
    size_t wanted_ = 0;                         // the next block for the caller
    bool ended_ = false;                        // every block is taken
    size_t blockCount_ = 0;
    bool stop_ = false;
};

} // namespace chartis
