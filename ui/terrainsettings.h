// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// «Ισοϋψείς…»: the interval, the index contours, the outline's maximum
// edge and the breaklines of the ground in the map window. An empty field
// keeps its automatic value (the round interval, no limit, every line
// style); a value that cannot be read is refused with a Greek note under
// the fields that names the field, the focus goes back to it and the
// dialog stays open.

#include <QDialog>

#include "core/terrain/mapterrain.h"

class QLabel;
class QLineEdit;
class QSpinBox;

namespace chartis {

class TerrainSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    TerrainSettingsDialog(const TerrainOptions &options, QWidget *parent = nullptr);

    // What was chosen, once accepted.
    const TerrainOptions &Chosen() const { return chosen_; }

    QLineEdit *IntervalField() { return interval_; }
    QSpinBox *IndexField() { return index_; }
    QLineEdit *MaxEdgeField() { return edge_; }
    QLineEdit *BreaklinesField() { return styles_; }
    // The note of a refused value; empty while there is none.
    QString Problem() const;

    void accept() override;

private:
    void Refuse(QLineEdit *field, const QString &text);

    TerrainOptions chosen_;
    QLineEdit *interval_ = nullptr;
    QSpinBox *index_ = nullptr;
    QLineEdit *edge_ = nullptr;
    QLineEdit *styles_ = nullptr;
    QLabel *problem_ = nullptr;
};

// Metres as the dialog reads them: "0.5", also with the Greek decimal
// comma "0,5"; more than 0, up to six decimals. Empty where the text is
// none of that.
std::optional<ContourInterval> ReadMetresField(const QString &text);

} // namespace chartis
