// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/maprelayout.h"

#include <QEvent>

#include <utility>

#include "core/map/maplayout.h"
#include "core/map/mapview.h"
#include "core/map/nodrawing.h"
#include "core/map/session.h"
#include "core/text/failure.h"
#include "ui/form2.h"
#include "ui/mapviewport.h"
#include "ui/twips.h"

namespace chartis {

namespace {

// The layout's window system for a window of a given size: the window's
// size is read as the screen's and left as it is; the canvases are placed.
class WindowAsScreen : public NoDrawing
{
public:
    WindowAsScreen(WindowSystem &windows, ScreenSize size) : NoDrawing(size), windows_(windows) {}

    void SetWidth(Target target, int16_t twips) override
    {
        if (target != Target::MapWindow)
            windows_.SetWidth(target, twips);
    }
    void SetHeight(Target target, int16_t twips) override
    {
        if (target != Target::MapWindow)
            windows_.SetHeight(target, twips);
    }
    void SetTop(Target target, int16_t twips) override { windows_.SetTop(target, twips); }
    void SetLeft(Target target, int16_t twips) override { windows_.SetLeft(target, twips); }

private:
    WindowSystem &windows_;
};

} // namespace

MapRelayout::MapRelayout(Form2 &form2, WindowSystem &windows, const Session &session,
                         std::function<const MapFrame *()> drawnFrame, std::function<bool()> drawnUniform)
    : form2_(form2), windows_(windows), session_(session), drawnFrame_(std::move(drawnFrame)),
      drawnUniform_(std::move(drawnUniform))
{
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, &MapRelayout::Relayout);
    form2.installEventFilter(this);
}

bool MapRelayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &form2_ && event->type() == QEvent::Resize && form2_.LaidOut())
        settle_.start();
    return QObject::eventFilter(watched, event);
}

void MapRelayout::Relayout()
{
    const MapFrame *drawn = drawnFrame_();
    MapViewport &viewport = form2_.Viewport();
    if (!drawn || !viewport.Enabled() || !form2_.isVisible())
        return;
    const QSize outer = form2_.frameGeometry().size();
    const QSize asked(TwipsToPixels(drawn->ScreenWidth), TwipsToPixels(drawn->ScreenHeight));
    Session laid = session_;
    laid.Frame = *drawn;
    // The scale option the drawing was made with: «Κλίμακα» pressed since
    // takes effect at the next drawing, not at a resize.
    laid.UniformScale = drawnUniform_();
    try {
        // Back at the drawing's own size: its own layout, pixel for pixel.
        const ScreenSize size = outer == asked
                                    ? ScreenSize{static_cast<double>(drawn->ScreenWidth),
                                                 static_cast<double>(drawn->ScreenHeight)}
                                    : ScreenSize{PixelsToTwips(outer.width()), PixelsToTwips(outer.height())};
        WindowAsScreen windows(windows_, size);
        LayoutMapWindow(laid, windows);
        ComputeScales(laid);
    } catch (const Failure &) {
        return; // a window too small for the margins keeps the canvases as they are
    }
    if (!(laid.Frame.ScaleX > 0 && laid.Frame.ScaleY > 0))
        return; // no room for the map within the margins
    const MapView home = Relaid(*drawn, laid.Frame);
    if (home != viewport.Home())
        viewport.SetHome(home);
}

} // namespace chartis
