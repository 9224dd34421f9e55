// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/io/valuereader.h"
#include "core/map/drawmap.h"
#include "core/map/instructionstream.h"
#include "core/map/session.h"
#include "tests/core/recordbytes.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using namespace std::string_literals;
using test::TempFolder;

// The file reader fills its buffer 64 KiB at a time.
constexpr size_t ReaderBuffer = size_t{1} << 16;

// What a reading of a map file gave, one line each: the instructions with
// the places of their codes, then the end marker or the failure with its
// place, then what a read after that finds (nothing after the end marker
// is to have been read).
std::vector<std::string> Outcome(ValueReader &reader, const std::function<const MapInstruction &()> &next,
                                 const std::function<TextPlace()> &place)
{
    std::vector<std::string> lines;
    auto placeText = [](TextPlace at) { return std::to_string(at.Line) + ":" + std::to_string(at.Column); };
    for (;;) {
        try {
            const MapInstruction &instruction = next();
            lines.push_back(instruction.Code + "," + std::to_string(instruction.Mode) + ","
                            + std::to_string(instruction.FirstPoint) + "," + std::to_string(instruction.SecondPoint)
                            + " at " + placeText(place()));
            if (instruction.FirstPoint == 0)
                break;
        } catch (const Failure &failure) {
            lines.push_back("failed " + std::string(FailureKindName(failure.Kind())) + " at "
                            + placeText({failure.Line(), failure.Column()}) + ", code at " + placeText(place()) + ": "
                            + failure.Text());
            break;
        }
    }
    try {
        std::string after = reader.ReadText();
        lines.push_back("then " + after + " at " + placeText(reader.Place()));
    } catch (const Failure &failure) {
        lines.push_back("then " + std::string(FailureKindName(failure.Kind())));
    }
    return lines;
}

// A plain reading, one instruction after the other with nothing ahead.
std::vector<std::string> PlainOutcome(ValueReader &reader)
{
    MapInstruction instruction;
    TextPlace place;
    return Outcome(
        reader,
        [&]() -> const MapInstruction & {
            place = {};
            ReadMapInstruction(reader, instruction, &place);
            return instruction;
        },
        [&] { return place; });
}

std::vector<std::string> StreamOutcome(ValueReader &reader, const Session *session = nullptr,
                                       const PointDatabase *database = nullptr)
{
    InstructionStream stream(reader, session, database);
    return Outcome(
        reader, [&]() -> const MapInstruction & { return stream.Next(); }, [&] { return stream.Place(); });
}

struct StreamCase
{
    const char *Name;
    std::string Text;
};

void PrintTo(const StreamCase &row, std::ostream *out) { *out << row.Name; }

// Points outside 0 to 10000 and without a record are among them: the
// stream asks for their records ahead and must not stumble on them.
const std::vector<StreamCase> &StreamCases()
{
    static const std::vector<StreamCase> cases{
        {"WholeMap", "L,3,1,2\nD,2,1,3\nS,25,2,0\n\"a,b\",1,3,0\nL,1,-5,20000\nL,0,0,0\nafter\n"},
        {"BadValueAhead", "L,3,1,2\nD,2,1,3\nL,x,1,2\nL,0,0,0\n"},
        {"BadValueFirst", "L,3,1,2.5\nL,0,0,0\n"},
        {"EndsInsideAnInstruction", "L,3,1,2\nD,2,1,3\nL,3,1"},
        {"EndsWithoutEndMarker", "L,3,1,2\nD,2,1,2147483647\n"},
        {"NulInACode", "L,3,1,2\nD,2,1,3\nL\0,3,1,2\nL,0,0,0\n"s},
        {"OnlyTheEndMarker", "L,0,0,0\nL,3,1,2\n"},
        {"Empty", ""},
    };
    return cases;
}

class Streams : public testing::TestWithParam<StreamCase>
{
protected:
    TempFolder folder;
};

TEST_P(Streams, ReadAsAPlainReadingOfAText)
{
    const std::string &text = GetParam().Text;
    ValueReader plain(text, "map.img", FileRole::MapFile);
    ValueReader streamed(text, "map.img", FileRole::MapFile);
    EXPECT_EQ(StreamOutcome(streamed), PlainOutcome(plain));
}

// Blank lines in front put the end of the reader's first buffer at every
// byte of the instructions in turn.
TEST_P(Streams, ReadAsAPlainReadingWhereverTheBufferEnds)
{
    const std::string &text = GetParam().Text;
    for (size_t into = 0; into <= text.size() + 1; ++into) {
        SCOPED_TRACE("the buffer ends " + std::to_string(into) + " bytes into the instructions");
        const auto path = folder.Write("map.img", std::string(ReaderBuffer - into, '\n') + text);
        ValueReader plain(path, FileRole::MapFile);
        ValueReader streamed(path, FileRole::MapFile);
        auto expected = PlainOutcome(plain);
        ASSERT_EQ(StreamOutcome(streamed), expected);
    }
}

// With a database and its index, as the drawing run reads: the records
// asked for ahead change nothing that is read.
TEST_P(Streams, ReadAsAPlainReadingWhileAskingForRecords)
{
    test::WriteDatabase(
        folder / "db.raf",
        {{3, 0, 0, 0}, {3, 0, 100, 0}, {3, 100, 0, 0}, {1, 0, 100, 10}, {2, 100, 0, 20}, {3, 50, 50, 30}});
    Session session;
    PointDatabase database(folder / "db.raf");
    ReadDatabaseHeader(session, database);
    BuildPointIndex(session, database);
    const std::string &text = GetParam().Text;
    ValueReader plain(text, "map.img", FileRole::MapFile);
    ValueReader streamed(text, "map.img", FileRole::MapFile);
    EXPECT_EQ(StreamOutcome(streamed, &session, &database), PlainOutcome(plain));
}

INSTANTIATE_TEST_SUITE_P(Map, Streams, testing::ValuesIn(StreamCases()),
                         [](const auto &row) { return std::string(row.param.Name); });

// A failure to read the instruction ahead waits for its turn, and the
// stream stays at its end once there.
TEST(InstructionStream, FailureAheadComesInItsTurnAndStays)
{
    ValueReader reader(std::string_view("L,3,1,2\nL,x,1,2\n"), "map.img", FileRole::MapFile);
    InstructionStream stream(reader);
    EXPECT_EQ(stream.Next().SecondPoint, 2);
    EXPECT_EQ(stream.Place().Line, 1);
    for (int again = 0; again < 2; ++again) {
        auto failure = test::ExpectFailure(FailureKind::BadValue, [&] { stream.Next(); });
        EXPECT_EQ(failure.Line(), 2);
        EXPECT_EQ(stream.Place().Line, 2);
    }
}

TEST(InstructionStream, EndMarkerStays)
{
    ValueReader reader(std::string_view("S,1,4,0\nL,0,0,0\nL,x\n"), "map.img", FileRole::MapFile);
    InstructionStream stream(reader);
    EXPECT_EQ(stream.Next().FirstPoint, 4);
    for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(stream.Next().FirstPoint, 0);
        EXPECT_EQ(stream.Place().Line, 2);
    }
    EXPECT_EQ(reader.ReadText(), "L");
}

} // namespace
} // namespace chartis
