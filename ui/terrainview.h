// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The ground in the map window: «Τρίγωνα» shows the surface's triangles
// in thin grey and «Ισοϋψείς» its contours in brown over the map, in the
// map canvas's view; «Ισοϋψείς…» sets the interval, the index contours,
// the outline's maximum edge and the breaklines, remembered from run to
// run. While either is shown, the status line states the interval and the
// elevation of the surface under the pointer, with the triangle it lies
// in. With both off the window is as it was: no status line, no overlay.

#include <QObject>

#include <filesystem>
#include <memory>
#include <optional>

#include "core/terrain/mapterrain.h"

class QAction;
class QPlainTextEdit;
class QWidget;

namespace chartis {

struct Session;
class Form2;

class TerrainView : public QObject
{
    Q_OBJECT

public:
    TerrainView(Form2 &form2, Session &session);
    ~TerrainView() override;

    QAction *TrianglesItem() { return triangles_; }
    QAction *ContoursItem() { return contours_; }
    QAction *SettingsItem() { return settings_; }
    const TerrainOptions &Options() const { return options_; }
    // The surface shown, once made; none before or when it cannot be.
    const MapTerrain *Terrain() const { return terrain_ ? &*terrain_ : nullptr; }
    // What the status line says.
    QString StatusText() const;
    // The surface's elevation where the pointer was last, in a triangle.
    std::optional<double> PointerElevation() const { return pointerElevation_; }

    // The files of the next drawing, and a drawing that has replaced the last.
    void SetFiles(const std::filesystem::path &database, const std::filesystem::path &mapFile);
    void Redrawn(bool drawn);
    // The pointer at (x, y) pixels of the map canvas's drawing area.
    void PointerAt(double x, double y);
    // With «Τρίγωνα» on, a press inside a triangle selects it and the
    // panel «Τρίγωνο» shows its working as taught: its three points and,
    // for every level that crosses it, the edge, the fraction
    // (h - H1) / (H2 - H1) and the crossing's X and Y. (x, y): twips of
    // the drawing, as the readout gets them.
    void Pressed(float x, float y);
    std::optional<int32_t> SelectedTriangle() const { return selected_; }
    QString WorkingText() const;
    QWidget *Panel() { return panel_; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Changed();
    void Build();
    void ChooseSettings();

    Form2 &form2_;
    Session &session_;
    QAction *settings_ = nullptr;
    QAction *triangles_ = nullptr;
    QAction *contours_ = nullptr;
    QWidget *overlay_ = nullptr;
    TerrainOptions options_;
    std::filesystem::path database_, mapFile_;
    bool drawn_ = false;
    std::optional<MapTerrain> terrain_;
    std::unique_ptr<SurfaceLocator> locator_;
    QString failure_;
    QString pointer_;
    std::optional<double> pointerElevation_;
    std::optional<int32_t> selected_;
    QWidget *panel_ = nullptr;
    QPlainTextEdit *working_ = nullptr;
};

} // namespace chartis
