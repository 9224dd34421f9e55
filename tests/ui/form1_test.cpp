// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <cstring>

#include "core/build/databasebuild.h"
#include "core/command/commandline.h"
#include "core/map/mapframe.h"
#include "core/text/failure.h"
#include "tests/ui/fakedialogs.h"
#include "tests/ui/qtfiles.h"
#include "ui/checkwindow.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/mapstudy.h"
#include "ui/pointlabels.h"
#include "ui/twips.h"

using chartis::Form1;
using chartis::TwipsRect;

using chartis::test::Read;
using chartis::test::Write;

namespace {

// At 20 twips per pixel the canvas margin, 400 twips, is a whole pixel.
constexpr double TwipsPerPixel = 20;

// The leading space belongs to the text, since the tests compare the whole message.
QString Guard() { return QString::fromUtf8(" Βάλε πρώτα τα αρχεία (α) συντεταγμένων, (β) Βάσης δεδομένων"); }

// Three points and the end entry; one red segment from point 1 to point 3
// and the summit symbol "K" at point 2.
const char *const ListText = "1,1000,2000,120.5\n2,1050.25,2010.75,118\n3,990,2080.5,131.2\n0,0,0,0\n";
// In "L,3,1,3" the last two fields are the end points 1 and 3. Replacing the last by 9, which the
// list doesn't have, is how a test makes the first command fail while drawing.
const char *const MapText = "L,3,1,3\nS,1,2,0\nL,0,0,0\n";

// Builds the 28 bytes of one database record by hand: a 4-byte number, then three 8-byte doubles
// at offsets 4, 12 and 20, with no padding between them. The expected file thus doesn't depend on
// the code under test.
QByteArray Record(int32_t number, double x, double y, double elevation)
{
    QByteArray bytes(28, '\0');
    qToLittleEndian(number, bytes.data());
    for (const auto &[offset, value] : {std::pair{4, x}, {12, y}, {20, elevation}}) {
        uint64_t bits = 0;
        // Copying the bits into an integer of the same size lets the byte order be fixed as
        // little-endian, so the expected bytes are the same on any host.
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian(bits, bytes.data() + offset);
    }
    return bytes;
}

// Looks through all descendants of the form, so the menu holding the item doesn't matter. An
// unknown name aborts the whole run instead of failing one test, which is why callers trigger the
// result unchecked.
QAction *Item(Form1 &form, const char *name)
{
    auto *action = form.findChild<QAction *>(QString::fromLatin1(name));
    if (!action)
        qFatal("no menu item %s", name);
    return action;
}

QLabel *LabelOf(QWidget &form, const char *name)
{
    auto *label = form.findChild<QLabel *>(QString::fromLatin1(name));
    if (!label)
        qFatal("no label %s", name);
    return label;
}

// A letter outside the Greek block, where the window's texts allow only
// "ASCII", "Binary" and the Latin a of "aρχείου".
QString ForeignLetters(QString text)
{
    // The permitted words go first, so that their Latin letters aren't counted. "Άνοιγμα aρχείου
    // χάρτη ASCII" leaves just "a", while digits, blanks and punctuation are dropped by the letter
    // test below.
    text.remove(QStringLiteral("ASCII")).remove(QStringLiteral("Binary"));
    QString foreign;
    for (const QChar c : std::as_const(text))
        if (c.isLetter() && !(c.unicode() >= 0x0370 && c.unicode() <= 0x03FF))
            foreign += c;
    return foreign;
}

// Where the map canvas shows a map point, in drawing-area pixels.
QPoint CanvasPixel(const chartis::Session &session, double mapX, double mapY)
{
    // Repeats the map's transformation in twips: 400 of margin on each side, and Y measured down
    // from MaxY because pixel rows grow downwards. The sum is rounded to a whole twip before it
    // becomes a pixel. A drawing run must have filled the session's frame first.
    const auto &frame = session.Frame;
    const double x = std::nearbyint((mapX - frame.MinX) * frame.ScaleX + 400);
    const double y = std::nearbyint((frame.MaxY - mapY) * frame.ScaleY + 400);
    return {chartis::TwipsToPixels(x), chartis::TwipsToPixels(y)};
}

} // namespace

// Drives the main window through its menu items by object name, with file choices queued in
// dialogs_ and messages read back from there. Each test makes its own Form1; init() resets the
// dialogs and cleanup() empties the working folder and the cursor stack, so tests pass nothing on
// through them. The window settings folder, in contrast, is kept for the whole run.
class Form1Test : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A fixed ratio in place of the screen's makes the pixel positions and sizes expected
        // below the same on any display.
        chartis::SetTwipsPerPixel(TwipsPerPixel);
        // The windows' kept places go to a folder of this run alone.
        QVERIFY(settings_.isValid());
        // The new path holds for QSettings objects made from here on, so it is set before any test
        // makes a form.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    }
    void init()
    {
        QVERIFY(folder_.isValid());
        // A fresh object drops the recorded messages, owners and filters as well as answers that
        // an earlier test left in the queue.
        dialogs_ = chartis::test::FakeDialogs();
    }
    void cleanup()
    {
        // Override cursors form a stack that belongs to the application, not to a window. A test
        // that ends with the map window shown can leave a cross on it, so the stack is emptied
        // down to null before the next test checks it.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        // The folder object lives as long as the test class, so its contents are removed by hand
        // and the same path is made again. guardWithoutFiles() relies on this when it expects an
        // empty folder.
        QDir(folder_.path()).removeRecursively();
        QDir().mkpath(folder_.path());
    }

    void startsWithNothingChosen()
    {
        Form1 form(dialogs_);
        const chartis::ProgramState &state = form.State();
        // Flags and paths are checked apart, since the two can differ: after a cancelled choice
        // the path is empty but the flag stays true.
        QVERIFY(!state.CoordinatesChosen && !state.DatabaseChosen && !state.MapFileChosen);
        QVERIFY(state.CoordinatesPath.isEmpty() && state.DatabasePath.isEmpty() && state.MapFilePath.isEmpty());
        QVERIFY(form.RunSession().UniformScale);
        QVERIFY(!form.MapWindow()->isVisible()); // made, never shown
        for (const char *name : {"Label1", "Label2", "Label3"})
            QCOMPARE(LabelOf(form, name)->text(), QString());
    }

    void textsCharacterForCharacter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // The object name serves both as the row's tag in the test output and as the value for the
        // lookup. Captions are Greek and are therefore decoded as UTF-8.
        auto row = [](const char *name, const char *text) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(text);
        };
        row("F1", "Αρχείο");
        row("ff1", "Άνοιγμα aρχείου συν/νων ASCII");
        row("ff2", "Άνοιγμα aρχείου συν/νων δυαδικού");
        row("ff3", "Άνοιγμα aρχείου χάρτη ASCII");
        row("checkFilesAction", "Έλεγχος αρχείων…");
        row("ff4", "Έξοδος");
        row("Db", "Δημιουργία βάσης δεδομένων");
        row("Db1", "Δημιούργησε Β. Δ.");
        row("Mp", "Σχεδίασε χάρτη");
        row("Mp1", "Σχεδίασε");
        row("drawPointsAction", "Σχεδίασε μόνο τα σημεία");
        row("Pl0", "Πληροφορίες/άδεια/περιορισμοί");
        row("Pl11", "Πληροφορίες/άδεια/περιορισμοί");
        row("Command1", "Κλίμακα");
        row("Label7", "Ομοιόμορφη κλίμακα");
        row("Label4", "Συντεταγμένες  ASCII");
        row("Label5", "Βάση Δεδομένων Binary");
        row("Label6", "Κωδικοί Χάρτη ASCII");
        row("Form1", "Σχεδίαση Ψηφιακού Χάρτη");
    }
    void textsCharacterForCharacter()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        Form1 form(dialogs_);
        QString shown;
        // The window's own name is handled first because findChild() searches the descendants and
        // doesn't consider the form itself.
        if (name == QStringLiteral("Form1"))
            shown = form.windowTitle();
        else if (auto *menu = form.findChild<QMenu *>(name))
            shown = menu->title();
        else if (auto *action = form.findChild<QAction *>(name))
            shown = action->text();
        else if (auto *button = form.findChild<QPushButton *>(name))
            shown = button->text();
        else if (auto *label = form.findChild<QLabel *>(name))
            shown = label->text();
        else
            QFAIL("no such control");
        // A menu's caption reads as it always has: the mark of its Alt
        // letter is not shown, only its letter underlined.
        if (form.findChild<QMenu *>(name) || form.findChild<QAction *>(name)) {
            // Exactly one mark is demanded before the marks are taken out; otherwise a caption
            // without an Alt letter, or with two marks, would still compare equal.
            QCOMPARE(shown.count(QLatin1Char('&')), 1);
            shown.remove(QLatin1Char('&'));
        }
        QCOMPARE(shown, text);

        // True for ff1, ff2 and ff3, whose captions hold a Latin a that looks like the Greek
        // alpha. ff4 is the exit item and is all Greek.
        const bool latinA = name.startsWith(QStringLiteral("ff")) && name != QStringLiteral("ff4");
        if (latinA) {
            // "Άνοιγμα" takes positions 0 to 6 and the blank position 7, so the doubtful letter
            // stands at 8. Comparing the code point tells it from the Greek letter that looks the
            // same.
            QCOMPARE(shown.at(8), QChar(0x0061));
            QCOMPARE(ForeignLetters(shown), QStringLiteral("a"));
        } else {
            QCOMPARE(ForeignLetters(shown), QString());
        }
    }

    // Alt letters, F10 and the main commands' keys, shown in the menus.
    void keyboard()
    {
        Form1 form(dialogs_);
        form.show();
        // The key clicks at the end go through the window's shortcut handling, so the window has
        // to be on the screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const std::pair<const char *, QKeySequence> keys[] = {
            {"ff1", QKeySequence(Qt::CTRL | Qt::Key_1)}, {"ff2", QKeySequence(Qt::CTRL | Qt::Key_2)},
            {"ff3", QKeySequence(Qt::CTRL | Qt::Key_3)}, {"checkFilesAction", QKeySequence(Qt::Key_F7)},
            {"ff4", QKeySequence(Qt::CTRL | Qt::Key_Q)}, {"Db1", QKeySequence(Qt::CTRL | Qt::Key_B)},
            {"Mp1", QKeySequence(Qt::Key_F5)},           {"drawPointsAction", QKeySequence(Qt::SHIFT | Qt::Key_F5)}};
        for (const auto &[name, key] : keys)
            QCOMPARE(Item(form, name)->shortcut(), key);
        // The menus' letters differ, and so do the items' of each menu.
        auto differ = [](const QList<QAction *> &actions) {
            // The set drops repeated letters, so equal sizes mean that no two entries share one.
            // The test for an empty string is needed as well: a single entry without an Alt letter
            // would still count as a distinct value.
            QSet<QString> letters;
            for (const QAction *action : actions)
                letters << QKeySequence::mnemonic(action->text()).toString();
            return letters.size() == actions.size() && !letters.contains(QString());
        };
        QVERIFY(differ(form.menuBar()->actions()));
        for (QAction *entry : form.menuBar()->actions())
            QVERIFY2(differ(entry->menu()->actions()), qPrintable(entry->text()));
        // A key draws: the guard's message, as the item gives it.
        QTest::keyClick(&form, Qt::Key_F5);
        // No file has been chosen in this form, so F5 reaches the drawing command and ends at its
        // guard. Exactly one message also shows that one key press triggers the item once.
        QCOMPARE(dialogs_.Messages, QStringList{Guard()});
        QTest::keyClick(&form, Qt::Key_F10);
        // The menu opens through the event loop, so the comparison is repeated until the popup is
        // there or the time runs out.
        QTRY_COMPARE(QApplication::activePopupWidget(), form.findChild<QMenu *>(QStringLiteral("F1")));
        // An open popup holds keyboard and mouse input, so it is closed before the form goes.
        QApplication::activePopupWidget()->close();
    }

    // The map window's menus and items have Alt letters too, each a letter
    // of its caption, and read as their captions: the mark is not shown.
    void mapWindowAltLetters()
    {
        Form1 form(dialogs_);
        chartis::Form2 &map = *form.MapWindow();
        // Keyed by object name, so order and menu don't matter here. An entry missing from this
        // table still needs its single mark, but its text isn't compared.
        const QHash<QString, QString> captions = {
            {QStringLiteral("Map1"), QString::fromUtf8("Χάρτης")},
            {QStringLiteral("Map2"), QString::fromUtf8("Έξοδος")},
            {QStringLiteral("printAction"), QString::fromUtf8("Εκτύπωση…")},
            {QStringLiteral("exportSheetAction"), QString::fromUtf8("Εξαγωγή φύλλου…")},
            {QStringLiteral("exportDxfAction"), QString::fromUtf8("Εξαγωγή DXF…")},
            {QStringLiteral("exportGisAction"), QString::fromUtf8("Εξαγωγή GeoPackage…")},
            {QStringLiteral("instructionsAction"), QString::fromUtf8("Εντολές χάρτη")},
            {QStringLiteral("pointLabelsAction"), QString::fromUtf8("Αριθμοί σημείων")},
            {QStringLiteral("Map5"), QString::fromUtf8("Ισοϋψείς…")},
            {QStringLiteral("Map6"), QString::fromUtf8("Τρίγωνα")},
            {QStringLiteral("Map7"), QString::fromUtf8("Ισοϋψείς")},
            {QStringLiteral("viewMenu"), QString::fromUtf8("Προβολή")},
            {QStringLiteral("zoomInAction"), QString::fromUtf8("Μεγέθυνση")},
            {QStringLiteral("zoomOutAction"), QString::fromUtf8("Σμίκρυνση")},
            {QStringLiteral("wholeMapAction"), QString::fromUtf8("Όλος ο χάρτης")},
            {QStringLiteral("toolsMenu"), QString::fromUtf8("Εργαλεία")},
            {QStringLiteral("distanceAction"), QString::fromUtf8("Απόσταση και αζιμούθιο")},
            {QStringLiteral("areaAction"), QString::fromUtf8("Εμβαδόν")}};
        QSet<QString> seen;
        // Each entry's letter, without its accent (Έ and Ε are one key for
        // a student), after checking that the entry has exactly one mark
        // and reads as its caption.
        auto letters = [&](const QList<QAction *> &actions, const QString &where) {
            // Gives one letter for each entry that isn't a separator, in menu order. At the first
            // bad entry it returns a list with just the complaint instead, and it notes each
            // accepted name in seen on the way.
            QStringList found;
            for (QAction *action : actions) {
                if (action->isSeparator())
                    continue;
                // An entry that opens a menu is the menu's own action, and the object name in the
                // table belongs to the menu, so the name is taken from there.
                const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
                QString shown = action->text();
                const QString mnemonic = QKeySequence::mnemonic(shown).toString();
                if (shown.count(QLatin1Char('&')) != 1 || mnemonic.isEmpty())
                    return QStringList{where + QStringLiteral(": no single Alt letter in ") + shown};
                shown.remove(QLatin1Char('&'));
                if (captions.contains(name) && shown != captions.value(name))
                    return QStringList{name + QStringLiteral(" reads ") + shown};
                seen << name;
                // The mnemonic reads like "Alt+Έ". Decomposing it splits the letter into Ε and its
                // accent, and the first five characters keep "Alt+" and the bare letter, so Έ and
                // Ε compare as equal.
                found << mnemonic.normalized(QString::NormalizationForm_D).left(5).toUpper();
            }
            return found;
        };
        auto unique = [](const QStringList &found) { return QSet<QString>(found.begin(), found.end()).size(); };
        const QStringList bar = letters(map.menuBar()->actions(), QStringLiteral("menu bar"));
        QCOMPARE(unique(bar), bar.size());
        // Three menus are expected. The count also catches a complaint from letters(), which is a
        // list of one and would pass the uniqueness check above.
        QCOMPARE(bar.size(), 3);
        for (QAction *entry : map.menuBar()->actions()) {
            // Letters have to differ within one menu, not across menus, since just the open menu
            // answers to them. Each menu is therefore checked by itself.
            const QStringList items = letters(entry->menu()->actions(), entry->text());
            QVERIFY2(unique(items) == items.size(), qPrintable(items.join(QLatin1Char(' '))));
        }
        // Every captioned entry is there.
        for (auto it = captions.cbegin(); it != captions.cend(); ++it)
            QVERIFY2(seen.contains(it.key()), qPrintable(it.key()));

        // Alt and a letter opens a menu, and its item's letter chooses it.
        map.show();
        QVERIFY(QTest::qWaitForWindowExposed(&map));
        map.activateWindow();
        // Being on the screen isn't enough for the Alt key: the window must also be the active one
        // before the keys are sent.
        QVERIFY(QTest::qWaitForWindowActive(&map));
        auto greek = [](QWidget *to, char16_t upper, Qt::KeyboardModifiers keys) {
            // Qt has no named key constants for Greek letters; the upper-case code point itself
            // serves as the key code. The lower-case letter is sent along as the text that a
            // keyboard would deliver.
            QTest::sendKeyEvent(QTest::Click, to, static_cast<Qt::Key>(upper), QString(QChar(upper)).toLower(), keys);
        };
        // The spy has to be in place before the keys are sent, because it counts the signals from
        // its creation on.
        QSignalSpy whole(map.findChild<QAction *>(QStringLiteral("wholeMapAction")), &QAction::triggered);
        greek(&map, u'Π', Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), map.findChild<QMenu *>(QStringLiteral("viewMenu")));
        greek(QApplication::activePopupWidget(), u'Χ', Qt::NoModifier);
        QTRY_COMPARE(whole.count(), 1);
        // Choosing the item must also close the menu. A second popup left open would show up here.
        QVERIFY(QApplication::activePopupWidget() == nullptr);
    }

    // The check report is a tool window of the map window, back where it was left.
    void theCheckReportIsAToolWindowOfTheMap()
    {
        // Kept outside the block so that it outlives the first form. The form is destroyed at the
        // block's end, and the second one can then know the place just from what was stored, not
        // from a window that is still alive.
        QPoint place;
        {
            Form1 form(dialogs_);
            ChooseAll(form);
            // The database path is chosen but nothing has been built there. The report must open
            // all the same.
            Item(form, "checkFilesAction")->trigger();
            QWidget *report = form.CheckReport();
            QVERIFY(report && report->isVisible());
            QVERIFY(report->windowFlags().testFlag(Qt::Tool));
            QCOMPARE(report->parentWidget(), form.MapWindow());
            // The odd offset moves the report away from where it opened by itself, so a second
            // report that just took its default place wouldn't match.
            report->move(report->pos() + QPoint(41, 17));
            // Read back after the move, not computed, so that the comparison uses the position the
            // window really has.
            place = report->pos();
            report->close();
        }
        Form1 form(dialogs_);
        ChooseAll(form);
        Item(form, "checkFilesAction")->trigger();
        QCOMPARE(form.CheckReport()->pos(), place);
    }

    void menusInTheirOrder()
    {
        Form1 form(dialogs_);
        QStringList menus;
        for (QAction *action : form.menuBar()->actions()) {
            // Writes each menu as its name, a colon and its items' names. An item that is added,
            // dropped or moved changes the string, and a separator without a name would leave an
            // extra blank.
            QString entry = action->menu()->objectName() + QLatin1Char(':');
            for (QAction *item : action->menu()->actions())
                entry += QLatin1Char(' ') + item->objectName();
            menus << entry;
        }
        QCOMPARE(menus, (QStringList{QStringLiteral("F1: ff1 ff2 ff3 importAction checkFilesAction ff4"),
                                     QStringLiteral("Db: Db1"), QStringLiteral("Mp: Mp1 drawPointsAction"),
                                     QStringLiteral("Pl0: Pl11")}));
    }

    // The window's width is fixed; a large desktop font must not push the
    // last menu behind the menu bar's overflow button.
    void menusFitWhateverTheDesktopFont()
    {
        // The application font and the twips ratio are global. Both are put back at the end, after
        // the inner block has destroyed the form, because the other tests count pixels at 20
        // twips.
        const QFont desktop = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        chartis::SetTwipsPerPixel(0); // the screen's, as in the program: fonts follow its dpi too
        {
            Form1 form(dialogs_);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QMenuBar *bar = form.menuBar();
            // A menu that has gone behind the overflow button has no place of its own on the bar,
            // so the check asks for a rectangle that isn't empty as well as for a right edge
            // inside the bar.
            const QRect last = bar->actionGeometry(bar->actions().constLast());
            QVERIFY2(!last.isEmpty() && last.right() < bar->width(),
                     qPrintable(QStringLiteral("last menu ends at %1 of %2").arg(last.right()).arg(bar->width())));
        }
        QApplication::setFont(desktop);
        chartis::SetTwipsPerPixel(TwipsPerPixel);
    }

    void placesInTwips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        // The conversion to pixels happens as the table is filled, which is after initTestCase()
        // has set the ratio. Frame1's left and top of 240 and 1560 twips become 12 and 78 pixels.
        auto row = [](const char *name, int left, int top, int width, int height) {
            QTest::newRow(name) << QString::fromLatin1(name) << TwipsRect(left, top, width, height);
        };
        row("Frame1", 240, 1560, 7095, 2175);
        row("Command1", 120, 360, 1815, 375);
        row("Label7", 1920, 360, 2295, 375);
        row("Label4", 120, 840, 2055, 375);
        row("Label1", 2160, 840, 4815, 375);
        row("Label5", 120, 1200, 2055, 375);
        row("Label2", 2160, 1200, 4815, 375);
        row("Label6", 120, 1560, 2055, 375);
        row("Label3", 2160, 1560, 4815, 375);
    }
    void placesInTwips()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        Form1 form(dialogs_);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Measures the area under the menu bar, not the whole window, whose height also depends on
        // the desktop's menu font.
        QCOMPARE(form.centralWidget()->size(), TwipsRect(0, 0, 8505, 4650).size());
        auto *widget = form.findChild<QWidget *>(name);
        QVERIFY(widget);
        // A widget's geometry is relative to its parent. The label rows are therefore places
        // inside Frame1, and the parent check further down is what makes their numbers meaningful.
        QCOMPARE(widget->geometry(), place);
        if (name == QStringLiteral("Frame1")) {
            QCOMPARE(qobject_cast<QGroupBox *>(widget)->title(), QString());
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            // A single-line border.
            QCOMPARE(label->frameShape(), QFrame::Box);
            QCOMPARE(label->frameWidth(), 1);
            QCOMPARE(label->parentWidget()->objectName(), QStringLiteral("Frame1"));
        }
    }

    void fileCommandsStoreAndShowTheChoice_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("label");
        QTest::newRow("coordinate list") << QStringLiteral("ff1") << QStringLiteral("All Files|*.*|Text Files|*.txt")
                                         << QStringLiteral("Label1");
        QTest::newRow("database") << QStringLiteral("ff2") << QStringLiteral("All Files|*.*|Random Files|*.raf")
                                  << QStringLiteral("Label2");
        QTest::newRow("map file") << QStringLiteral("ff3")
                                  << QStringLiteral("All Files|*.*|Text Files|*.txt|Map Files|*.img")
                                  << QStringLiteral("Label3");
    }
    void fileCommandsStoreAndShowTheChoice()
    {
        QFETCH(QString, item);
        QFETCH(QString, filter);
        QFETCH(QString, label);
        Form1 form(dialogs_);
        // Reads the state anew at each call and picks the pair that belongs to the item of this
        // row, so one sequence of checks serves all three commands.
        auto pathAndFlag = [&]() -> std::pair<QString, bool> {
            const chartis::ProgramState &state = form.State();
            if (item == QStringLiteral("ff1"))
                return {state.CoordinatesPath, state.CoordinatesChosen};
            if (item == QStringLiteral("ff2"))
                return {state.DatabasePath, state.DatabaseChosen};
            return {state.MapFilePath, state.MapFileChosen};
        };
        // Neither file exists, and the extensions don't fit every filter. The commands just store
        // what the dialog returns, and the empty message list at the end shows that nothing was
        // opened or refused.
        const QString first = folder_.filePath(QString::fromUtf8("λόφος.txt"));
        const QString second = folder_.filePath(QStringLiteral("second.raf"));
        // One answer for each of the three triggers; the empty string at the end plays the
        // cancelled dialog.
        dialogs_.Answers = {first, second, QString()};

        Item(form, item.toLatin1().constData())->trigger();
        QCOMPARE(pathAndFlag(), std::pair(first, true));
        QCOMPARE(LabelOf(form, label.toLatin1().constData())->text(), first);

        // Again: the new choice replaces path and label.
        Item(form, item.toLatin1().constData())->trigger();
        QCOMPARE(pathAndFlag(), std::pair(second, true));
        QCOMPARE(LabelOf(form, label.toLatin1().constData())->text(), second);

        // Cancelled: empty path and label, the flag stays true.
        Item(form, item.toLatin1().constData())->trigger();
        QCOMPARE(pathAndFlag(), std::pair(QString(), true));
        QCOMPARE(LabelOf(form, label.toLatin1().constData())->text(), QString());

        // The filter is asked for each time, also by the cancelled dialog, since it is recorded
        // before the answer is taken.
        QCOMPARE(dialogs_.Filters, (QStringList{filter, filter, filter}));
        QCOMPARE(dialogs_.Messages, QStringList());
    }

    void guardWithoutFiles()
    {
        Form1 form(dialogs_);
        Item(form, "Db1")->trigger();
        Item(form, "Mp1")->trigger();
        // Building and drawing use the same guard text, although they need different files.
        QCOMPARE(dialogs_.Messages, (QStringList{Guard(), Guard()}));
        QVERIFY(!form.MapWindow()->isVisible()); // made, never shown
        // A refused command must not leave an empty or half-made file behind; cleanup() has left
        // the folder empty for this check.
        QCOMPARE(QDir(folder_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // «Σχεδίασε μόνο τα σημεία» needs the database alone, also in a fresh
    // session: the points, their numbers and elevations. «Σχεδίασε» still
    // wants the map file, with the point numbers on or off.
    void thePointsAloneNeedOnlyTheDatabase()
    {
        Form1 form(dialogs_);
        Item(form, "drawPointsAction")->trigger();
        QCOMPARE(dialogs_.Messages, QStringList{QString::fromUtf8("Βάλε πρώτα το αρχείο (β) Βάσης δεδομένων")});
        QVERIFY(!form.MapWindow()->isVisible());
        // Emptied so that the later comparison with an empty list covers just the build and the
        // drawing.
        dialogs_.Messages.clear();

        const QString list = Write(folder_.filePath(QStringLiteral("list.txt")), ListText);
        const QString database = folder_.filePath(QStringLiteral("db.raf"));
        // The list is needed only to build the database. The map file stays unchosen for the whole
        // test, which is why Mp1 is still refused at the end.
        dialogs_.Answers = {list, database};
        Item(form, "ff1")->trigger();
        Item(form, "ff2")->trigger();
        Item(form, "Db1")->trigger();
        Item(form, "drawPointsAction")->trigger();
        QCOMPARE(dialogs_.Messages, QStringList());
        QVERIFY(form.MapWindow()->isVisible());
        QVERIFY(form.Study().Labels().Item()->isChecked());
        // The list has four lines, but the closing line of zeros isn't a point.
        QCOMPARE(form.Study().Labels().Points().size(), size_t(3));
        // A dot and an elevation at each point: dark pixels on the canvas.
        const QImage canvas = form.MapWindow()->MapCanvas()->Image();
        int dark = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                dark += qGray(canvas.pixel(x, y)) < 64;
        // Asks for more than 36 dark pixels, on average over twelve for each of the three points,
        // so that a few bare dots wouldn't be enough.
        QVERIFY2(dark > 3 * 12, qPrintable(QString::number(dark)));

        Item(form, "Mp1")->trigger();
        QCOMPARE(dialogs_.Messages, QStringList{Guard()});
    }

    void drawGuardWantsTheMapFileBuildDoesNot()
    {
        Form1 form(dialogs_);
        const QString list = Write(folder_.filePath(QStringLiteral("list.txt")), ListText);
        const QString database = folder_.filePath(QStringLiteral("db.raf"));
        dialogs_.Answers = {list, database};
        Item(form, "ff1")->trigger();
        Item(form, "ff2")->trigger();

        Item(form, "Mp1")->trigger();
        QCOMPARE(dialogs_.Messages, QStringList{Guard()});
        QVERIFY(!form.MapWindow()->isVisible()); // made, never shown
        // The refused drawing must not build the database on its own; the file first appears with
        // Db1 below.
        QVERIFY(!QFile::exists(database));

        Item(form, "Db1")->trigger();
        QCOMPARE(dialogs_.Messages, QStringList{Guard()}); // nothing shown on success
        // Three points make six records: three at the head of the file, as endToEnd() spells out,
        // and one for each point, so 168 bytes.
        QCOMPARE(Read(database).size(), 6 * 28);
    }

    void buildGuardWantsTheListAsWell()
    {
        Form1 form(dialogs_);
        // Database and map file are chosen but the list isn't, the opposite of the test above. The
        // build must refuse and create nothing at the chosen path.
        dialogs_.Answers = {folder_.filePath(QStringLiteral("db.raf")), folder_.filePath(QStringLiteral("map.img"))};
        Item(form, "ff2")->trigger();
        Item(form, "ff3")->trigger();
        Item(form, "Db1")->trigger();
        QCOMPARE(dialogs_.Messages, QStringList{Guard()});
        QVERIFY(!QFile::exists(folder_.filePath(QStringLiteral("db.raf"))));
    }

    void cancelledDatabaseChoiceFailsTheBuildCleanly()
    {
        Form1 form(dialogs_);
        const QString list = Write(folder_.filePath(QStringLiteral("list.txt")), ListText);
        const QString database = folder_.filePath(QStringLiteral("db.raf"));
        // Db1 and Mp1 take nothing from this queue; ff1 uses the first answer and ff2, triggered
        // twice, the other two.
        dialogs_.Answers = {list, database, QString()};
        Item(form, "ff1")->trigger();
        Item(form, "ff2")->trigger();
        Item(form, "ff2")->trigger(); // cancelled

        QCOMPARE(form.State().DatabasePath, QString());
        QCOMPARE(LabelOf(form, "Label2")->text(), QString());
        // The flag stays true after the cancelled choice, so the guard lets the build through and
        // the failure comes from the core, which is given an empty path.
        QVERIFY(form.State().DatabaseChosen);

        QString expected;
        // The expected text is taken from the same failure provoked directly in the core. The test
        // thus needs no copy of the wording, and it checks that the window passes the message on
        // unchanged.
        try {
            chartis::Session session;
            chartis::BuildDatabase(session, list.toStdU16String(), std::filesystem::path());
            QFAIL("a build into an empty path went through");
        } catch (const chartis::Failure &failure) {
            QCOMPARE(failure.Kind(), chartis::FailureKind::Open);
            expected = QString::fromUtf8(failure.what());
        }
        Item(form, "Db1")->trigger();
        QCOMPARE(dialogs_.Messages, QStringList{expected});

        // The program goes on with its state.
        dialogs_.Answers = {database};
        // Choosing the database again is enough, because the failed build has kept the list's
        // path. The message count of one below shows that the second build added none.
        Item(form, "ff2")->trigger();
        Item(form, "Db1")->trigger();
        QCOMPARE(dialogs_.Messages.size(), 1);
        QCOMPARE(Read(database).size(), 6 * 28);
    }

    void scaleButtonSwitchesTheOption()
    {
        Form1 form(dialogs_);
        auto *button = form.findChild<QPushButton *>(QStringLiteral("Command1"));
        // The option and its label must change together. The second click has to bring back both
        // the starting value and the starting text, so the button is a switch between two states.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!form.RunSession().UniformScale);
        QCOMPARE(LabelOf(form, "Label7")->text(), QString::fromUtf8("Διαφορετική κλίμακα σε Χ, Υ"));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(form.RunSession().UniformScale);
        QCOMPARE(LabelOf(form, "Label7")->text(), QString::fromUtf8("Ομοιόμορφη κλίμακα"));
        QCOMPARE(dialogs_.Messages, QStringList());
    }

    void informationIsOneParagraph()
    {
        Form1 form(dialogs_);
        Item(form, "Pl11")->trigger();
        QCOMPARE(dialogs_.Messages.size(), 1);
        const QString text = dialogs_.Messages[0];
        // The whole text is one message without a line break, so any wrapping is left to the
        // dialog.
        QVERIFY(!text.contains(QLatin1Char('\n')));
        for (const char *part : {"chartis", "MIT", "«ως έχει»", "ευθύνη", "Επικοινωνία"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        // The version, as chartis --version says it.
        QVERIFY2(text.contains(QString::fromUtf8("έκδοση %1.")
                                   .arg(QString::fromUtf8(chartis::ProgramVersion().data(),
                                                          qsizetype(chartis::ProgramVersion().size())))),
                 qPrintable(text));
    }

    void drawAgainReusesTheMapWindow()
    {
        Form1 form(dialogs_);
        form.show();
        ChooseAll(form);
        Item(form, "Db1")->trigger();
        Item(form, "Mp1")->trigger();
        // The pointer is kept to show that later drawings use this same window instead of making a
        // second one.
        chartis::Form2 *mapWindow = form.MapWindow();
        QVERIFY(mapWindow);
        QVERIFY(mapWindow->isVisible());

        Item(form, "Mp1")->trigger();
        QCOMPARE(form.MapWindow(), mapWindow);
        QVERIFY(mapWindow->isVisible());

        // Hidden by its exit item, shown again by the next drawing.
        mapWindow->findChild<QAction *>(QStringLiteral("Map2"))->trigger();
        QVERIFY(!mapWindow->isVisible());
        // The cross belongs to the visible map window. Hiding the window has to take it off the
        // application's cursor stack, or it would stay over the main window.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        Item(form, "Mp1")->trigger();
        QCOMPARE(form.MapWindow(), mapWindow);
        QVERIFY(mapWindow->isVisible());
        // Showing the window again must set the cross anew. Reading the shape through the pointer
        // relies on an override cursor being there.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
        QCOMPARE(dialogs_.Messages, QStringList());
    }

    // Where a drawing run's failure is shown: over the map window once it
    // has been laid out, with the map window left in front; before that,
    // over this window, with the map window hidden at its design size.
    void drawFailureIsShownWhereTheMapIs_data()
    {
        QTest::addColumn<QString>("before");  // "nothing", "drawing", "drawing, exit item"
        QTest::addColumn<QString>("failing"); // "layout": the map file is missing; "drawing": an unknown point
        QTest::addColumn<bool>("overMap");
        // The one row with the main window as owner: no layout has ever succeeded, so there is no
        // map window to show the message over.
        QTest::newRow("first run, before the layout") << QStringLiteral("nothing") << QStringLiteral("layout") << false;
        QTest::newRow("first run, while drawing") << QStringLiteral("nothing") << QStringLiteral("drawing") << true;
        QTest::newRow("after a drawing, before the layout")
            << QStringLiteral("drawing") << QStringLiteral("layout") << true;
        QTest::newRow("after a drawing, while drawing")
            << QStringLiteral("drawing") << QStringLiteral("drawing") << true;
        QTest::newRow("hidden after a drawing, before the layout")
            << QStringLiteral("drawing, exit item") << QStringLiteral("layout") << true;
    }
    void drawFailureIsShownWhereTheMapIs()
    {
        QFETCH(QString, before);
        QFETCH(QString, failing);
        QFETCH(bool, overMap);
        Form1 form(dialogs_);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ChooseAll(form);
        Item(form, "Db1")->trigger();
        chartis::Form2 *mapWindow = form.MapWindow();
        // The design's client area under the menu bar.
        const QSize designSize = TwipsRect(0, 0, 8070, 6075).size()
                                 + QSize(0, mapWindow->menuBar()->sizeHint().height());
        // The map window exists from the start, so its design size can be read before the first
        // drawing lays it out.
        QCOMPARE(mapWindow->size(), designSize);
        if (before != QStringLiteral("nothing")) {
            Item(form, "Mp1")->trigger();
            QCOMPARE(dialogs_.Messages, QStringList());
            QVERIFY(QTest::qWaitForWindowExposed(mapWindow));
        }
        if (before == QStringLiteral("drawing, exit item"))
            mapWindow->findChild<QAction *>(QStringLiteral("Map2"))->trigger();
        // Size and picture are taken before the run that fails, so that they can be compared with
        // what is left after it. The picture is copied because the canvas may paint into its own
        // image again.
        const QSize drawnSize = mapWindow->size();
        const QImage drawn = mapWindow->MapCanvas()->Image().copy();

        // A missing map file stops the run before the layout. The other file can be read, and
        // fails only when its first command asks for point 9, by which time the window has been
        // laid out. The two message beginnings below tell these cases apart.
        if (failing == QStringLiteral("layout"))
            QFile::remove(mapFile_);
        else
            Write(mapFile_, "L,3,1,9\nL,0,0,0\n");
        Item(form, "Mp1")->trigger();
        QCOMPARE(dialogs_.Messages.size(), 1);
        QVERIFY(dialogs_.Messages[0].startsWith(QString::fromUtf8(failing == QStringLiteral("layout")
                                                                      ? "Η σχεδίαση δεν ξεκίνησε: "
                                                                      : "Η σχεδίαση σταμάτησε στην εντολή 1 ")));
        if (overMap) {
            QCOMPARE(dialogs_.Owners, QList<QWidget *>{mapWindow});
            QVERIFY(mapWindow->isVisible());
            // The window system hands over the focus in its own time, so this is polled, unlike
            // the visibility check before it.
            QTRY_COMPARE(QGuiApplication::focusWindow(), mapWindow->windowHandle());
            const chartis::MapFrame &frame = form.RunSession().Frame;
            // The layout's screen size covers the window with its frame and title bar, so it is
            // compared with the frame geometry and not with the client area.
            QCOMPARE(mapWindow->frameGeometry().size(),
                     QSize(chartis::TwipsToPixels(frame.ScreenWidth), chartis::TwipsToPixels(frame.ScreenHeight)));
            // After an earlier drawing the failed run must leave the size as it was. In the first
            // run there is no earlier size to hold to.
            if (before != QStringLiteral("nothing"))
                QCOMPARE(mapWindow->size(), drawnSize);
            if (failing == QStringLiteral("layout")) // the earlier map is still there to see
                QCOMPARE(mapWindow->MapCanvas()->Image(), drawn);
        } else {
            QCOMPARE(dialogs_.Owners, QList<QWidget *>{&form});
            QVERIFY(!mapWindow->isVisible());
            QCOMPARE(mapWindow->size(), designSize);
        }

        // The program goes on: the next drawing shows the map window again.
        Write(mapFile_, MapText);
        Item(form, "Mp1")->trigger();
        QCOMPARE(dialogs_.Messages.size(), 1);
        QVERIFY(mapWindow->isVisible());
    }

    // The main window's own failures stay over it, also while the map
    // window is shown.
    void buildFailureIsShownOverTheMainWindow()
    {
        Form1 form(dialogs_);
        form.show();
        ChooseAll(form);
        Item(form, "Db1")->trigger();
        Item(form, "Mp1")->trigger();
        QVERIFY(form.MapWindow()->isVisible());
        // The first build has succeeded with this file. Removing it makes the next build fail
        // while the map window is open, and the information item then adds a second message, so
        // both owners can be checked.
        QFile::remove(folder_.filePath(QStringLiteral("list.txt")));
        Item(form, "Db1")->trigger();
        Item(form, "Pl11")->trigger();
        QCOMPARE(dialogs_.Messages.size(), 2);
        QCOMPARE(dialogs_.Owners, (QList<QWidget *>{&form, &form}));
    }

    void exitClosesBothWindows_data()
    {
        // Closing through the frame doesn't pass through the exit item, so both ways are tried;
        // each has to take the map window along.
        QTest::addColumn<bool>("throughFrame");
        QTest::newRow("exit item") << false;
        QTest::newRow("frame") << true;
    }
    void exitClosesBothWindows()
    {
        QFETCH(bool, throughFrame);
        Form1 form(dialogs_);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ChooseAll(form);
        Item(form, "Db1")->trigger();
        Item(form, "Mp1")->trigger();
        QVERIFY(form.MapWindow()->isVisible());

        if (throughFrame)
            form.close();
        else
            Item(form, "ff4")->trigger();
        QVERIFY(!form.isVisible());
        QVERIFY(!form.MapWindow()->isVisible());
    }

    // One run as a user makes it: choose, build, draw, press.
    void endToEnd()
    {
        // Folder and file names are Greek, so that the paths are tried with letters outside ASCII
        // on the whole way from the dialog to the files that the core reads and writes.
        QVERIFY(QDir(folder_.path()).mkdir(QString::fromUtf8("χάρτες")));
        const QString folder = folder_.filePath(QString::fromUtf8("χάρτες"));
        const QString list = Write(folder + QString::fromUtf8("/λόφος.txt"), ListText);
        const QString database = folder + QString::fromUtf8("/λόφος.raf");
        const QString map = Write(folder + QString::fromUtf8("/λόφος.img"), MapText);

        Form1 form(dialogs_);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        dialogs_.Answers = {list, database, map};
        Item(form, "ff1")->trigger();
        Item(form, "ff2")->trigger();
        Item(form, "ff3")->trigger();
        Item(form, "Db1")->trigger();

        // Three records lead the file, each with number 3, the count of points here. The first is
        // otherwise zero, the second holds the smallest X and largest Y, 990 and 2080.5, and the
        // third the largest X and smallest Y, 1050.25 and 2000. The points follow in list order;
        // the closing line of zeros isn't stored.
        const QByteArray expected = Record(3, 0, 0, 0) + Record(3, 990, 2080.5, 0) + Record(3, 1050.25, 2000, 0)
                                    + Record(1, 1000, 2000, 120.5) + Record(2, 1050.25, 2010.75, 118)
                                    + Record(3, 990, 2080.5, 131.2);
        QCOMPARE(Read(database), expected);

        Item(form, "Mp1")->trigger();
        QCOMPARE(dialogs_.Messages, QStringList());
        chartis::Form2 *mapWindow = form.MapWindow();
        QVERIFY(mapWindow && mapWindow->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(mapWindow));
        const chartis::Session &session = form.RunSession();
        const QImage shown = mapWindow->MapCanvas()->grab().toImage();
        const QImage &image = mapWindow->MapCanvas()->Image();
        // The grabbed widget has a border one pixel wide, so the drawing area begins at (1, 1).
        // The formats are made equal first because the grab may use another one than the canvas
        // image.
        QCOMPARE(shown.copy(1, 1, image.width(), image.height()).convertToFormat(image.format()), image);

        // The red segment, 2 pixels wide: its middle and nothing but pure red there.
        const QPoint from = CanvasPixel(session, 1000, 2000);
        const QPoint to = CanvasPixel(session, 990, 2080.5);
        QCOMPARE(to, QPoint(20, 20)); // (MinX, MaxY) is at (400, 400)
        // Halfway along the segment there is neither a point nor a symbol, so nothing but the line
        // and the background should be found in the square of 5 by 5 pixels around it.
        const QPoint middle = (from + to) / 2;
        int red = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QColor colour = image.pixelColor(middle + QPoint(dx, dy));
                // A pixel is either the exact pen colour or the exact background. A blended shade
                // from smoothed edges would fail the comparison in the other branch.
                if (colour == QColor(250, 0, 0))
                    ++red;
                else
                    QCOMPARE(colour, mapWindow->MapCanvas()->BackgroundColour());
            }
        QVERIFY(red >= 2);
        // The symbol's black dot, and its letter right of and below it.
        const QPoint summit = CanvasPixel(session, 1050.25, 2010.75);
        QCOMPARE(image.pixelColor(summit), QColor(Qt::black));
        // Two pixels up and to the left must already be background, which bounds the dot's size
        // and shows that the letter isn't drawn on that side.
        QCOMPARE(image.pixelColor(summit - QPoint(2, 2)), mapWindow->MapCanvas()->BackgroundColour());
        // The legend is printed.
        const QImage &legend = mapWindow->LegendCanvas()->Image();
        // Counts dark pixels instead of comparing the picture, so the check holds with different
        // fonts and still fails on an empty legend.
        int dark = 0;
        for (int y = 0; y < legend.height(); ++y)
            for (int x = 0; x < legend.width(); ++x)
                dark += qGray(legend.pixel(x, y)) < 128;
        QVERIFY(dark > 100);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);

        // The added 1 steps over the canvas border. Pixel (20, 20) of the drawing area is 400
        // twips each way, exactly the margin, so the readout must give the smallest X and largest
        // Y, 990 and 2080.5: point 3.
        QTest::mouseClick(mapWindow->MapCanvas(), Qt::LeftButton, {}, QPoint(1 + 20, 1 + 20));
        QCOMPARE(mapWindow->Readout()->text(), QStringLiteral("    X =   990    Y =   2080.5"));
        QCOMPARE(dialogs_.Messages, QStringList());
    }

private:
    // Chooses all three files but builds nothing: the list and the map file are written, while
    // db.raf is just a path until the caller triggers Db1. The answers stand in the order of the
    // three triggers, and earlier answers are replaced.
    void ChooseAll(Form1 &form)
    {
        const QString list = Write(folder_.filePath(QStringLiteral("list.txt")), ListText);
        mapFile_ = Write(folder_.filePath(QStringLiteral("map.img")), MapText);
        dialogs_.Answers = {list, folder_.filePath(QStringLiteral("db.raf")), mapFile_};
        Item(form, "ff1")->trigger();
        Item(form, "ff2")->trigger();
        Item(form, "ff3")->trigger();
    }

    QTemporaryDir folder_;
    // Apart from folder_, because cleanup() empties that one after each test while the stored
    // window places have to last from one form to the next.
    QTemporaryDir settings_;
    // Declared in the class so that it outlives the forms made in the tests. They work on this
    // object itself, which is why answers queued after a form is made still reach it.
    chartis::test::FakeDialogs dialogs_;
    // Set by ChooseAll(), so that a test can remove or rewrite the map file which the form has
    // already chosen.
    QString mapFile_;
};

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
