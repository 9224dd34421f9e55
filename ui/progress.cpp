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
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace chartis {

namespace {

std::chrono::milliseconds delay{500};
constexpr qint64 PaintEvery = 200; // milliseconds
std::function<void(const QWidget &, const QLabel &, const QProgressBar &)> paintWatcher;

// The bar counts in a range that an int holds.
constexpr int64_t BarSteps = 1000;

QString Count(int64_t items)
{
    return QLocale(QLocale::Greek, QLocale::Greece).toString(static_cast<qlonglong>(items));
}

// What the panel says: the items so far, and the share done when the whole
// is known (percent < 0: it is not).
QString Said(WorkProgress::Work work, int64_t items, int64_t percent)
{
    QString text = work == WorkProgress::Work::Build ? QString::fromUtf8("Διαβάστηκαν %1 σημεία").arg(Count(items))
                                                     : QString::fromUtf8("Σχεδιάστηκαν %1 εντολές").arg(Count(items));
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

} // namespace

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

void WorkProgress::SetPaintWatcher(
    std::function<void(const QWidget &panel, const QLabel &text, const QProgressBar &bar)> watcher)
{
    paintWatcher = std::move(watcher);
}

WorkProgress::WorkProgress(QWidget &window, Work work) : window_(window), work_(work), nextPaint_(delay.count())
{
    clock_.start();
}

WorkProgress::~WorkProgress()
{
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
    if (clock_.elapsed() < nextPaint_)
        return;
    if (!panel_)
        Show();
    Paint(items, done, total);
    nextPaint_ = clock_.elapsed() + PaintEvery;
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
    text_->setMinimumWidth(text_->fontMetrics().horizontalAdvance(Said(work_, 9'999'999'999, 100)));
    bar_ = new QProgressBar(panel);
    bar_->setTextVisible(false);
    layout->addWidget(text_);
    layout->addWidget(bar_, 1);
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

void WorkProgress::Paint(int64_t items, int64_t done, int64_t total)
{
    int64_t percent = -1;
    if (total > 0) {
        auto share = std::clamp<int64_t>(done * BarSteps / total, 0, BarSteps);
        bar_->setRange(0, BarSteps);
        bar_->setValue(static_cast<int>(share));
        percent = share * 100 / BarSteps;
    } else {
        bar_->setRange(0, 0); // busy: how much is left is not known
    }
    text_->setText(Said(work_, items, percent));
    panel_->repaint();
    if (paintWatcher)
        paintWatcher(*panel_, *text_, *bar_);
}

} // namespace chartis
