// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/workfiledevice.h"

#include <algorithm>

namespace chartis {

WorkFileDevice::WorkFileDevice(FileReplacement &file) : file_(file)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void WorkFileDevice::Check() const
{
    if (failed_)
        throw *failed_;
}

void WorkFileDevice::Commit(WorkWatch *watch)
{
    Check();
    file_.Commit(watch);
}

qint64 WorkFileDevice::readData(char *, qint64) { return -1; }

qint64 WorkFileDevice::writeData(const char *data, qint64 size)
{
    // Nothing more after a failure: a file with a gap is no file.
    if (failed_ || size < 0)
        return -1;
    try {
        file_.WriteAt(pos(), data, static_cast<size_t>(size));
    } catch (const Failure &failure) {
        failed_ = failure;
        setErrorString(QString::fromUtf8(failure.what()));
        return -1;
    }
    end_ = std::max(end_, pos() + size);
    return size;
}

} // namespace chartis
