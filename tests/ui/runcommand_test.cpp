// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <QTest>
#include <QWidget>

#include <new>
#include <stdexcept>

#include "core/text/failure.h"
#include "tests/ui/fakedialogs.h"
#include "ui/runcommand.h"

namespace {

// Runs commands that end normally or throw, and checks what RunCommand returns and which message
// it shows over which window. The fake dialogs record messages and owners in place of showing
// them, so the tests compare lists. One test goes through the kinds of exception row by row, the
// other checks when the owner window is looked up.
enum class Throws { Nothing, Failure, RuntimeError, BadAlloc, NoException, LineBreaksAndBadBytes };

void Command(Throws what)
{
    switch (what) {
    case Throws::Nothing: return;
    case Throws::Failure: throw chartis::Failure::NoSuchPoint(17).Within("Η σχεδίαση σταμάτησε στην εντολή 2");
    case Throws::RuntimeError: throw std::runtime_error("vector::_M_range_check: __n (which is 7)");
    case Throws::BadAlloc: throw std::bad_alloc();
    // An int has no what() to quote, so the message is the general sentence alone.
    case Throws::NoException: throw 42;
    // The byte 0xff is never valid in UTF-8.
    case Throws::LineBreaksAndBadBytes: throw std::runtime_error("first\nsecond\r\tthird \xff");
    }
}

QString Greek(const char *text) { return QString::fromUtf8(text); }

} // namespace

// Lets the test table hold the enum as a column; the macro has to stand outside every namespace.
Q_DECLARE_METATYPE(Throws)

class RunCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void failureIsShownAsOneGreekText_data()
    {
        QTest::addColumn<Throws>("what");
        QTest::addColumn<QString>("message");
        const QString internal = Greek("Εσωτερικό σφάλμα του προγράμματος· η εντολή δεν ολοκληρώθηκε");
        // An empty message marks success: the test then expects true, no message and no owner.
        QTest::newRow("nothing") << Throws::Nothing << QString();
        QTest::newRow("failure: its own text")
            << Throws::Failure
            << QString::fromStdString(
                   chartis::Failure::NoSuchPoint(17).Within("Η σχεδίαση σταμάτησε στην εντολή 2").Text());
        QTest::newRow("library exception")
            << Throws::RuntimeError << internal + QStringLiteral(" (vector::_M_range_check: __n (which is 7))");
        // The bracketed text is the standard library's own what(), so this row depends on its
        // wording.
        QTest::newRow("out of memory") << Throws::BadAlloc << internal + QStringLiteral(" (std::bad_alloc)");
        QTest::newRow("not an exception class") << Throws::NoException << internal;
        // Each control character becomes one space, so \r\t leaves two, and the bad byte becomes
        // U+FFFD.
        QTest::newRow("one line, valid UTF-8")
            << Throws::LineBreaksAndBadBytes << internal + QStringLiteral(" (first second  third \uFFFD)");
    }
    void failureIsShownAsOneGreekText()
    {
        QFETCH(Throws, what);
        QFETCH(QString, message);
        chartis::test::FakeDialogs dialogs;
        QWidget window;
        const bool done = chartis::RunCommand(dialogs, &window, [what] { Command(what); });
        QCOMPARE(done, message.isEmpty());
        QCOMPARE(dialogs.Messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(dialogs.Owners, message.isEmpty() ? QList<QWidget *>() : QList<QWidget *>{&window});
    }

    // The window is asked for only when there is something to show, after
    // the command has ended.
    void windowChosenOnceTheFailureIsKnown()
    {
        chartis::test::FakeDialogs dialogs;
        QWidget before;
        QWidget after;
        QWidget *reached = &before;
        int asked = 0;
        auto over = [&] {
            ++asked;
            return reached;
        };
        // A command that succeeds must not ask for a window at all.
        QVERIFY(chartis::RunCommand(dialogs, over, [] {}));
        QCOMPARE(asked, 0);
        // The command changes the window before it throws. Had the owner been looked up
        // beforehand, it would be the old one.
        QVERIFY(!chartis::RunCommand(dialogs, over, [&] {
            reached = &after;
            throw chartis::Failure::ZeroScale();
        }));
        // The count runs over both calls, so the failure asked exactly once.
        QCOMPARE(asked, 1);
        QCOMPARE(dialogs.Owners, QList<QWidget *>{&after});
        QCOMPARE(dialogs.Messages, QStringList{QString::fromStdString(chartis::Failure::ZeroScale().Text())});
    }
};

QTEST_MAIN(RunCommandTest)
#include "runcommand_test.moc"
