// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Long work made visible and stoppable. A command that runs longer than
// about half a second shows a progress bar along the bottom of the window
// it belongs to, with a text of how far it has come (and a share done
// where the whole is known), a button «Άκυρο», and the wait cursor; below
// that nothing changes on screen. Ten times a second while the command
// runs the bar is painted and the windows are let repaint, but of the
// user's input only a press of «Άκυρο» and the Esc key come through, and
// they stop the work: the next word of progress throws
// Failure::Cancelled. The user can start no other command until this one
// ends. The bar and the wait cursor go when the object does, however the
// command ended.
//
// Work that touches no window (a file written, a painter on a device of
// its own) runs Aside, on a worker thread: then this thread does nothing
// but paint the bar and let the windows repaint, whatever the work is
// doing (a PDF writer finishing its file), and the work's words of
// progress only say how far it is and hear Cancel. A call that blocks
// within work on this thread (an fsync) goes through Blocking, the same
// way. What the user sees is the same.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "core/build/databasebuild.h"
#include "core/io/workwatch.h"
#include "core/map/drawmap.h"

class QLabel;
class QProgressBar;
class QWidget;

namespace chartis {

class WorkProgress : public WorkWatch
{
public:
    enum class Work {
        Build,    // points read, the share of the list read
        Draw,     // instructions carried out; their number is not known before
        Show,     // a recorded drawing shown on the canvases, of its steps
        Sheet,    // a sheet painted for its file
        Dxf,      // a DXF file written (its two runs)
        Gis,      // a GeoPackage or GeoJSON file written
        Surface,  // the ground's points read and triangulated
        Contours, // the ground's contours traced, of their levels
    };

    WorkProgress(QWidget &window, Work work);
    ~WorkProgress() override;
    WorkProgress(const WorkProgress &) = delete;
    WorkProgress &operator=(const WorkProgress &) = delete;

    // How far the work has come: `items` done (points, instructions), and
    // `done` of `total` for the bar (0 total: not known). Cheap while the
    // bar is not due. Throws Failure::Cancelled once the user stopped it.
    void Tell(int64_t items, int64_t done = 0, int64_t total = 0);
    // The same without throwing: false once the user stopped the work.
    bool GoOn(int64_t items, int64_t done = 0, int64_t total = 0);
    // The next phase of the same command, said from now on.
    void SetWork(Work work);
    bool Cancelled() const { return cancelled_; }

    // The last part of the work, where a file is finished and put on the
    // disk: said on the bar. Throws Failure::Cancelled once the user
    // stopped the work.
    void Tell(WorkPhase phase, int64_t done, int64_t total) override;
    // `call` on a worker thread while this one keeps the bar and the
    // windows painted; rethrows what it threw. A Cancel meanwhile is heard
    // at the next word of progress.
    void Blocking(WorkPhase phase, const std::function<void()> &call) override;
    // `job` on a worker thread, with all it tells, while this thread keeps
    // the bar and the windows painted and hears Cancel, which the job's
    // next word of progress throws. For work that touches no window and
    // nothing this thread uses meanwhile. Rethrows what it threw.
    void Aside(const std::function<void()> &job);
    // Whether some command's work is under way: what waits on timers
    // (the redraw on save) waits until it has ended.
    static bool Running() { return running > 0; }

    // For a database build and a drawing run; the drawing's watcher passes
    // everything it is told on to `next`, when given.
    BuildProgress ForBuild();
    DrawObserver &ForDraw(DrawObserver *next = nullptr)
    {
        observer_.next_ = next;
        return observer_;
    }

    // Shows `window` and waits, at most a second and handling no input,
    // until the window system has it on screen: while the work runs no
    // event is handled, so a window that only then came up would show
    // neither the bar nor anything else until the work ended.
    static void ShowForWork(QWidget &window);

    // How long work runs before it shows, and how often it is painted
    // then; tests shorten them.
    static void SetDelay(std::chrono::milliseconds delay);
    static void SetInterval(std::chrono::milliseconds interval);
    // Told each time the panel (its text and its bar) has been painted; for tests.
    static void
    SetPaintWatcher(std::function<void(const QWidget &panel, const QLabel &text, const QProgressBar &bar)> watcher);
    // Told of every word of progress, on the thread that says it, with its
    // phase (none: the work's own count), and at the start of a blocking
    // call, on the thread that makes it; for tests, which may hold the
    // work there.
    static void SetToldWatcher(std::function<void(Work work, std::optional<WorkPhase> phase)> watcher);
    // How long all work so far has given to the bar: painting it and
    // letting the windows repaint, on the thread that does it. For
    // benchmarks, which take it from a run's time.
    static std::chrono::nanoseconds TimeShown();

private:
    class Observer : public DrawObserver
    {
    public:
        static constexpr int64_t TellEvery = 256;
        explicit Observer(WorkProgress &progress) : progress_(progress) {}
        void InstructionBegins(int64_t number, TextPlace place, const MapInstruction &instruction) override
        {
            // The clock is looked at only now and then.
            if (number % TellEvery == 0)
                progress_.Tell(number);
            if (next_)
                next_->InstructionBegins(number, place, instruction);
        }
        void PointPlaced(int32_t record, const PointRecord &point, CanvasPoint position) override
        {
            if (next_)
                next_->PointPlaced(record, point, position);
        }
        void InstructionsEnded(int64_t instructions) override
        {
            if (next_)
                next_->InstructionsEnded(instructions);
        }
        WorkWatch *Watch() override { return &progress_; }
        bool WatchesPoints() const override { return next_ && next_->WatchesPoints(); }
        int64_t InstructionsApart() const override { return next_ ? next_->InstructionsApart() : TellEvery; }

        DrawObserver *next_ = nullptr;

    private:
        WorkProgress &progress_;
    };

    // How far the work is, as the bar shows it.
    struct Shown
    {
        Work What;
        std::optional<WorkPhase> Phase;
        int64_t Items = 0, Done = 0, Total = 0;
    };

    bool OnWorker() const { return std::this_thread::get_id() != thread_; }
    void Told(std::optional<WorkPhase> phase) const;
    // Waits for `done` here, painting when due.
    void WaitFor(std::future<void> &done);
    void PaintNow(const Shown &said);
    void Show();
    void Paint(const Shown &said);
    // The windows repaint; the cancel button and Esc are heard.
    void PassEvents();
    friend class InputGate;
    static inline int running = 0;

    QWidget &window_;
    const std::thread::id thread_; // the windows'
    QElapsedTimer clock_;
    qint64 nextPaint_;        // milliseconds on the clock
    QPointer<QWidget> panel_; // along the window's bottom edge
    QLabel *text_ = nullptr;
    QProgressBar *bar_ = nullptr;
    QWidget *cancel_ = nullptr;
    std::atomic<bool> cancelled_ = false;
    bool waitCursor_ = false;
    mutable std::mutex saidLock_; // a worker tells while this thread paints
    Shown said_;
    Observer observer_{*this};
};

} // namespace chartis
