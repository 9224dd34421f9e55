// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/progress.h"

#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QWidget>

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

} // namespace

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
    bar_ = new QProgressBar(panel);
    bar_->setTextVisible(false);
    layout->addWidget(text_, 1);
    layout->addWidget(bar_, 2);
    const int height = panel->sizeHint().height();
    panel->setGeometry(0, window_.height() - height, window_.width(), height);
    panel->raise();
    panel->show();
    panel_ = panel;
    if (!waitCursor_) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        waitCursor_ = true;
    }
}

void WorkProgress::Paint(int64_t items, int64_t done, int64_t total)
{
    QString text = work_ == Work::Build ? QString::fromUtf8("Διαβάστηκαν %1 σημεία").arg(Count(items))
                                        : QString::fromUtf8("Σχεδιάστηκαν %1 εντολές").arg(Count(items));
    if (total > 0) {
        auto share = std::clamp<int64_t>(done * BarSteps / total, 0, BarSteps);
        bar_->setRange(0, BarSteps);
        bar_->setValue(static_cast<int>(share));
        text += QStringLiteral(" (%1%)").arg(share * 100 / BarSteps);
    } else {
        bar_->setRange(0, 0); // busy: how much is left is not known
    }
    text_->setText(text);
    panel_->repaint();
    if (paintWatcher)
        paintWatcher(*panel_, *text_, *bar_);
}

} // namespace chartis
