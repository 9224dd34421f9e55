// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// A field file read by several threads at once. Each thread takes the next
// block of the file (core/import/fieldfile.h: FieldBlocks, in the file's
// order) and reads its rows; once the blocks before it have told how many
// points they hold, it learns how many came before its own and writes its
// part of the outputs. The caller takes the blocks back one by one in the
// file's order, and gives each back once it is done with it. A fixed number
// of blocks is in use at any time, however long the file: the memory stays
// what those blocks need.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/import/fieldfile.h"

namespace chartis {

// What the pipeline needs of a block; the user's block type adds the rest.
struct PipelineBlock
{
    FieldBlock Text;
    int64_t Points = 0;      // told by the reading step
    int64_t PointsBefore = 0; // of all the blocks before this one
    std::exception_ptr Failure; // what stopped its reading; the rows before it are there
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
    // `read` reads the rows of a block and returns its points; `write`
    // then writes its part of the outputs, with PointsBefore known. Either
    // may throw: the block then carries the failure, and the caller meets
    // it where the block comes in the file.
    BlockPipeline(FieldBlocks &blocks, size_t threads, std::function<int64_t(Block &)> read,
                  std::function<void(Block &)> write)
        : blocks_(blocks), read_(std::move(read)), write_(std::move(write))
    {
        threads = std::max<size_t>(threads, 1);
        for (size_t k = 0; k < threads + 2; ++k) {
            owned_.push_back(std::make_unique<Block>());
            free_.push_back(owned_.back().get());
        }
        try {
            for (size_t k = 0; k < threads; ++k)
                threads_.emplace_back([this] { Work(); });
        } catch (...) {
            Stop();
            throw;
        }
    }
    ~BlockPipeline() { Stop(); }
    BlockPipeline(const BlockPipeline &) = delete;
    BlockPipeline &operator=(const BlockPipeline &) = delete;

    // The next block in the file's order, read and written; null after the
    // last one.
    Block *Next()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            for (Block *block : taken_)
                if (block->Index == wanted_ && block->Ready) {
                    ++wanted_;
                    return block;
                }
            if (ended_ && wanted_ >= blockCount_)
                return nullptr;
            changed_.wait(lock);
        }
    }

    // The block back, for the file's next bytes.
    void Done(Block *block)
    {
        std::lock_guard lock(mutex_);
        block->Ready = false;
        taken_.erase(std::find(taken_.begin(), taken_.end(), block));
        free_.push_back(block);
        changed_.notify_all();
    }

private:
    void Work()
    {
        for (;;) {
            Block *block = nullptr;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || ended_ || !free_.empty(); });
                if (stop_ || ended_)
                    return;
                block = free_.back();
                free_.pop_back();
                taken_.push_back(block);
            }
            if (!Take(*block))
                return;
            if (!block->Failure) {
                try {
                    block->Points = read_(*block);
                } catch (...) {
                    block->Failure = std::current_exception();
                }
            }
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || counted_ == block->Index; });
                if (stop_)
                    return;
                block->PointsBefore = points_;
                points_ += block->Points;
                ++counted_;
                changed_.notify_all();
            }
            if (!block->Failure) {
                try {
                    write_(*block);
                } catch (...) {
                    block->Failure = std::current_exception();
                }
            }
            std::lock_guard lock(mutex_);
            block->Ready = true;
            changed_.notify_all();
        }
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
            std::lock_guard lock(mutex_);
            ended_ = true;
            blockCount_ = got ? block.Index + 1 : block.Index;
            changed_.notify_all();
        }
        if (!got)
            GiveBack(block);
        return got;
    }

    void GiveBack(Block &block)
    {
        std::lock_guard lock(mutex_);
        taken_.erase(std::find(taken_.begin(), taken_.end(), &block));
        free_.push_back(&block);
        changed_.notify_all();
    }

    void Stop()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            changed_.notify_all();
        }
        for (auto &thread : threads_)
            if (thread.joinable())
                thread.join();
    }

    FieldBlocks &blocks_;
    std::function<int64_t(Block &)> read_;
    std::function<void(Block &)> write_;
    std::vector<std::unique_ptr<Block>> owned_;
    std::vector<std::thread> threads_;

    std::mutex reading_; // the file, read by one thread at a time
    size_t readCount_ = 0;
    bool readEnded_ = false;

    std::mutex mutex_; // all below
    std::condition_variable changed_;
    std::vector<Block *> free_, taken_;
    size_t counted_ = 0; // the blocks whose points are counted
    int64_t points_ = 0; // of those blocks
    size_t wanted_ = 0;  // the next block for the caller
    bool ended_ = false; // every block is taken
    size_t blockCount_ = 0;
    bool stop_ = false;
};

} // namespace chartis
