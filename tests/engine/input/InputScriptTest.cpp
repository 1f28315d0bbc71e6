/*
 * Tests the text format of recorded input: parsing lines into entries of a frame and an event, the
 * errors for malformed or oversized scripts, the writing back to text, and loading from disk.
 * Parse returns an empty optional and fills in an error string, while Load reports through the
 * log. Most tests are tables of a line and its expected entries or error fragment. ParseOrFail
 * serves those that expect success, and the round trips feed Serialize's text back through it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "support/SceneTestContext.h"

using engine::InputEvent;
using engine::InputScript;
using engine::Key;
using engine::MouseButton;
using engine::Vec2;
using Entries = std::vector<InputScript::Entry>;

namespace {

// Records a failure and returns an empty script when the text does not parse, so the caller's
// comparison fails as well instead of dereferencing an empty optional.
InputScript ParseOrFail(const std::string& text) {
    std::string error;
    auto script = InputScript::Parse(text, error);
    EXPECT_TRUE(script) << text << " -> " << error;
    return script ? *script : InputScript{};
}

// One line of script and all the entries it must yield; comments and blank lines yield none.
struct GoodLine {
    std::string text;
    Entries expected;
};

TEST(InputScriptTest, ParsesEachKindOfLine) {
    // Compound lines spread over frames. A press releases its key one frame later, and so does a
    // tap its touch. A swipe of N frames makes N + 1 events: from 0 to 60 with frames=3 the step
    // is 20, so touch down at frame 10, moves to 20 and 40, and touch up at 60 on frame 13.
    // Without the option it takes 6 frames in steps of 10.
    const std::vector<GoodLine> cases = {
        {"3 key w down", {{3, InputEvent::ForKey(Key::W, true)}}},
        {"1 key escape up", {{1, InputEvent::ForKey(Key::Escape, false)}}},
        {"9 key down down", {{9, InputEvent::ForKey(Key::Down, true)}}},
        {"2 press space",
         {{2, InputEvent::ForKey(Key::Space, true)}, {3, InputEvent::ForKey(Key::Space, false)}}},
        {"4 mouse down 10 20",
         {{4, InputEvent::ForMouseButton(MouseButton::Left, true, {10, 20})}}},
        {"4 mouse up 1.5 -2 right",
         {{4, InputEvent::ForMouseButton(MouseButton::Right, false, {1.5f, -2})}}},
        {"5 mouse move 100 200", {{5, InputEvent::ForMouseMove({100, 200})}}},
        {"6 wheel -1.5", {{6, InputEvent::ForWheel(-1.5f)}}},
        {"7 touch down 1 2", {{7, InputEvent::ForTouch(true, {1, 2})}}},
        {"7 touch up 1 2", {{7, InputEvent::ForTouch(false, {1, 2})}}},
        {"7 touch move 3 4", {{7, InputEvent::ForTouchMove({3, 4})}}},
        {"8 tap 50 60",
         {{8, InputEvent::ForTouch(true, {50, 60})}, {9, InputEvent::ForTouch(false, {50, 60})}}},
        {"10 swipe 0 0 60 0 frames=3",
         {{10, InputEvent::ForTouch(true, {0, 0})},
          {11, InputEvent::ForTouchMove({20, 0})},
          {12, InputEvent::ForTouchMove({40, 0})},
          {13, InputEvent::ForTouch(false, {60, 0})}}},
        {"10 swipe 0 0 60 0",
         {{10, InputEvent::ForTouch(true, {0, 0})},
          {11, InputEvent::ForTouchMove({10, 0})},
          {12, InputEvent::ForTouchMove({20, 0})},
          {13, InputEvent::ForTouchMove({30, 0})},
          {14, InputEvent::ForTouchMove({40, 0})},
          {15, InputEvent::ForTouchMove({50, 0})},
          {16, InputEvent::ForTouch(false, {60, 0})}}},
        {"  12\tkey d up   # let go", {{12, InputEvent::ForKey(Key::D, false)}}},
        {"3 key backspace down", {{3, InputEvent::ForKey(Key::Backspace, true)}}},
        // Typed text runs to the end of the line: blanks and '#' are part of it.
        {"20 text WELCOME", {{20, InputEvent::ForText("WELCOME")}}},
        {"20 text  two  spaces # not a comment ",
         {{20, InputEvent::ForText(" two  spaces # not a comment ")}}},
        {"20\ttext\t跑酷", {{20, InputEvent::ForText("跑酷")}}},
        {"20 text #1\r", {{20, InputEvent::ForText("#1")}}},
        {"# only a comment", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        // Compares whole lists, so an extra, missing or reordered event fails too.
        EXPECT_EQ(ParseOrFail(c.text).Entries(), c.expected) << c.text;
    }
}

// A line that must be refused, with a part of the message that tells which rule refused it.
struct BadLine {
    std::string text;
    std::string fragment;
};

TEST(InputScriptTest, RejectsMalformedLinesNamingTheProblem) {
    // Some cases sit just past a limit. 9223372036854775807 fits a signed 64-bit frame, but a
    // press also needs the frame after it. The swipe from -3e38 to 3e38 has ends that fit a float,
    // while their distance of 6e38 does not. The padded press is 4094 blanks and 9 characters,
    // 4103 bytes, so leading blanks count towards the line's length.
    const std::vector<BadLine> cases = {
        {"0 key w down", "frame must be 1 or more"},
        {"-3 key w down", "frame must be 1 or more"},
        {"x key w down", "whole number"},
        {"1.5 key w down", "whole number"},
        {"99999999999999999999 key w down", "too large"},
        {"9223372036854775807 press w", "frame is too large"},
        {"1", "missing event"},
        {"1 jump", "unknown event 'jump'"},
        {"1 key q down", "unknown key 'q'"},
        {"1 key W down", "unknown key 'W'"},
        {"1 key w sideways", "expected down or up"},
        {"1 key w", "missing down or up"},
        {"1 key w down now", "unexpected 'now'"},
        {"1 press", "missing key name"},
        {"1 mouse down 10", "missing mouse y"},
        {"1 mouse drag 1 2", "expected down, up or move"},
        {"1 mouse down 1 2 thumb", "unknown mouse button 'thumb'"},
        {"1 mouse move 1 2 left", "unexpected 'left'"},
        {"1 wheel up", "expected a number"},
        {"1 touch down nan 3", "expected a number"},
        {"1 touch down 3 inf", "expected a number"},
        {"1 touch press 3 4", "expected down, up or move"},
        {"1 tap 1", "missing tap y"},
        {"1 swipe 0 0 1", "missing swipe end y"},
        {"1 swipe 0 0 1 1 frames=0", "swipe frames must be"},
        {"1 swipe 0 0 1 1 frames=100001", "swipe frames must be"},
        {"1 swipe 0 0 1 1 frames=x", "whole number"},
        {"1 swipe 0 0 1 1 speed=3", "unexpected 'speed=3'"},
        {"1 swipe 0 0 1 1 frames=2 extra", "unexpected 'extra'"},
        // Each end is a float, but the steps between them are not.
        {"1 swipe -3e38 0 3e38 0", "swipe positions"},
        {"1 swipe 0 -3.4e38 0 3.4e38 frames=3", "swipe positions"},
        // Bytes that would not print are shown escaped.
        {"1 jump\x1b[2J", "unknown event 'jump\\x1b[2J'"},
        {"1 key \xff\x01 down", "unknown key '\\xff\\x01'"},
        {std::string(InputScript::MAX_LINE_BYTES - 2, ' ') + "1 press w", "longer than 4096 bytes"},
        {"1 text", "missing text"},
        {"1 text ", "missing text"},
        {"1 text a\tb", "without control characters, got 'a\\tb'"},
        {"1 text \xe8\xb7", "without control characters, got '\\xe8\\xb7'"},
        {"1 text \xc0\xaf", "without control characters"},      // an overlong '/'
        {"1 text \xed\xa0\x80", "without control characters"},  // a surrogate
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, error)) << c.text;
        // rfind from position 0 matches at the start alone, so the message must begin with the
        // line number.
        EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << c.text << " -> " << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(InputScriptTest, RefusesScriptsBeyondItsLimits) {
    std::string error;
    // One byte over the limit. The message carries no line number, since the size of the whole
    // text is at fault.
    EXPECT_FALSE(InputScript::Parse(std::string(InputScript::MAX_TEXT_BYTES + 1, '\n'), error));
    EXPECT_EQ(error, "the script is larger than 64 MiB");
    // Within the byte limit, but each line makes many events.
    std::string many;
    // Each line makes 100,001 events. After 39 lines there are 3,900,039, and the 40th brings
    // 4,000,040, past the limit. The 41st line shows that the error names the line that crossed
    // the limit and not the last one.
    for (int i = 0; i < 41; ++i) many += "1 swipe 0 0 1 1 frames=100000\n";
    EXPECT_FALSE(InputScript::Parse(many, error));
    EXPECT_EQ(error, "line 40: the script makes more than 4000000 events");
    // A line of exactly the limit is fine.
    std::string longest = "1 press w";
    // Leading blanks bring the line to exactly the limit, the largest length that is accepted.
    longest.insert(0, InputScript::MAX_LINE_BYTES - longest.size(), ' ');
    EXPECT_TRUE(InputScript::Parse(longest, error)) << error;
}

TEST(InputScriptTest, CountsLinesAcrossCommentsBlanksAndWindowsLineEnds) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse("# warm up\r\n\r\n1 key w down\r\n2 bogus\r\n", error));
    EXPECT_EQ(error, "line 4: unknown event 'bogus'");

    // With its carriage return left on, the last word would be "down\r" and match neither down nor
    // up.
    InputScript script = ParseOrFail("1 key w down\r\n2 key w up\r\n");
    EXPECT_EQ(script.Entries(), (Entries{{1, InputEvent::ForKey(Key::W, true)},
                                         {2, InputEvent::ForKey(Key::W, false)}}));
}

TEST(InputScriptTest, KeepsFramesInOrderAndEventsOfOneFrameAsWritten) {
    // Entries are ordered by frame, and within a frame by the order of the lines. The press at
    // frame 3 releases W at frame 4, ahead of the S from a later line; A stays ahead of D on frame
    // 5.
    InputScript script = ParseOrFail("5 key a down\n3 press w\n5 key d down\n4 key s down\n");
    EXPECT_EQ(script.Entries(), (Entries{{3, InputEvent::ForKey(Key::W, true)},
                                         {4, InputEvent::ForKey(Key::W, false)},
                                         {4, InputEvent::ForKey(Key::S, true)},
                                         {5, InputEvent::ForKey(Key::A, true)},
                                         {5, InputEvent::ForKey(Key::D, true)}}));
}

TEST(InputScriptTest, SerializeRoundTripsEveryEvent) {
    InputScript script;
    script.Add(1, InputEvent::ForKey(Key::Enter, true));
    // 0.1f has no exact decimal of that length, so the text needs enough digits to give back the
    // very same float. The 1e-7f and one third below test the same.
    script.Add(1, InputEvent::ForMouseButton(MouseButton::Middle, true, {0.1f, 959.75f}));
    script.Add(2, InputEvent::ForMouseButton(MouseButton::Left, false, {-3, 1e-7f}));
    script.Add(2, InputEvent::ForMouseMove({1.0f / 3.0f, 2}));
    script.Add(3, InputEvent::ForWheel(-0.3f));
    script.Add(4, InputEvent::ForTouch(true, {270, 480}));
    script.Add(5, InputEvent::ForTouchMove({271.5f, 490}));
    script.Add(6, InputEvent::ForTouch(false, {272, 500}));
    // Blanks at both ends and a '#' must survive, though elsewhere on a line they would be skipped
    // or start a comment.
    script.Add(7, InputEvent::ForText(" 兑换 #2 "));
    script.Add(7, InputEvent::ForKey(Key::Backspace, true));
    // Larger than 32 bits can hold, so the frame has to stay 64 bits wide in both directions.
    script.Add(123456789012LL, InputEvent::ForKey(Key::Up, false));

    InputScript back = ParseOrFail(script.Serialize());
    EXPECT_EQ(back.Entries(), script.Entries()) << script.Serialize();

    // Derived positions too: a swipe's steps between ends far apart and tiny ones.
    for (const char* text : {"1 swipe -1.7e38 0 1.7e38 5 frames=7", "1 swipe 0 0 1e-38 -1e-44"}) {
        // The first swipe spans 3.4e38, just inside a float's range; the second ends at a
        // subnormal value. Both are written as single touch events, so each position in between
        // must come back exactly.
        InputScript swipe = ParseOrFail(text);
        EXPECT_EQ(ParseOrFail(swipe.Serialize()).Entries(), swipe.Entries()) << text;
    }
}

TEST(InputScriptTest, SerializeWritesCompoundLinesAsTheirEvents) {
    // The text need not come back as written, only its events: the press becomes a key down at
    // frame 2 and a key up at frame 3.
    EXPECT_EQ(ParseOrFail("2 press w\n7 mouse down 5 6 right\n").Serialize(),
              "2 key w down\n3 key w up\n7 mouse down 5 6 right\n");
}

TEST(InputScriptTest, LoadLogsTheFileAndLineOnFailure) {
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    const auto good = dir.Path() / "good.input";
    const auto bad = dir.Path() / "bad.input";
    // Each temporary stream closes at the end of its statement, so the content is on disk before
    // Load opens the file.
    std::ofstream(good) << "1 tap 10 10\n";
    std::ofstream(bad) << "1 tap 10 10\n2 tap ten 10\n";

    auto loaded = InputScript::Load(good);
    ASSERT_TRUE(loaded);
    // A single tap line gives two entries, touch down and touch up.
    EXPECT_EQ(loaded->Entries().size(), 2u);

    EXPECT_FALSE(InputScript::Load(bad));
    // The capture keeps all earlier lines, so each check looks for text that belongs to its own
    // file or fault.
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "bad.input: line 2: "));

    EXPECT_FALSE(InputScript::Load(dir.Path() / "missing.input"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "missing.input"));

    // A folder opens as a stream on this system and would read as an empty script.
    EXPECT_FALSE(InputScript::Load(dir.Path()));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "is a folder"));

    const auto huge = dir.Path() / "huge.input";
    std::ofstream{huge}.close();
    // Grows the empty file to one byte past the limit, 67,108,865 bytes, without building that
    // much text in memory. The message must give this exact size.
    std::filesystem::resize_file(huge, InputScript::MAX_TEXT_BYTES + 1);
    EXPECT_FALSE(InputScript::Load(huge));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "huge.input: 67108865 bytes is more than"));
}

}  // namespace
