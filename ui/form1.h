// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The main window: it owns the program state, the map window and the one
// window system over both windows, and runs every command of either.

#include <QMainWindow>
#include <QString>

#include <memory>

#include "core/map/session.h"

class QAction;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace chartis {

class CheckWindow;
class Dialogs;
class Form2;
class ImportWindow;
class MapStudy;
class QtWindowSystem;

// The three chosen files. The scale option lives in the session.
struct ProgramState
{
    QString CoordinatesPath;
    QString DatabasePath;
    QString MapFilePath;
    bool CoordinatesChosen = false;
    bool DatabaseChosen = false;
    bool MapFileChosen = false;
};

class Form1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit Form1(Dialogs &dialogs, QWidget *parent = nullptr);
    ~Form1() override;

    const ProgramState &State() const { return state_; }
    Session &RunSession() { return session_; }
    // Made with this window, hidden until the first drawing.
    Form2 *MapWindow() { return form2_.get(); }
    QtWindowSystem &Windows() { return *windows_; }
    // The map window's instruction list, point numbers and redraw on save.
    MapStudy &Study() { return *study_; }
    // The report of the last file check; null before the first.
    CheckWindow *CheckReport() { return checkWindow_.get(); }
    // The import's window; null before it was first opened.
    ImportWindow *ImportDialog() { return importWindow_.get(); }
    // Opens it for `input` (empty: the user chooses the file).
    void OpenImport(const QString &input);

protected:
    // Closing through the frame ends the program, as the exit item does.
    void closeEvent(QCloseEvent *event) override;

private slots:
    void ff1Click();
    void ff2Click();
    void ff3Click();
    void CheckFilesClick();
    void ImportClick();
    void ff4Click();
    void Db1Click();
    void Mp1Click();
    void DrawPointsClick();
    void Pl11Click();
    void Command1Click();
    // The map window's press and exit item.
    void Picture1MouseDown(float x, float y);
    void Map2Click();
    void ExportDxfClick();
    void ExportGisClick();
    // The map window's sheet items: print, export.
    void PrintClick();
    void ExportSheetClick();

private:
    void ChooseFile(const QString &filter, QString &path, QLabel *label, bool &chosen);
    // Whether the database and the map file are chosen; shows the guard's
    // message over the map window where not.
    bool MapFilesChosen();
    // The drawing of Mp1, or of drawPointsAction_ (`pointsOnly`), its files chosen.
    void Draw(bool pointsOnly);

    Dialogs &dialogs_;
    ProgramState state_;
    Session session_;

    QMenu *F1 = nullptr;
    QAction *ff1 = nullptr;
    QAction *ff2 = nullptr;
    QAction *ff3 = nullptr;
    QAction *importAction_ = nullptr;
    QAction *checkFilesAction_ = nullptr;
    QAction *ff4 = nullptr;
    QMenu *Db = nullptr;
    QAction *Db1 = nullptr;
    QMenu *Mp = nullptr;
    QAction *Mp1 = nullptr;
    QAction *drawPointsAction_ = nullptr;
    QMenu *Pl0 = nullptr;
    QAction *Pl11 = nullptr;

    QGroupBox *Frame1 = nullptr;
    QPushButton *Command1 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label3 = nullptr;

    std::unique_ptr<Form2> form2_;
    // After the map window: it refers to it and to Label7.
    std::unique_ptr<QtWindowSystem> windows_;
    std::unique_ptr<MapStudy> study_;
    std::unique_ptr<CheckWindow> checkWindow_;
    std::unique_ptr<ImportWindow> importWindow_;
};

} // namespace chartis
