// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
//
// The sheet's files written whole or not at all, in every format and when
// printed to a file: on a disk that fills up on the way, with the work
// file swapped for a link while it is written, over one of the sheet's own
// inputs, from a database that is not there. Each fails saying why, and
// leaves every file as it was; what is written is read back by poppler's
// pdfinfo, an XML reader and Qt's image reader.

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "core/build/databasebuild.h"
#include "core/command/commandline.h"
#include "core/io/fileio.h"
#include "core/map/session.h"
#include "core/text/failure.h"
#include "core/text/utf8.h"
#include "ui/sheetcommand.h"
#include "ui/sheetrender.h"

#if !defined(_WIN32)
#include "tests/support/smallfilesystem.h"
#endif

using namespace chartis;
namespace fs = std::filesystem;

namespace {

// Four numbered rows and a last row of zeros. initTestCase writes them as survey.txt and builds
// the shared database from that file, so a change here changes what the sheets of the other tests
// are made from.
constexpr const char *List = "1, 1000, 2000, 100\n"
                             "2, 1080, 2000, 101.5\n"
                             "3, 1000, 2060, 99\n"
                             "4, 1030, 2040, 120.25\n"
                             "0, 0, 0, 0\n";
// Written as survey.img by initTestCase, and again under each hostile name in
// theSvgIsXmlForAnyText. Both places expect a sheet to come out of it, so it has to stay a map
// that the sheet code accepts.
constexpr const char *Map = "L, 3, 1, 4\n"
                            "L, 1, 1, 2\n"
                            "S, 25, 3, 0\n"
                            "L, 0, 0, 0\n";

// A file that is missing or cannot be opened gives an empty string, the same as an empty file. The
// tests compare with bytes that are not empty, so a lost file fails the comparison too. A link is
// followed to its target.
std::string ReadBytes(const fs::path &path)
{
    QFile file(QString::fromStdU16String(path.u16string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Replaces what the file held. A failure stops the whole test program, because a QVERIFY in a
// helper would return from the helper only and let the test go on without its file.
void WriteBytes(const fs::path &path, const std::string &bytes)
{
    // By the path itself: a name need not be UTF-8.
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    // The flush brings a write error out here; left to the destructor it would pass unseen. A file
    // that did not open has already failed the stream, so the same check catches it.
    if (!file.flush())
        qFatal("cannot write a test file");
}

// Only the names directly in the folder, links under their own names. As a set they compare equal
// whatever order the directory is read in, which lets a test spot a work file left behind.
std::set<std::string> NamesIn(const fs::path &folder)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The ways a sheet reaches a file.
enum class Way { Pdf, Svg, Png, PrintToFile };

// Printing to a file makes a PDF, so two of the ways share an ending.
const char *EndingOf(Way way)
{
    switch (way) {
    case Way::Pdf: return "pdf";
    case Way::Svg: return "svg";
    case Way::Png: return "png";
    case Way::PrintToFile: return "pdf";
    }
    // No named value gets here. It gives the function a result for an int cast to a Way that is
    // none of the four.
    return "pdf";
}

// Makes the sheet of `request` at `output` the given way; gives its failure.
std::optional<Failure> MakeSheet(Way way, const SheetRequest &request, const fs::path &output)
{
    // Only a Failure becomes a result; an exception of another type goes on to the test and is not
    // mistaken for a refusal. Each call has a Session of its own, so no sheet leans on what an
    // earlier one opened.
    try {
        Session session;
        if (way == Way::PrintToFile) {
            QPrinter printer(QPrinter::HighResolution);
            PreparePrinter(printer, request);
            // The format is set outright because the output's name need not end in .pdf:
            // anOutputOverAnInputIsRefused prints to db.svg and list.PNG.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdU16String(output.u16string()));
            PrintSheet(printer, session, request);
        } else {
            ExportSheet(session, request, output,
                        way == Way::Pdf   ? SheetFormat::Pdf
                        : way == Way::Svg ? SheetFormat::Svg
                                          : SheetFormat::Png);
        }
    } catch (const Failure &failure) {
        return failure;
    }
    return std::nullopt;
}

// Whether the file is a whole one of its kind, as a reader other than ours
// takes it.
bool ReadsBack(Way way, const fs::path &path)
{
    const QString name = QString::fromStdU16String(path.u16string());
    // The format is named since the ending may not tell it: the link swap test hands over a file
    // whose name ends in "-moved".
    if (way == Way::Png)
        return !QImage(name, "PNG").isNull();
    if (way == Way::Svg) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QXmlStreamReader xml(&file);
        // An error ends this loop as well as the end of the document does, so hasError afterwards
        // tells the two apart. A file cut short counts as an error.
        while (!xml.atEnd())
            xml.readNext();
        return !xml.hasError();
    }
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {name});
    // The exit code alone is not enough, as complaints about a damaged file may come on the error
    // stream; "rror" matches both "Error" and "error". Where pdfinfo cannot be started,
    // waitForFinished gives false and the file counts as not whole.
    return pdfinfo.waitForFinished(30000) && pdfinfo.exitStatus() == QProcess::NormalExit && pdfinfo.exitCode() == 0
           && !pdfinfo.readAllStandardError().contains("rror");
}

// What the swap of the work file for a link points to.
fs::path SwapVictim;

// Hung on FileReplacement::WorkFileMade for the length of one sheet. The rename moves the file
// itself, so whoever has it open goes on writing into it under the new name, while anyone opening
// the old name reaches SwapVictim through the link.
void SwapWorkFileForALink(const fs::path &workFile)
{
    fs::path moved = workFile;
    // Added to the name and not as a new path part, so the file stays in its folder and the test
    // finds it by this ending.
    moved += "-moved";
    fs::rename(workFile, moved);
    fs::create_symlink(SwapVictim, workFile);
}

// The rows shared by the tests that run once for each way. The way travels as an int, which each
// test casts back.
void AddWays()
{
    QTest::addColumn<int>("way");
    QTest::newRow("pdf") << int(Way::Pdf);
    QTest::newRow("svg") << int(Way::Svg);
    QTest::newRow("png") << int(Way::Png);
    QTest::newRow("print to file") << int(Way::PrintToFile);
}

} // namespace

// The inputs are made once and shared by all the tests, which must leave them unchanged. Outputs
// go to a temporary folder of the test's own, apart from the links of
// anOutputOverAnInputIsRefused, which lie beside the inputs and are removed at its end.
class SheetOutputTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir folder_;
    fs::path list_, database_, map_;

    fs::path In(const char *name) const { return fs::path(folder_.path().toStdU16String()) / name; }

    // A request that succeeds as it stands, once initTestCase has set the paths. It is returned by
    // value, so a test can change its copy without touching the others.
    SheetRequest Request() const
    {
        SheetRequest request;
        request.Database = database_;
        request.MapFile = map_;
        request.CoordinateList = list_;
        request.Scale = 1000;
        request.Date = QStringLiteral("24/12/2026");
        return request;
    }

private slots:
    // Qt Test runs this before the other slots and skips them if a check here fails. The list must
    // be on the disk before BuildDatabase reads it.
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        list_ = In("survey.txt");
        database_ = In("survey.raf");
        map_ = In("survey.img");
        WriteBytes(list_, List);
        WriteBytes(map_, Map);
        Session session;
        BuildDatabase(session, list_, database_);
    }

    void eachWayWritesAWholeFile_data() { AddWays(); }
    void eachWayWritesAWholeFile()
    {
        QFETCH(int, way);
        QTemporaryDir out;
        const fs::path output = fs::path(out.path().toStdU16String()) / (std::string("sheet.") + EndingOf(Way(way)));
        auto failure = MakeSheet(Way(way), Request(), output);
        // The message may be worked out even when the check passes, so what() is asked for only if
        // there is a failure to ask.
        QVERIFY2(!failure, failure ? failure->what() : "");
        QVERIFY(ReadsBack(Way(way), output));
        // Exactly one name, such as {"sheet.svg"}: a work file left beside the sheet would fail
        // this.
        QCOMPARE(NamesIn(output.parent_path()), std::set<std::string>{output.filename().string()});
    }

    void aFullDiskFailsAndKeepsTheOldFile_data() { AddWays(); }
    void aFullDiskFailsAndKeepsTheOldFile()
    {
#if defined(_WIN32)
        QSKIP("no small file system here");
#else
        QFETCH(int, way);
        // Once over an earlier sheet and once with none, each on a fresh disk. As small is
        // declared after out, it is destroyed first, while the folder that holds its mount point
        // is still there.
        for (bool earlier : {true, false}) {
            QTemporaryDir out;
            const fs::path disk = fs::path(out.path().toStdU16String()) / "disk";
            test::SmallFileSystem small(disk, "512k");
            if (!small.Mounted())
                QSKIP(("no small file system: " + small.Why()).c_str());
            const fs::path output = disk / (std::string("sheet.") + EndingOf(Way(way)));
            const std::string old = "the earlier sheet, which must stay as it is\n";
            if (earlier)
                WriteBytes(output, old);
            // The order matters: the earlier sheet is written while there is still space, and the
            // names are taken after the disk is filled, so anything LeaveRoom puts there is in
            // both lists. The sheet must need more than these 4096 bytes in every way, or there is
            // no failure to look at.
            QVERIFY(small.LeaveRoom(4096));
            const auto names = NamesIn(disk);
            auto failure = MakeSheet(Way(way), Request(), output);
            QVERIFY(failure);
            QCOMPARE(failure->Kind(), FailureKind::Io);
            // The whole message is compared, so it has to name the output that was asked for and
            // not a work file.
            QCOMPARE(QString::fromStdString(failure->Text()),
                     QString::fromStdString("σφάλμα στην πρόσβαση στο αρχείο του φύλλου «" + PathText(output)
                                            + "»: δεν υπάρχει άλλος χώρος στον δίσκο"));
            if (earlier)
                QCOMPARE(ReadBytes(output), old);
            else
                QVERIFY(!fs::exists(output));
            // The same names as before the attempt, so the failed one left no work file.
            QCOMPARE(NamesIn(disk), names);
        }
#endif
    }

    // Another user of a shared folder swaps the work file for a link to a
    // file of yours while the sheet is written.
    void aWorkFileSwappedForALinkWritesNoOtherFile_data() { AddWays(); }
    // Lets the swap happen in the middle of MakeSheet, then looks at four things: the failure, the
    // link's target, the earlier sheet and the file that was moved away.
    void aWorkFileSwappedForALinkWritesNoOtherFile()
    {
        QFETCH(int, way);
        QTemporaryDir out;
        const fs::path folder = fs::path(out.path().toStdU16String());
        const fs::path output = folder / (std::string("sheet.") + EndingOf(Way(way)));
        const std::string old = "the earlier sheet\n", yours = "a file of yours\n";
        WriteBytes(output, old);
        SwapVictim = folder / "yours.txt";
        WriteBytes(SwapVictim, yours);
        FileReplacement::WorkFileMade = SwapWorkFileForALink;
        auto failure = MakeSheet(Way(way), Request(), output);
        // Cleared before the first check, since a failed QVERIFY returns at once and would leave
        // the hook in place for the tests that follow.
        FileReplacement::WorkFileMade = nullptr;
        QVERIFY(failure);
        QCOMPARE(failure->Kind(), FailureKind::Io);
        QVERIFY2(failure->Text().find("αντικαταστάθηκε από άλλο πρόγραμμα") != std::string::npos, failure->what());
        QCOMPARE(ReadBytes(SwapVictim), yours);
        QCOMPARE(ReadBytes(output), old);
        // The link and the file moved away stay as the other user left
        // them; the one moved away holds the sheet.
        int links = 0;
        // The work file's name is not known here, so the link is found by its kind and the moved
        // file by its ending. That the moved file reads back as a whole sheet shows that the
        // writing went on to the end in the file itself, not through its name.
        for (const auto &name : NamesIn(folder)) {
            const fs::path path = folder / name;
            if (fs::is_symlink(path))
                ++links;
            else if (name.ends_with("-moved"))
                QVERIFY(ReadsBack(Way(way), path));
        }
        // The link is made after the rename, so one link also means that a file was moved.
        QCOMPARE(links, 1);
    }

    // A sheet never takes the place of what it is made from, whatever name
    // or link leads there; nothing is written, and the inputs stay.
    void anOutputOverAnInputIsRefused_data()
    {
        // The input that the link leads to, the link's name, and the words by which the refusal
        // must call that input.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("said");
        QTest::newRow("database through a link") << "survey.raf"
                                                 << "db.svg"
                                                 << "τη βάση δεδομένων";
        QTest::newRow("map file through a link") << "survey.img"
                                                 << "map.pdf"
                                                 << "το αρχείο χάρτη";
        QTest::newRow("coordinate list through a link") << "survey.txt"
                                                        << "list.PNG"
                                                        << "το αρχείο συντεταγμένων";
    }
    void anOutputOverAnInputIsRefused()
    {
        QFETCH(QString, input);
        QFETCH(QString, link);
        QFETCH(QString, said);
        const fs::path output = In(link.toUtf8().constData());
        fs::create_symlink(In(input.toUtf8().constData()), output);
        const std::string listBytes = ReadBytes(list_), databaseBytes = ReadBytes(database_),
                          mapBytes = ReadBytes(map_);
        // The two branches of MakeSheet: one goes through ExportSheet, as SVG and PNG do, the
        // other through PrintSheet.
        for (Way way : {Way::Pdf, Way::PrintToFile}) {
            auto failure = MakeSheet(way, Request(), output);
            QVERIFY(failure);
            QCOMPARE(failure->Kind(), FailureKind::SameFile);
            // The output is named as it was given, by the link, and the input by its own path. In
            // the first row these are db.svg and survey.raf.
            QCOMPARE(QString::fromStdString(failure->Text()),
                     QString::fromStdString("το αρχείο του φύλλου «" + PathText(output) + "» είναι το ίδιο αρχείο με ")
                         + said
                         + QString::fromStdString(" «" + PathText(In(input.toUtf8().constData()))
                                                  + "», που διαβάζεται· διάλεξε άλλο αρχείο για να γραφτεί "
                                                    "το αποτέλεσμα"));
        }
        // The same refusal through the command line, where the arguments give the output's name
        // and no format apart from it.
        std::ostringstream out, err;
        const std::vector<std::string> arguments{"sheet", database_.string(), map_.string(), "--list", list_.string(),
                                                 "-o",    output.string()};
        const CommandLineCommand sheet = SheetCommand();
        QCOMPARE(RunCommandLine(arguments, {&sheet, 1}, out, err), int(ExitFailed));
        QVERIFY(err.str().find("είναι το ίδιο αρχείο με") != std::string::npos);
        QCOMPARE(ReadBytes(list_), listBytes);
        QCOMPARE(ReadBytes(database_), databaseBytes);
        QCOMPARE(ReadBytes(map_), mapBytes);
        // Unchanged inputs do not show this: a new file renamed over the link would leave them as
        // they were and still take the link's place.
        QVERIFY(fs::is_symlink(output));
        // Removes the link and not its target; the folder is shared with the other tests.
        fs::remove(output);
    }

    // A sheet only reads its database: a missing one is refused and not
    // made, and no sheet appears.
    void aMissingDatabaseMakesNoFile_data() { AddWays(); }
    void aMissingDatabaseMakesNoFile()
    {
        QFETCH(int, way);
        QTemporaryDir out;
        const fs::path folder = fs::path(out.path().toStdU16String());
        SheetRequest request = Request();
        request.Database = folder / "none.raf";
        const fs::path output = folder / (std::string("sheet.") + EndingOf(Way(way)));
        auto failure = MakeSheet(Way(way), request, output);
        QVERIFY(failure);
        QCOMPARE(failure->Kind(), FailureKind::Open);
        QCOMPARE(QString::fromStdString(failure->Text()),
                 QString::fromStdString("δεν ανοίγει η βάση δεδομένων «" + PathText(request.Database)
                                        + "»: το αρχείο ή ο φάκελός του δεν υπάρχει"));
        // Empty means that neither none.raf, nor the sheet, nor a work file was made.
        QCOMPARE(NamesIn(folder), std::set<std::string>{});
    }

    // The SVG is XML whatever the texts of its title block: each hostile
    // text as the title, the author, the date and the map file's name; the
    // whole file parsed by an XML reader.
    void theSvgIsXmlForAnyText_data()
    {
        // Bytes and not a QString, because the same row serves as a raw file name and as text, and
        // a QString could not hold the bytes that are not UTF-8.
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("closing the title") << QByteArray("</title><script>alert(1)</script>");
        QTest::newRow("entities") << QByteArray("&amp; & &#0; &lt <![CDATA[ ]]> ]]>");
        QTest::newRow("quotes") << QByteArray("\"double\" 'single' <a href=\"x\">");
        QTest::newRow("escape sequences") << QByteArray("\x1B[2J\x1B]0;pwned\x07 bell\x01\x7F");
        QTest::newRow("line ends and tabs") << QByteArray("one\ntwo\r\nthree\tfour");
        // Split in two because a hex escape takes in every hex digit that follows: unsplit, the
        // "2" of "2J" would be read as part of \x9B.
        QTest::newRow("C1 controls") << QByteArray("a\xC2\x9B"
                                                   "2J\xC2\x85");
        QTest::newRow("non-characters") << QByteArray("\xEF\xBF\xBE\xEF\xBF\xBF end");
        QTest::newRow("not UTF-8") << QByteArray("\xFF\xFE\xC0\x80 \xED\xA0\x80");
        QTest::newRow("Greek") << QByteArray("Άσκηση «λόφος» & ρέμα < 5 m");
    }
    void theSvgIsXmlForAnyText()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir out;
        const fs::path folder = fs::path(out.path().toStdU16String());
        // Bytes that are not UTF-8 become replacement characters here, while the file name below
        // keeps them as they are.
        const QString hostile = QString::fromUtf8(text);
        // A file name holds no "/" and no NUL.
        QByteArray name = text;
        name.replace('/', '_');
        const fs::path map = folder / (name.toStdString() + ".img");
        WriteBytes(map, Map);
        // Field 0 is the title, 1 the author, 2 the date and 3 the map file's name. The map has
        // its hostile name in all four turns; in turn 3 the title is left empty, and the check
        // below expects the file's name in its place.
        for (int field = 0; field < 4; ++field) {
            SheetRequest request = Request();
            request.MapFile = map;
            request.Title = field == 0 ? hostile : field == 3 ? QString() : QStringLiteral("title");
            request.Author = field == 1 ? hostile : QString();
            request.Date = field == 2 ? hostile : QString();
            const fs::path output = folder / ("sheet" + std::to_string(field) + ".svg");
            auto failure = MakeSheet(Way::Svg, request, output);
            QVERIFY2(!failure, failure ? failure->what() : "");
            QFile file(QString::fromStdU16String(output.u16string()));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QXmlStreamReader xml(&file);
            QString title;
            QStringList elements;
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement)
                    continue;
                elements << xml.name().toString();
                if (xml.name() == QLatin1String("title"))
                    title = xml.readElementText();
            }
            QVERIFY2(
                !xml.hasError(),
                qPrintable(
                    QStringLiteral("field %1: %2 at line %3").arg(field).arg(xml.errorString()).arg(xml.lineNumber())));
            // XML without errors may still hold elements that came out of a text, so the ones a
            // row tries to bring in are looked for by name.
            QVERIFY(!elements.contains(QStringLiteral("script")));
            QVERIFY(!elements.contains(QStringLiteral("a")));
            if (field == 0)
                QCOMPARE(title, PaperText(hostile));
            if (field == 3)
                QCOMPARE(title, PaperText(QString::fromUtf8(name + ".img")));
        }
        // QTemporaryDir removes by names in UTF-8 only.
        fs::remove(map);
    }
};

QTEST_MAIN(SheetOutputTest)
#include "sheetoutput_test.moc"
