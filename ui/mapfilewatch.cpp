// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/mapfilewatch.h"

#include <QApplication>
#include <QWidget>

#include <system_error>

#include "ui/progress.h"
#include "ui/qtext.h"
#include "ui/runcommand.h"

namespace chartis {

// Gathers the notices of a file watcher into one signal per saved file. Each notice restarts a
// single timer, and when it runs out, CheckFiles compares both files on disk with their remembered
// states and signals where they differ. Watch chooses the files and sets those states, so until it
// is called there is nothing to tell.
MapFileWatch::MapFileWatch(const QWidget &window) : window_(window)
{
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMilliseconds);
    // Through the catch of the menu commands: nothing reaches Qt's event loop.
    connect(&settle_, &QTimer::timeout, this, [this] {
        if (auto text = RunCaught([this] { CheckFiles(); }))
            emit Failed(*text);
    });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, qOverload<>(&QTimer::start));
}

MapFileWatch::FileState MapFileWatch::StateOf(const std::filesystem::path &path)
{
    std::error_code error;
    FileState state;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return state;
    state.Written = std::filesystem::last_write_time(path, error);
    state.Size = std::filesystem::file_size(path, error);
    state.Exists = !error;
    return state;
}

void MapFileWatch::Watch(const std::filesystem::path &mapFile, const std::filesystem::path &coordinates)
{
    mapFile_ = mapFile;
    coordinates_ = coordinates;
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    settle_.stop();
    // The folders too: an editor that saves by writing a new file and
    // renaming it over the old one leaves the watcher with no file.
    for (const auto &path : {mapFile_, coordinates_}) {
        if (path.empty())
            continue;
        const QString file = FromPath(path);
        const QString folder = FromPath(path.parent_path());
        std::error_code error;
        if (std::filesystem::exists(path, error))
            watcher_.addPath(file);
        if (!folder.isEmpty() && !watcher_.directories().contains(folder))
            watcher_.addPath(folder);
    }
    // Read once the paths are watched, so a save after this reading brings a notice; the other way
    // round, one in between could be missed.
    mapState_ = StateOf(mapFile_);
    coordinatesState_ = StateOf(coordinates_);
}

void MapFileWatch::CheckFiles()
{
    // Comes before the early returns, so a replaced file is watched again even while the window is
    // hidden.
    for (const auto &path : {mapFile_, coordinates_}) {
        const QString file = FromPath(path);
        std::error_code error;
        if (!path.empty() && !watcher_.files().contains(file) && std::filesystem::exists(path, error))
            watcher_.addPath(file);
    }
    if (!window_.isVisible())
        return;
    // Not while a message waits for its answer: after it.
    if (QApplication::activeModalWidget() || WorkProgress::Running()) {
        // The remembered states stay as they are, so the save is still found by the look 300 ms
        // later, or by the one after it.
        settle_.start();
        return;
    }
    const FileState coordinates = StateOf(coordinates_);
    if (coordinates != coordinatesState_) {
        // Kept before the signal, so a slot that leads back here does not tell of the same save
        // again. A deleted file is kept as gone without a signal, and its return then counts as a
        // save.
        coordinatesState_ = coordinates;
        if (coordinates.Exists)
            emit CoordinatesSaved();
    }
    const FileState map = StateOf(mapFile_);
    if (map != mapState_) {
        mapState_ = map;
        if (map.Exists && !mapFile_.empty())
            emit MapFileSaved();
    }
}

} // namespace chartis
