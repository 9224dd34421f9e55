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

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>

#include "core/build/databasebuild.h"
#include "core/map/drawmap.h"

class QLabel;
class QProgressBar;
class QWidget;

namespace chartis {

class WorkProgress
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
    ~WorkProgress();
    WorkProgress(const WorkProgress &) = delete;
    WorkProgress &operator=(const WorkProgress &) = delete;

    // How far the work has come: `items` done (points, instructions), and
    // `done` of `total` for the bar (0 total: not known). Cheap while the
    // bar is not due. Throws Failure::Cancelled once the user stopped it.
    void Tell(int64_t items, int64_t done = 0, int64_t total = 0);
    // The same without throwing: false once the user stopped the work.
    bool GoOn(int64_t items, int64_t done = 0, int64_t total = 0);
    // The next phase of the same command, said from now on.
    void SetWork(Work work) { work_ = work; }
    bool Cancelled() const { return cancelled_; }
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

private:
    class Observer : public DrawObserver
    {
    public:
        explicit Observer(WorkProgress &progress) : progress_(progress) {}
        void InstructionBegins(int64_t number, TextPlace place, const MapInstruction &instruction) override
        {
            // The clock is looked at only now and then.
            if (number % 256 == 0)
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

        DrawObserver *next_ = nullptr;

    private:
        WorkProgress &progress_;
    };

    void Show();
    void Paint(int64_t items, int64_t done, int64_t total);
    // The windows repaint; the cancel button and Esc are heard.
    void PassEvents();
    friend class InputGate;
    static inline int running = 0;

    QWidget &window_;
    Work work_;
    QElapsedTimer clock_;
    qint64 nextPaint_;        // milliseconds on the clock
    QPointer<QWidget> panel_; // along the window's bottom edge
    QLabel *text_ = nullptr;
    QProgressBar *bar_ = nullptr;
    QWidget *cancel_ = nullptr;
    bool cancelled_ = false;
    bool waitCursor_ = false;
    Observer observer_{*this};
};

} // namespace chartis
