// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/terrainsettings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "core/text/numbertext.h"
#include "ui/qtext.h"

namespace chartis {

std::optional<ContourInterval> ReadMetresField(const QString &text)
{
    QString decimal = text.trimmed();
    if (decimal.count(QLatin1Char(',')) == 1 && !decimal.contains(QLatin1Char('.')))
        decimal.replace(QLatin1Char(','), QLatin1Char('.'));
    return ReadContourInterval(decimal.toStdString());
}

TerrainSettingsDialog::TerrainSettingsDialog(const TerrainOptions &options, QWidget *parent)
    : QDialog(parent), chosen_(options)
{
    setObjectName(QStringLiteral("TerrainSettings"));
    setWindowTitle(QString::fromUtf8("Ισοϋψείς"));
    auto *form = new QFormLayout(this);
    interval_ = new QLineEdit(options.Interval ? FromUtf8(ContourIntervalText(*options.Interval)) : QString());
    interval_->setObjectName(QStringLiteral("Interval"));
    interval_->setPlaceholderText(QString::fromUtf8("αυτόματη"));
    index_ = new QSpinBox;
    index_->setObjectName(QStringLiteral("IndexEvery"));
    index_->setRange(0, 100);
    index_->setValue(options.IndexEvery);
    index_->setSpecialValueText(QString::fromUtf8("καμία"));
    edge_ = new QLineEdit(options.MaxEdge > 0 ? FromUtf8(NumberText(options.MaxEdge)).trimmed() : QString());
    edge_->setObjectName(QStringLiteral("MaxEdge"));
    edge_->setPlaceholderText(QString::fromUtf8("χωρίς όριο"));
    styles_ = new QLineEdit(options.BreaklineStyles ? FromUtf8(BreaklineStylesText(options.BreaklineStyles))
                                                    : QString());
    styles_->setObjectName(QStringLiteral("Breaklines"));
    styles_->setPlaceholderText(QString::fromUtf8("όλοι οι τύποι γραμμών"));
    // Wide enough for the longest hint.
    for (QLineEdit *field : {interval_, edge_, styles_})
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(styles_->placeholderText()) + 24);
    form->addRow(QString::fromUtf8("Ισοδιάσταση (m):"), interval_);
    form->addRow(QString::fromUtf8("Κύρια ισοϋψής κάθε:"), index_);
    form->addRow(QString::fromUtf8("Μέγιστο μήκος πλευράς (m):"), edge_);
    form->addRow(QString::fromUtf8("Γραμμές θραύσης (τύποι 1-8 ή none):"), styles_);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("Problem"));
    problem_->setWordWrap(true);
    problem_->setTextFormat(Qt::PlainText);
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));
    problem_->hide();
    form->addRow(problem_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TerrainSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TerrainSettingsDialog::reject);
    // A note goes as soon as the field is changed again.
    for (QLineEdit *field : {interval_, edge_, styles_})
        connect(field, &QLineEdit::textEdited, problem_, [this] {
            problem_->clear();
            problem_->hide();
        });
}

QString TerrainSettingsDialog::Problem() const { return problem_->text(); }

void TerrainSettingsDialog::Refuse(QLineEdit *field, const QString &text)
{
    problem_->setText(text);
    problem_->show();
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void TerrainSettingsDialog::accept()
{
    TerrainOptions chosen = chosen_;
    const QString interval = interval_->text().trimmed();
    chosen.Interval.reset();
    if (!interval.isEmpty()) {
        chosen.Interval = ReadMetresField(interval);
        if (!chosen.Interval)
            return Refuse(interval_, QString::fromUtf8("«Ισοδιάσταση (m)»: το «%1» δεν διαβάζεται ως μέτρα. Δώσε έναν "
                                                       "αριθμό μεγαλύτερο από 0 με έως έξι δεκαδικά (π.χ. 0.5, 2 ή "
                                                       "2,5), ή άφησε το πεδίο κενό για την αυτόματη.")
                                         .arg(interval));
    }
    chosen.IndexEvery = index_->value();
    const QString edge = edge_->text().trimmed();
    chosen.MaxEdge = 0;
    if (!edge.isEmpty()) {
        const auto metres = ReadMetresField(edge);
        if (!metres)
            return Refuse(edge_, QString::fromUtf8("«Μέγιστο μήκος πλευράς (m)»: το «%1» δεν διαβάζεται ως μέτρα. "
                                                   "Δώσε έναν αριθμό μεγαλύτερο από 0 με έως έξι δεκαδικά (π.χ. 50 "
                                                   "ή 37,5), ή άφησε το πεδίο κενό για χωρίς όριο.")
                                     .arg(edge));
        chosen.MaxEdge = metres->Metres();
    }
    const QString styles = styles_->text().trimmed();
    chosen.BreaklineStyles.reset();
    if (!styles.isEmpty()) {
        QString compact = styles;
        compact.remove(QLatin1Char(' '));
        chosen.BreaklineStyles = ReadBreaklineStyles(compact.toStdString());
        if (!chosen.BreaklineStyles)
            return Refuse(styles_, QString::fromUtf8("«Γραμμές θραύσης»: το «%1» δεν διαβάζεται. Δώσε τύπους γραμμών "
                                                     "από 1 έως 8 που σχεδιάζουν, χωρισμένους με κόμμα (π.χ. "
                                                     "1,2,5), none για καμία, ή άφησε το πεδίο κενό για όλους.")
                                       .arg(styles));
    }
    chosen_ = chosen;
    QDialog::accept();
}

} // namespace chartis
