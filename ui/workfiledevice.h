// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Qt's writers (PDF, SVG, images) write a file through a QIODevice. This
// one is the work file of a FileReplacement: every byte goes through the
// descriptor that the exclusive create gave, never through a file opened
// again by its name, and every write is checked. Qt's writers do not all
// say when a write failed (the SVG and PDF writers end as if it had
// worked), so the first failure is kept here, and Check() throws it before
// the file is committed.

#include <QIODevice>

#include <optional>

#include "core/io/fileio.h"
#include "core/text/failure.h"

namespace chartis {

class WorkFileDevice : public QIODevice
{
public:
    // Open for writing from the work file's start.
    explicit WorkFileDevice(FileReplacement &file);

    bool isSequential() const override { return false; }
    qint64 size() const override { return end_; }

    // Throws the first write that failed, as the writer's own failure.
    void Check() const;
    // Check(), then the work file in the old file's place (`watch` as
    // FileReplacement::Commit's).
    void Commit(WorkWatch *watch = nullptr);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    FileReplacement &file_;
    qint64 end_ = 0;
    std::optional<Failure> failed_;
};

} // namespace chartis
