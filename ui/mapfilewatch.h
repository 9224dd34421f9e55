// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Watches the map file and the coordinate list of the drawing on the map
// window, and tells when one was saved: a moment after the save settles,
// while the window is shown and no message waits for its answer.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <filesystem>

class QWidget;

namespace chartis {

class MapFileWatch : public QObject
{
    Q_OBJECT

public:
    // Tells only while `window` is shown.
    explicit MapFileWatch(const QWidget &window);

    // Watches these two from now on (either may be empty).
    void Watch(const std::filesystem::path &mapFile, const std::filesystem::path &coordinates);
    // Looks at the watched files now, as the watcher does a moment after
    // they change.
    void CheckFiles();
    // How long the watcher waits for a save to settle, milliseconds.
    static constexpr int SettleMilliseconds = 300;

signals:
    void MapFileSaved();
    void CoordinatesSaved();
    // What stopped a look that the timer started (the watcher's own work,
    // or the redraw on MapFileSaved), in the words a message box would use.
    void Failed(const QString &text);

private:
    struct FileState
    {
        bool Exists = false;
        std::filesystem::file_time_type Written{};
        uintmax_t Size = 0;
        friend bool operator==(const FileState &, const FileState &) = default;
    };
    static FileState StateOf(const std::filesystem::path &path);

    const QWidget &window_;
    std::filesystem::path mapFile_, coordinates_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    FileState mapState_, coordinatesState_;
};

} // namespace chartis
