// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QLayout>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>

namespace chartis {

namespace {

// The columns of Qt's file list.
enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn, ColumnCount };

// The program's own names for the kinds of its files, in the file list's
// type column, where the desktop's MIME names would say "Raw disk image"
// of a map file.
QString OwnTypeName(const QString &suffix)
{
    const QString lower = suffix.toLower();
    if (lower == QLatin1String("txt"))
        return QString::fromUtf8("Αρχείο κειμένου");
    if (lower == QLatin1String("raf"))
        return QString::fromUtf8("Βάση δεδομένων σημείων");
    if (lower == QLatin1String("img"))
        return QString::fromUtf8("Αρχείο χάρτη");
    return {};
}

// The columns as desktop file managers write them: the size in whole
// kilobytes, rounded up (a 49-byte file is "1 KB"), the program's own type
// names, and sizes and dates in the program's Greek. Sorting still goes by
// the bytes and times, in the model below.
class FileSizes : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        if (index.column() == DateColumn)
            return DateText(files->lastModified(file));
        if (files->isDir(file))
            return QIdentityProxyModel::data(index, role);
        if (index.column() == SizeColumn)
            return KilobyteText(files->size(file));
        if (index.column() == TypeColumn)
            if (QString own = OwnTypeName(files->fileInfo(file).suffix()); !own.isEmpty())
                return own;
        return QIdentityProxyModel::data(index, role);
    }

    static QString KilobyteText(qint64 bytes)
    {
        return QLocale().toString((bytes + 1023) / 1024) + QStringLiteral(" KB");
    }
    static QString DateText(const QDateTime &time) { return QLocale().toString(time, QLocale::ShortFormat); }
};

// Widths that show a column's widest usual text whole: its header, a
// large size, a date in the user's format, a long file type.
int UsualWidth(const QTreeView &list, int column)
{
    const QFontMetrics metrics(list.font());
    QString widest;
    switch (column) {
    case SizeColumn: widest = FileSizes::KilobyteText(Q_INT64_C(999999) * 1024); break;
    case TypeColumn: widest = QString::fromUtf8("Ανεπεξέργαστη εικόνα δίσκου"); break;
    case DateColumn: widest = FileSizes::DateText(QDateTime(QDate(2026, 12, 28), QTime(22, 58))); break;
    default: widest = QString::fromUtf8("Ανεπεξέργαστη εικόνα δίσκου.img"); break;
    }
    const int padding = 3 * metrics.horizontalAdvance(QLatin1Char('M'));
    return std::max(metrics.horizontalAdvance(widest) + padding, list.header()->sectionSizeHint(column));
}

// The file list's columns as wide as their texts, the sidebar as wide as
// its places, and the dialog as wide as both, within the screen: nothing is
// cut at 96 dpi on a 1366 x 768 screen. Columns grow once the folder is
// read, where its files need more.
void FitFileDialog(QFileDialog &dialog)
{
    auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *sidebar = dialog.findChild<QAbstractItemView *>(QStringLiteral("sidebar"));
    auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter"));
    if (!list || !sidebar || !splitter || !dialog.layout())
        return;
    QHeaderView *header = list->header();
    header->setStretchLastSection(false);
    int columns = 0;
    for (int column = 0; column < ColumnCount; ++column) {
        header->resizeSection(column, UsualWidth(*list, column));
        columns += header->sectionSize(column);
    }
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const int listWidth = columns + 2 * list->frameWidth() + scrollBar;
    const int sidebarWidth = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() + scrollBar;
    splitter->setSizes({sidebarWidth, listWidth});
    const QMargins margins = dialog.layout()->contentsMargins();
    const QRect screen = dialog.screen()->availableGeometry();
    dialog.resize(std::min(sidebarWidth + splitter->handleWidth() + listWidth + margins.left() + margins.right(),
                           screen.width() * 19 / 20),
                  std::min(std::max(dialog.sizeHint().height(), 540), screen.height() * 9 / 10));

    if (auto *files = dialog.findChild<QFileSystemModel *>()) {
        QObject::connect(files, &QFileSystemModel::directoryLoaded, list, [list] {
            const QAbstractItemView &view = *list; // QTreeView hides the width it wants
            for (int column = 0; column < ColumnCount; ++column)
                if (view.sizeHintForColumn(column) > list->header()->sectionSize(column))
                    list->resizeColumnToContents(column);
        });
    }
}

// A message box that cannot be lost: window managers that draw a minimise
// button whatever the window asks for (openbox does) would hide a box that
// the program waits on; it comes straight back.
class MessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void changeEvent(QEvent *event) override
    {
        QMessageBox::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange && isMinimized())
            QTimer::singleShot(0, this, [this] { setWindowState(windowState() & ~Qt::WindowMinimized); });
    }
};

} // namespace

QString ProgramTitle() { return QString::fromUtf8("Σχεδίαση Ψηφιακού Χάρτη"); }

bool LoadQtDialogTexts(QTranslator &translator) { return translator.load(QStringLiteral(":/translations/qt_el.qm")); }

bool SpeakGreek(QTranslator &translator)
{
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    return LoadQtDialogTexts(translator) && QCoreApplication::installTranslator(&translator);
}

namespace {

// The descriptions of the program's filters as the dialog shows them.
QString GreekDescription(const QString &description)
{
    static const std::pair<const char *, const char *> names[] = {
        {"All Files", "Όλα τα αρχεία"},
        {"Text Files", "Αρχεία κειμένου"},
        {"Random Files", "Βάσεις δεδομένων σημείων"},
        {"Map Files", "Αρχεία χάρτη"},
    };
    for (const auto &[english, greek] : names)
        if (description == QLatin1String(english))
            return QString::fromUtf8(greek);
    return description;
}

} // namespace

QString QtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "*.*" means every file, also one without an extension, as users
        // of the program expect; Qt would list only names with a point.
        if (patterns.trimmed() == QStringLiteral("*.*"))
            patterns = QStringLiteral("*");
        entries << GreekDescription(parts[i].trimmed()) + QStringLiteral(" (") + patterns.trimmed() + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

QWidget *QtDialogs::Parent() const
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return mainWindow_;
}

void QtDialogs::ShowMessage(const QString &text, QWidget *over) { OfferMessage(text, QString(), over); }

bool QtDialogs::OfferMessage(const QString &text, const QString &other, QWidget *over)
{
    MessageBox box(QMessageBox::NoIcon, ProgramTitle(), text, QMessageBox::Ok, over ? over : Parent());
    box.setTextFormat(Qt::PlainText);
    // Only a close button in the frame; the box has a fixed size, and its
    // OK button shows no picture whatever the style.
    box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                       | Qt::WindowCloseButtonHint);
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    QAbstractButton *second = nullptr;
    if (!other.isEmpty()) {
        // OK stays the default: Enter and the frame's close button only
        // close the box.
        second = box.addButton(other, QMessageBox::ActionRole);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.exec();
    return second && box.clickedButton() == second;
}

QString QtDialogs::ChooseSaveFile(const QString &filter, const QString &suggested, QWidget *over)
{
    QString start = suggested;
    if (QFileInfo(suggested).isRelative() && !lastFolder_.isEmpty())
        start = lastFolder_ + QLatin1Char('/') + suggested;
    return RunFileDialog(over ? over : Parent(), QFileDialog::AcceptSave, start, filter);
}

QString QtDialogs::ChooseOpenFile(const QString &filter)
{
    return RunFileDialog(Parent(), QFileDialog::AcceptOpen, lastFolder_, filter);
}

// Qt's own dialog, in Greek. Open takes the name of a file that does not
// exist yet (the database is often a new file) and never asks about an
// existing one; Save gives a name without an ending the suggested file's
// ending, and asks in Greek before it replaces a file.
QString QtDialogs::RunFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &start,
                                 const QString &filter)
{
    const bool open = mode == QFileDialog::AcceptOpen;
    const QString title = QString::fromUtf8(open ? "Άνοιγμα" : "Αποθήκευση");
    QFileDialog dialog(parent, title, start, QtFileFilter(filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Asked below; Qt's own question would come in the language of its
    // translations.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setProxyModel(new FileSizes(&dialog));
    if (!open) {
        // A name typed without an ending gets that of the chosen type, which
        // is at first the suggested name's.
        if (const QString suffix = QFileInfo(start).suffix(); !suffix.isEmpty()) {
            dialog.setDefaultSuffix(suffix);
            for (const QString &type : dialog.nameFilters())
                if (type.contains(QStringLiteral("*.") + suffix + QLatin1Char(')'), Qt::CaseInsensitive))
                    dialog.selectNameFilter(type);
        }
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &type) {
            static const QRegularExpression ending(QStringLiteral("\\*\\.(\\w+)\\)"));
            if (auto match = ending.match(type); match.hasMatch())
                dialog.setDefaultSuffix(match.captured(1));
        });
    }
    dialog.setLabelText(QFileDialog::Accept, title);
    dialog.setLabelText(QFileDialog::Reject, QString::fromUtf8("Άκυρο"));
    dialog.setLabelText(QFileDialog::LookIn, QString::fromUtf8(open ? "Αναζήτηση σε:" : "Αποθήκευση σε:"));
    dialog.setLabelText(QFileDialog::FileName, QString::fromUtf8("Όνομα αρχείου:"));
    dialog.setLabelText(QFileDialog::FileType, QString::fromUtf8("Αρχεία τύπου:"));
    FitFileDialog(dialog);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        QString chosen = QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
        if (!open && QFileInfo::exists(chosen)) {
            QMessageBox ask(
                QMessageBox::Question, ProgramTitle(),
                QString::fromUtf8("Το αρχείο «%1» υπάρχει ήδη.\nΝα αντικατασταθεί;").arg(QFileInfo(chosen).fileName()),
                QMessageBox::Yes | QMessageBox::No, &dialog);
            ask.button(QMessageBox::Yes)->setText(QString::fromUtf8("Ναι"));
            ask.button(QMessageBox::No)->setText(QString::fromUtf8("Όχι"));
            ask.setDefaultButton(QMessageBox::No);
            if (ask.exec() != QMessageBox::Yes)
                continue;
        }
        lastFolder_ = QFileInfo(chosen).absolutePath();
        return chosen;
    }
}

} // namespace chartis
