// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The menu «Εργαλεία» of the map window: «Απόσταση και αζιμούθιο» (two
// picks) and «Εμβαδόν» (picks in order, closed by a pick on the first).
// A pick is a plain left press on the map canvas; it takes the nearest
// surveyed point within SnapPixels of the pointer, or else the place on
// the map. The working is shown as it is taught in a panel whose text
// can be copied; the picks are marked over the map in any view. Esc ends
// the tool.

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "core/map/mapview.h"
#include "core/map/surveypoints.h"
#include "core/survey/measure.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QShortcut;

namespace chartis {

class Form2;
class ImageCanvas;

// The picks over the map canvas; mouse events pass through.
class MeasureLayer : public QWidget
{
    Q_OBJECT

public:
    explicit MeasureLayer(ImageCanvas &canvas);
    // Picks at base places, with their point numbers where they have one;
    // `closed` joins the last to the first.
    void SetPicks(std::vector<CanvasPlace> places, std::vector<QString> names, bool closed);
    void SetView(const MapView &view);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ImageCanvas &canvas_;
    MapView view_;
    std::vector<CanvasPlace> places_;
    std::vector<QString> names_;
    bool closed_ = false;
};

class MeasureTools : public QObject
{
    Q_OBJECT

public:
    enum class Tool { None, DistanceAzimuth, Area };

    // `points` gives the surveyed points of the drawing shown, `frame` the
    // frame it was laid out on (null while there is none).
    // `chain` gives the corners of the chain selected in «Εντολές χάρτη»
    // (empty when none is selected or it is no chain).
    MeasureTools(Form2 &form2, std::function<const std::vector<SurveyPoint> &()> points,
                 std::function<const MapFrame *()> frame, std::function<std::vector<SurveyEnd>()> chain = {});
    ~MeasureTools() override;

    QMenu *Menu() { return menu_; }
    QAction *DistanceItem() { return distanceItem_; }
    QAction *AreaItem() { return areaItem_; }
    Tool Active() const { return tool_; }
    void Start(Tool tool);
    void End();
    // A pick at a place of the drawing (base twips), as a press gives it.
    void Pick(CanvasPlace base);
    // «Εμβαδόν» of the chain selected in «Εντολές χάρτη», when its ends meet.
    void AreaOfSelectedChain();
    // The panel and its text.
    QWidget &Panel() { return *panel_; }
    QString PanelText() const;

    // How near a surveyed point a pick must be to take it, in pixels.
    static constexpr double SnapPixels = 6;

private:
    SurveyEnd EndAt(CanvasPlace base, CanvasPlace &place, QString &name) const;
    void Show();
    void ShowText(const QString &text);

    Form2 &form2_;
    std::function<const std::vector<SurveyPoint> &()> points_;
    std::function<const MapFrame *()> frame_;
    std::function<std::vector<SurveyEnd>()> chain_;
    QPushButton *chainButton_ = nullptr;
    QMenu *menu_ = nullptr;
    QAction *distanceItem_ = nullptr;
    QAction *areaItem_ = nullptr;
    QShortcut *escape_ = nullptr;
    MeasureLayer *layer_ = nullptr;
    QWidget *panel_ = nullptr;
    QPlainTextEdit *text_ = nullptr;
    Tool tool_ = Tool::None;
    std::vector<SurveyEnd> ends_;
    std::vector<CanvasPlace> places_;
    std::vector<QString> names_;
    bool closed_ = false;
};

} // namespace chartis
