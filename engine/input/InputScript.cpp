/*
 * Turns script text into input events stamped with frame numbers, and back into text. Load reads a
 * file and hands the text to Parse, which cuts it into lines; ParseLine reads each through a
 * ScriptLineReader and adds one or more events. Events are stored in line order and put in frame
 * order when Entries is called, as Serialize does. A failure travels up as false with the reader's
 * message; Parse puts the line number in front, Load the file name, and the partly filled script
 * is dropped.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <utility>

#include "engine/core/Assert.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptLineReader.h"
#include "engine/input/TypedText.h"

namespace engine {

namespace {

using script::BUTTON_NAMES;
using script::KEY_NAMES;
using script::ScriptLineReader;

// Used when a swipe has no frames= option: down at its frame, five moves, up six frames later.
constexpr long long DEFAULT_SWIPE_FRAMES = 6;
// A swipe makes one event per frame; the cap keeps a typo from filling memory.
constexpr long long MAX_SWIPE_FRAMES = 100000;
constexpr std::string_view FRAMES_OPTION = "frames=";

// Searches KEY_NAMES by key, so a new key needs an entry there before Serialize can write it.
std::string_view KeyName(Key key) {
    for (const auto& [k, name] : KEY_NAMES) {
        if (k == key) return name;
    }
    ENGINE_ASSERT(false, "Key::Count is not a key");
    return "?";
}

std::string_view ButtonName(MouseButton button) {
    for (const auto& [b, name] : BUTTON_NAMES) {
        if (b == button) return name;
    }
    ENGINE_ASSERT(false, "not a mouse button");
    return "?";
}

std::string FormatFloat(float value) {
    // Shortest text that reads back as the same float, so Serialize round-trips exactly.
    char buffer[32];
    // to_chars writes no terminating zero, hence the string is built up to result.ptr. The buffer
    // is ample: a long value such as -1.1754944e-38 takes 14 characters.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool LaterFrame(long long frame, long long offset, long long& out, ScriptLineReader& reader) {
    // Compares before adding, as signed overflow is undefined. With frame at least 1 the
    // subtraction cannot overflow; for frame = LLONG_MAX and offset 1 the test reads 1 > 0 and the
    // line is refused.
    if (offset > LLONG_MAX - frame) return reader.Fail("frame is too large");
    out = frame + offset;
    return true;
}

/// The text of a text line: what follows the verb and one blank, to the end of the whole
/// line (`raw`, comment included: a '#' there is typed text). A CR of a CRLF line end is not.
bool TypedTextAfter(std::string_view verb, std::string_view raw, ScriptLineReader& reader,
                    std::string& out) {
    // `verb` must be a view into `raw` itself, since its place is found by pointer difference. In
    // "5 text hi#1" it starts at 2 and is 4 long, which leaves " hi#1".
    std::string_view rest = raw.substr(static_cast<size_t>(verb.data() - raw.data()) + verb.size());
    if (rest.ends_with('\r')) rest.remove_suffix(1);
    // One blank and at least one character are needed: "5 text " leaves a single blank and is
    // refused.
    if (rest.size() < 2) return reader.Fail("missing text");
    // Just one blank is the separator; a second one is part of the text, so two blanks before "a"
    // type " a".
    rest.remove_prefix(1);
    if (!IsTypedText(rest)) {
        return reader.Fail("text must be UTF-8 without control characters, got '" +
                           Printable(rest) + "'");
    }
    out = std::string(rest);
    return true;
}

/// Parses one non-blank line into `script`; false with reader.error set when malformed. The
/// reader holds `raw` up to any comment.
bool ParseLine(ScriptLineReader& reader, std::string_view raw, InputScript& script) {
    long long frame = 0;
    if (!reader.Integer("frame", frame)) return false;
    // Add asserts the same rule; testing it here makes a bad script a reported error instead.
    if (frame < 1) return reader.Fail("frame must be 1 or more");
    std::string_view verb;
    if (!reader.Word("event", verb)) return false;

    using Event = InputScript::Event;
    if (verb == "key") {
        Key key{};
        bool down = false;
        // The || chain reads the words from left to right and stops at the first failure, so the
        // error is about the first bad word.
        if (!reader.KeyWord(key) || !reader.DownOrUp(down) || !reader.End()) return false;
        script.Add(frame, Event::ForKey(key, down));
    } else if (verb == "press") {
        Key key{};
        long long upFrame = 0;
        // The release frame is worked out before anything is added, so a press at the last
        // possible frame is refused rather than left without its release.
        if (!reader.KeyWord(key) || !reader.End() || !LaterFrame(frame, 1, upFrame, reader)) {
            return false;
        }
        script.Add(frame, Event::ForKey(key, true));
        script.Add(upFrame, Event::ForKey(key, false));
    } else if (verb == "mouse") {
        std::string_view action;
        Vec2 at;
        if (!reader.Word("down, up or move", action)) return false;
        // A move takes no button word, so it is finished here; down and up share the code below.
        if (action == "move") {
            if (!reader.Point("mouse", at) || !reader.End()) return false;
            script.Add(frame, Event::ForMouseMove(at));
            return true;
        }
        if (action != "down" && action != "up") {
            return reader.Fail("expected down, up or move, got '" + Printable(action) + "'");
        }
        if (!reader.Point("mouse", at)) return false;
        MouseButton button = MouseButton::Left;
        if (!reader.AtEnd()) {
            std::string_view word = reader.Peek();
            auto found = std::find_if(BUTTON_NAMES.begin(), BUTTON_NAMES.end(),
                                      [&](const auto& entry) { return entry.second == word; });
            if (found == BUTTON_NAMES.end()) {
                return reader.Fail("unknown mouse button '" + Printable(word) + "'");
            }
            button = found->first;
            // Peek only looked at the word; taking it now lets End check that nothing follows the
            // button.
            reader.Word("button", word);
        }
        if (!reader.End()) return false;
        script.Add(frame, Event::ForMouseButton(button, action == "down", at));
    } else if (verb == "text") {
        std::string text;
        // There is no End check, because the text takes the whole rest of the line, including what
        // the reader treats as a comment.
        if (!TypedTextAfter(verb, raw, reader, text)) return false;
        script.Add(frame, Event::ForText(std::move(text)));
    } else if (verb == "wheel") {
        float dy = 0;
        if (!reader.Number("wheel dy", dy) || !reader.End()) return false;
        script.Add(frame, Event::ForWheel(dy));
    } else if (verb == "touch") {
        std::string_view action;
        Vec2 at;
        if (!reader.Word("down, up or move", action)) return false;
        if (action != "down" && action != "up" && action != "move") {
            return reader.Fail("expected down, up or move, got '" + Printable(action) + "'");
        }
        if (!reader.Point("touch", at) || !reader.End()) return false;
        script.Add(frame, action == "move" ? Event::ForTouchMove(at)
                                           : Event::ForTouch(action == "down", at));
    } else if (verb == "swipe") {
        Vec2 from, to;
        if (!reader.Point("swipe start", from) || !reader.Point("swipe end", to)) return false;
        long long frames = DEFAULT_SWIPE_FRAMES;
        if (!reader.AtEnd()) {
            std::string_view option;
            // The result can be ignored: AtEnd has just said that a word is left.
            reader.Word("option", option);
            if (!option.starts_with(FRAMES_OPTION)) {
                return reader.Fail("unexpected '" + Printable(option) + "'");
            }
            if (!reader.ToInteger(option.substr(FRAMES_OPTION.size()), "frames", frames)) {
                return false;
            }
            if (frames < 1 || frames > MAX_SWIPE_FRAMES) {
                return reader.Fail("swipe frames must be from 1 to " +
                                   std::to_string(MAX_SWIPE_FRAMES));
            }
        }
        // For "10 swipe 0 0 40 0 frames=4" upFrame is 14: down at 10 at x 0, moves at 11, 12 and
        // 13 at x 10, 20 and 30, up at 14 at x 40. With frames=1 there are no moves.
        long long upFrame = 0;
        if (!reader.End() || !LaterFrame(frame, frames, upFrame, reader)) return false;
        script.Add(frame, Event::ForTouch(true, from));
        // Each frame + i stays below upFrame, which has passed the overflow test, so these sums
        // need no check of their own. An error here leaves earlier events of the swipe in
        // `script`, which is harmless as Parse then returns none of it.
        for (long long i = 1; i < frames; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(frames);
            const Vec2 at = from + (to - from) * t;
            // Ends near the float range's edges can make a step between them overflow.
            if (!std::isfinite(at.x) || !std::isfinite(at.y)) {
                return reader.Fail("swipe positions between the start and end overflow");
            }
            script.Add(frame + i, Event::ForTouchMove(at));
        }
        // The lift uses `to` itself rather than an interpolated point, so rounding cannot shift
        // the end.
        script.Add(upFrame, Event::ForTouch(false, to));
    } else if (verb == "tap") {
        Vec2 at;
        long long upFrame = 0;
        if (!reader.Point("tap", at) || !reader.End() || !LaterFrame(frame, 1, upFrame, reader)) {
            return false;
        }
        script.Add(frame, Event::ForTouch(true, at));
        script.Add(upFrame, Event::ForTouch(false, at));
    } else {
        return reader.Fail("unknown event '" + Printable(verb) + "'");
    }
    return true;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error) {
    if (text.size() > MAX_TEXT_BYTES) {
        error = "the script is larger than " + std::to_string(MAX_TEXT_BYTES >> 20) + " MiB";
        return std::nullopt;
    }
    InputScript script;
    long long lineNumber = 0;
    size_t start = 0;
    // A newline at the very end gives one more, empty line, which is skipped as blank. Without
    // one, `end` becomes the text's size and `start` goes past it, ending the loop. Empty text
    // gives a script with no entries.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Only the error paths need it: no string per line of a long script.
        const auto where = [&] { return "line " + std::to_string(lineNumber) + ": "; };
        // The length counts comments and a trailing CR too, as it is taken before either is cut
        // off.
        if (line.size() > MAX_LINE_BYTES) {
            error = where() + "longer than " + std::to_string(MAX_LINE_BYTES) + " bytes";
            return std::nullopt;
        }
        // The reader gets the line up to the first '#', or all of it when find returns npos.
        // ParseLine is also given the full line, which text events need.
        ScriptLineReader reader(line.substr(0, line.find('#')));
        if (reader.Blank()) continue;
        if (!ParseLine(reader, line, script)) {
            error = where() + reader.error;
            return std::nullopt;
        }
        // Tested after each line, so the entries can pass the limit for a moment by what one line
        // adds: at most 100001, from a swipe of MAX_SWIPE_FRAMES.
        if (script.entries.size() > MAX_EVENTS) {
            error =
                where() + "the script makes more than " + std::to_string(MAX_EVENTS) + " events";
            return std::nullopt;
        }
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file) {
    const std::string shown = "input script " + PrintablePath(file) + ": ";
    std::error_code ec;
    // With `ec` passed, a missing path gives false instead of throwing, and the failed open below
    // reports it.
    if (std::filesystem::is_directory(file, ec)) {
        Log::Error(shown + "is a folder, not a file");
        return std::nullopt;
    }
    // Binary mode keeps the bytes as they are on every platform, so a CR can reach the parser,
    // which strips it from typed text.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error(shown + "cannot be read (" + std::strerror(errno) + ")");
        return std::nullopt;
    }
    // The size is unknown for some sources, such as a pipe; then `ec` is set and the limit is left
    // to the read loop and Parse.
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size > MAX_TEXT_BYTES) {
        Log::Error(shown + std::to_string(size) + " bytes is more than the " +
                   std::to_string(MAX_TEXT_BYTES >> 20) + " MiB a script may hold");
        return std::nullopt;
    }
    // At most one byte past the limit, so a pipe or an endless device is refused as well.
    std::string text;
    char chunk[1 << 16];
    // The last read usually comes up short and sets the fail bit, yet its bytes count: testing
    // gcount instead of the stream state keeps them.
    while (text.size() <= MAX_TEXT_BYTES && in.read(chunk, sizeof chunk).gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
    }
    // Reaching the end sets eof and fail, which is normal; bad alone means that reading itself
    // broke.
    if (in.bad()) {
        Log::Error(shown + "cannot be read");
        return std::nullopt;
    }
    std::string error;
    auto script = Parse(text, error);
    if (!script) Log::Error(shown + error);
    return script;
}

std::string InputScript::Serialize() const {
    std::string out;
    // Entries sorts first, so lines come out by frame and one frame's events keep their order. A
    // "3 press w" was stored as two events and comes out as "3 key w down" and "4 key w up".
    for (const Entry& entry : Entries()) {
        const Event& e = entry.event;
        out += std::to_string(entry.frame);
        switch (e.kind) {
            case InputEventKind::Key:
                out += " key ";
                out += KeyName(e.key);
                out += e.down ? " down" : " up";
                break;
            case InputEventKind::MouseButton:
                out += e.down ? " mouse down " : " mouse up ";
                out += FormatFloat(e.position.x) + " " + FormatFloat(e.position.y);
                // Left is what the parser assumes when no button is named, so it can be left out.
                if (e.button != MouseButton::Left) {
                    out += " ";
                    out += ButtonName(e.button);
                }
                break;
            case InputEventKind::MouseMove:
                out += " mouse move " + FormatFloat(e.position.x) + " " + FormatFloat(e.position.y);
                break;
            case InputEventKind::Wheel:
                out += " wheel " + FormatFloat(e.wheel);
                break;
            case InputEventKind::Touch:
                out += e.down ? " touch down " : " touch up ";
                out += FormatFloat(e.position.x) + " " + FormatFloat(e.position.y);
                break;
            case InputEventKind::TouchMove:
                out += " touch move " + FormatFloat(e.position.x) + " " + FormatFloat(e.position.y);
                break;
            case InputEventKind::Text:
                // Written last and unescaped, since the parser takes everything up to the newline.
                // Text that fails IsTypedText would not read back.
                out += " text " + e.text;
                break;
        }
        out += '\n';
    }
    return out;
}

void InputScript::Add(long long frame, Event event) {
    ENGINE_ASSERT(frame >= 1, "script frames start at 1");
    // Comparing with the last entry is enough: while `ordered` holds, that one has the highest
    // frame. Frames 5, 6, 5 clear the flag at the third, and it stays cleared until Entries sorts.
    if (!entries.empty() && frame < entries.back().frame) ordered = false;
    entries.push_back(Entry{frame, event});
}

// Sorts on the first read after an out-of-order Add. Although const, it may rearrange the entries,
// so such a read must not run on two threads at once. A later Add can move the storage, so
// references to single entries do not outlast it.
const std::vector<InputScript::Entry>& InputScript::Entries() const {
    if (!ordered) {
        // Stability keeps one frame's order: a at 5, b at 7 and c at 5 become a, c, b, so a press
        // still precedes its release.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
        ordered = true;
    }
    return entries;
}

}  // namespace engine
