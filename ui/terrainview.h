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
//
// «Βήμα-βήμα κατασκευή ισοϋψών» (while either is shown) steps the
// construction of the contours triangle by triangle, in reading order,
// with the buttons and keys of «Εντολές χάρτη» («Αρχή», «Προηγούμενο»,
// «Επόμενο», «Όλα»; Home, Left, Right, End, in the panel and over the map
// window): the map shows the triangles, the pieces of contour that the
// triangles so far have added and the current triangle, and the panel
// «Τρίγωνο» its working. A press in a triangle steps to it.

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/terrain/mapterrain.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QShortcut;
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
    QAction *SteppingItem() { return stepping_; }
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
    // While `taken()` says so, a press belongs to another tool (a measure
    // picking its points) and selects no triangle.
    void SetPressTaken(std::function<bool()> taken) { pressTaken_ = std::move(taken); }
    QString WorkingText() const;
    QWidget *Panel() { return panel_; }

    // The construction stepped, once made; none while not stepping.
    const ContourSteps *Construction() const { return steps_ ? &*steps_ : nullptr; }
    bool Stepping() const;
    // The steps done: the first Step() triangles of the construction's
    // order have added their pieces; the last of them is the current one.
    size_t Step() const { return step_; }
    size_t Steps() const { return steps_ ? steps_->Steps() : 0; }
    void ShowStep(size_t k);
    QLabel *StepLabel() { return stepLabel_; }

signals:
    // Stepping began or ended: the map window's stepping keys are its.
    void SteppingChanged(bool stepping);

public:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Changed();
    enum class Built { Made, Failed, Cancelled };
    Built Build();
    void ChooseSettings();
    void SteppingToggled(bool on);
    void MakeConstruction();
    void ShowStepText();
    void ShowWorking();
    // The ground made anew: no surface, no construction, nothing selected.
    void Forget();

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
    QAction *stepping_ = nullptr;
    std::optional<ContourSteps> steps_;
    std::vector<size_t> stepOf_; // a triangle's step (from 1)
    size_t step_ = 0;
    QWidget *stepBar_ = nullptr;
    QPushButton *first_ = nullptr, *previous_ = nullptr, *next_ = nullptr, *all_ = nullptr;
    QLabel *stepLabel_ = nullptr;
    std::vector<QShortcut *> mapKeys_;
    std::function<bool()> pressTaken_;
};

} // namespace chartis
