// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The files of a window test: written whole (a test program that cannot
// write its inputs stops, as it would test nothing), and read back.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace chartis::test {

// Returns `path`, for use where the file's name is wanted.
inline QString Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Empty where the file cannot be read.
inline QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace chartis::test
