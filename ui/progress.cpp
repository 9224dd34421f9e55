// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/progress.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "core/text/failure.h"

namespace chartis {

namespace {

std::chrono::milliseconds delay{500};
std::chrono::milliseconds paintEvery{100};
std::function<void(const QWidget &, const QLabel &, const QProgressBar &)> paintWatcher;
std::function<void(WorkProgress::Work, std::optional<WorkPhase>)> toldWatcher;
std::atomic<int64_t> nanosecondsShown{0};

// The bar counts in a range that an int holds.
constexpr int64_t BarSteps = 1000;

QString Count(int64_t items)
{
    return QLocale(QLocale::Greek, QLocale::Greece).toString(static_cast<qlonglong>(items));
}

// What the panel says: the items so far, and the share done when the whole
// is known (percent < 0: it is not); in a phase of the work's end, what is
// done then.
QString Said(WorkProgress::Work work, std::optional<WorkPhase> phase, int64_t items, int64_t percent)
{
    QString text;
    if (phase) {
        text = *phase == WorkPhase::Writing ? QString::fromUtf8("Γράφεται το αρχείο")
                                            : QString::fromUtf8("Αποθήκευση στον δίσκο");
        return percent >= 0 ? text + QStringLiteral(" (%1%)").arg(percent) : text + QString::fromUtf8("…");
    }
    switch (work) {
    case WorkProgress::Work::Build: text = QString::fromUtf8("Διαβάστηκαν %1 σημεία"); break;
    case WorkProgress::Work::Draw: text = QString::fromUtf8("Σχεδιάστηκαν %1 εντολές"); break;
    case WorkProgress::Work::Show: text = QString::fromUtf8("Στην οθόνη %1 εντολές"); break;
    case WorkProgress::Work::Sheet: text = QString::fromUtf8("Στο φύλλο %1 εντολές"); break;
    case WorkProgress::Work::Dxf: text = QString::fromUtf8("Εξαγωγή DXF: %1 εντολές"); break;
    case WorkProgress::Work::Gis: text = QString::fromUtf8("Εξαγωγή GeoPackage: %1 εντολές"); break;
    case WorkProgress::Work::Surface: text = QString::fromUtf8("Τριγωνισμός: %1 σημεία"); break;
    case WorkProgress::Work::Contours: text = QString::fromUtf8("Ισοϋψείς: %1 στάθμες"); break;
    }
    text = text.arg(Count(items));
    if (percent >= 0)
        text += QStringLiteral(" (%1%)").arg(percent);
    return text;
}

// Ends `loop` once `window` is exposed.
class ExposeWaiter : public QObject
{
public:
    ExposeWaiter(QWindow &window, QEventLoop &loop) : window_(window), loop_(loop) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && window_.isExposed())
            loop_.quit();
        return QObject::eventFilter(object, event);
    }

private:
    QWindow &window_;
    QEventLoop &loop_;
};

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod: return true;
    default: return false;
    }
}

} // namespace

// While the work lets the windows repaint: the user's input is kept from
// every window, but for the cancel button's clicks and the Esc key, and
// no window is closed.
class InputGate : public QObject
{
public:
    explicit InputGate(WorkProgress &work) : work_(work) { QCoreApplication::instance()->installEventFilter(this); }
    ~InputGate() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputGate(const InputGate &) = delete;
    InputGate &operator=(const InputGate &) = delete;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            work_.cancelled_ = true;
            return true;
        }
        if (type == QEvent::Close && object->isWidgetType() && static_cast<QWidget *>(object)->isWindow())
            return true;
        if (!IsInput(type))
            return false;
        // A window hands its mouse events on to the widget under the
        // pointer, where they are sorted out.
        const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
                           || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
        if (mouse && object->isWindowType())
            return false;
        return !(mouse && object == work_.cancel_);
    }

private:
    WorkProgress &work_;
};

void WorkProgress::ShowForWork(QWidget &window)
{
    window.show();
    window.raise();
    QWindow *handle = window.windowHandle();
    if (!handle || handle->isExposed())
        return;
    QEventLoop loop;
    ExposeWaiter waiter(*handle, loop);
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void WorkProgress::SetDelay(std::chrono::milliseconds value) { delay = value; }

void WorkProgress::SetInterval(std::chrono::milliseconds value) { paintEvery = value; }

void WorkProgress::SetPaintWatcher(
    std::function<void(const QWidget &panel, const QLabel &text, const QProgressBar &bar)> watcher)
{
    paintWatcher = std::move(watcher);
}

void WorkProgress::SetToldWatcher(std::function<void(Work work, std::optional<WorkPhase> phase)> watcher)
{
    toldWatcher = std::move(watcher);
}

WorkProgress::WorkProgress(QWidget &window, Work work)
    : window_(window), thread_(std::this_thread::get_id()), nextPaint_(delay.count())
{
    said_.What = work;
    clock_.start();
    ++running;
}

WorkProgress::~WorkProgress()
{
    --running;
    delete panel_.data();
    if (waitCursor_)
        QGuiApplication::restoreOverrideCursor();
}

BuildProgress WorkProgress::ForBuild()
{
    return [this](const BuildProgressReport &report) { Tell(report.Points, report.BytesRead, report.TotalBytes); };
}

void WorkProgress::Tell(int64_t items, int64_t done, int64_t total)
{
    if (!GoOn(items, done, total))
        throw Failure::Cancelled();
}

void WorkProgress::SetWork(Work work)
{
    const std::lock_guard lock(saidLock_);
    said_.What = work;
    said_.Phase.reset();
}

void WorkProgress::Told(std::optional<WorkPhase> phase) const
{
    Work work{};
    {
        const std::lock_guard lock(saidLock_);
        work = said_.What;
    }
    toldWatcher(work, phase);
}

bool WorkProgress::GoOn(int64_t items, int64_t done, int64_t total)
{
    if (toldWatcher) {
        std::optional<WorkPhase> phase;
        {
            const std::lock_guard lock(saidLock_);
            phase = said_.Phase;
        }
        Told(phase);
    }
    if (cancelled_)
        return false;
    if (OnWorker()) {
        // Aside: painted by the windows' thread.
        const std::lock_guard lock(saidLock_);
        said_.Items = items, said_.Done = done, said_.Total = total;
        return true;
    }
    if (clock_.elapsed() < nextPaint_)
        return true;
    said_.Items = items, said_.Done = done, said_.Total = total;
    PaintNow(said_);
    return !cancelled_;
}

void WorkProgress::Tell(WorkPhase phase, int64_t done, int64_t total)
{
    int64_t items = 0;
    {
        const std::lock_guard lock(saidLock_);
        said_.Phase = phase;
        items = said_.Items;
    }
    Tell(items, done, total);
}

void WorkProgress::Blocking(WorkPhase phase, const std::function<void()> &call)
{
    Tell(phase, 0, 0);
    if (OnWorker()) {
        if (toldWatcher)
            Told(phase);
        call();
        return;
    }
    std::future<void> done = std::async(std::launch::async, [this, phase, &call] {
        if (toldWatcher)
            Told(phase);
        call();
    });
    WaitFor(done);
    done.get();
}

void WorkProgress::Aside(const std::function<void()> &job)
{
    std::future<void> done = std::async(std::launch::async, job);
    WaitFor(done);
    done.get();
}

void WorkProgress::WaitFor(std::future<void> &done)
{
    for (;;) {
        if (clock_.elapsed() < nextPaint_) {
            const qint64 wait = std::clamp<qint64>(nextPaint_ - clock_.elapsed(), 1, 50);
            if (done.wait_for(std::chrono::milliseconds(wait)) == std::future_status::ready)
                return;
            continue;
        }
        if (done.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready)
            return;
        Shown said;
        {
            const std::lock_guard lock(saidLock_);
            said = said_;
        }
        PaintNow(said);
    }
}

std::chrono::nanoseconds WorkProgress::TimeShown() { return std::chrono::nanoseconds(nanosecondsShown.load()); }

void WorkProgress::PaintNow(const Shown &said)
{
    const auto began = std::chrono::steady_clock::now();
    if (!panel_)
        Show();
    Paint(said);
    PassEvents();
    nextPaint_ = clock_.elapsed() + paintEvery.count();
    nanosecondsShown +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - began).count();
}

void WorkProgress::PassEvents()
{
    InputGate gate(*this);
    QCoreApplication::processEvents();
}

void WorkProgress::Show()
{
    auto *panel = new QFrame(&window_);
    panel->setObjectName(QStringLiteral("WorkProgress"));
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    panel->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(6, 3, 6, 3);
    text_ = new QLabel(panel);
    // No events are handled while the work goes on, so the panel is laid
    // out only now: the text gets the room of the longest it will say.
    text_->setMinimumWidth(text_->fontMetrics().horizontalAdvance(Said(said_.What, {}, 9'999'999'999, 100)));
    bar_ = new QProgressBar(panel);
    bar_->setTextVisible(false);
    // As wide as a status bar's, beside the button: painted ten times a
    // second, a bar across a whole wide window costs the work time.
    bar_->setMaximumWidth(text_->fontMetrics().averageCharWidth() * 48);
    auto *cancel = new QPushButton(QString::fromUtf8("Άκυρο"), panel);
    cancel->setObjectName(QStringLiteral("CancelWork"));
    cancel->setToolTip(QString::fromUtf8("Σταματά την εργασία (Esc)"));
    cancel->setFocusPolicy(Qt::NoFocus);
    QObject::connect(cancel, &QPushButton::clicked, panel, [this] { cancelled_ = true; });
    cancel_ = cancel;
    layout->addWidget(text_);
    layout->addStretch(1);
    layout->addWidget(bar_, 1);
    layout->addWidget(cancel);
    const int height = panel->sizeHint().height();
    panel->setGeometry(0, window_.height() - height, window_.width(), height);
    panel->raise();
    panel->show();
    panel_ = panel;
    // The whole window once, then the panel alone: what stood over the
    // window when the work began (the menu it was chosen from) is gone.
    window_.repaint();
    if (!waitCursor_) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        waitCursor_ = true;
    }
}

void WorkProgress::Paint(const Shown &said)
{
    int64_t percent = -1;
    if (said.Total > 0) {
        auto share = std::clamp<int64_t>(said.Done * BarSteps / said.Total, 0, BarSteps);
        bar_->setRange(0, BarSteps);
        bar_->setValue(static_cast<int>(share));
        percent = share * 100 / BarSteps;
    } else {
        bar_->setRange(0, 0); // busy: how much is left is not known
    }
    if (cancelled_) {
        // Heard, but the work runs on to its next word (a writer's end).
        text_->setText(QString::fromUtf8("Σταματά…"));
        cancel_->setEnabled(false);
    } else {
        text_->setText(Said(said.What, said.Phase, said.Items, percent));
    }
    // The text and the bar alone: the frame and «Άκυρο» stay as they were
    // (but when the button was just disabled).
    text_->repaint();
    bar_->repaint();
    if (cancelled_)
        cancel_->repaint();
    if (paintWatcher)
        paintWatcher(*panel_, *text_, *bar_);
}

} // namespace chartis
