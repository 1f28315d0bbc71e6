/// The words of one input-script line, read one by one, with what is wrong with them.
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Format.h"
#include "engine/input/InputEvent.h"

namespace engine::script {

/// The script's names of keys and mouse buttons.
inline constexpr std::array<std::pair<Key, std::string_view>, static_cast<size_t>(Key::Count)>
    KEY_NAMES{{{Key::W, "w"},
               {Key::A, "a"},
               {Key::S, "s"},
               {Key::D, "d"},
               {Key::Escape, "escape"},
               {Key::Space, "space"},
               {Key::Enter, "enter"},
               {Key::Left, "left"},
               {Key::Right, "right"},
               {Key::Up, "up"},
               {Key::Down, "down"},
               {Key::Backspace, "backspace"}}};

// "left" and "right" also name keys in KEY_NAMES, so a word must be looked up in the table that
// fits its place in the line.
inline constexpr std::array<std::pair<MouseButton, std::string_view>, 3> BUTTON_NAMES{
    {{MouseButton::Left, "left"}, {MouseButton::Right, "right"}, {MouseButton::Middle, "middle"}}};

/// Splits a line into words at blanks; each read takes the next word and, when it is missing
/// or malformed, keeps the first complaint in `error`.
class ScriptLineReader {
public:
    // The words are views into the caller's text, not copies, so that text must outlive the reader
    // and any word taken from it. A line such as "a  b c" gives three words, however many blanks
    // separate them.
    explicit ScriptLineReader(std::string_view line) {
        size_t i = 0;
        auto isSpace = [](char c) {
            return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
        };
        while (i < line.size()) {
            while (i < line.size() && isSpace(line[i])) ++i;
            size_t start = i;
            while (i < line.size() && !isSpace(line[i])) ++i;
            // Trailing blanks bring start to the end of the line, and this test keeps them from
            // adding an empty word.
            if (i > start) words.push_back(line.substr(start, i - start));
        }
    }

    // Judges the whole line, whatever has been read; AtEnd depends on the reading position
    // instead.
    bool Blank() const { return words.empty(); }
    bool AtEnd() const { return next >= words.size(); }
    // Words are never empty, so an empty view can only mean that none is left.
    std::string_view Peek() const { return AtEnd() ? std::string_view{} : words[next]; }

    // The base of the other reads. When no word is left, `out` and the position stay as they were;
    // `what` names the missing item in the message.
    bool Word(std::string_view what, std::string_view& out) {
        if (AtEnd()) return Fail("missing " + std::string(what));
        out = words[next++];
        return true;
    }

    bool Integer(std::string_view what, long long& out) {
        std::string_view word;
        if (!Word(what, word)) return false;
        return ToInteger(word, what, out);
    }

    // Takes a word that was already read, without moving on. The whole word must be used up: "12a"
    // stops at the "a" and fails, although `out` then already holds 12, so use `out` only after
    // true.
    bool ToInteger(std::string_view word, std::string_view what, long long& out) {
        auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
        if (ec == std::errc::result_out_of_range) return Fail(std::string(what) + " is too large");
        if (ec != std::errc{} || ptr != word.data() + word.size()) {
            return Fail("expected a whole number for " + std::string(what) + ", got '" +
                        Printable(word) + "'");
        }
        return true;
    }

    bool Number(std::string_view what, float& out) {
        std::string_view word;
        if (!Word(what, word)) return false;
        auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
        // from_chars accepts "inf" and "nan", so the finite check is what turns them away.
        if (ec != std::errc{} || ptr != word.data() + word.size() || !std::isfinite(out)) {
            return Fail("expected a number for " + std::string(what) + ", got '" + Printable(word) +
                        "'");
        }
        return true;
    }

    bool Point(std::string_view what, Vec2& out) {
        std::string x = std::string(what) + " x";
        std::string y = std::string(what) + " y";
        // y is not read once x has failed, so the complaint names the coordinate that went wrong.
        return Number(x, out.x) && Number(y, out.y);
    }

    bool DownOrUp(bool& down) {
        std::string_view word;
        if (!Word("down or up", word)) return false;
        if (word == "down" || word == "up") {
            down = word == "down";
            return true;
        }
        return Fail("expected down or up, got '" + Printable(word) + "'");
    }

    // Compares exactly, case included: "w" is a key, "W" is not.
    bool KeyWord(Key& out) {
        std::string_view word;
        if (!Word("key name", word)) return false;
        for (const auto& [key, name] : KEY_NAMES) {
            if (name == word) {
                out = key;
                return true;
            }
        }
        return Fail("unknown key '" + Printable(word) + "'");
    }

    // Belongs after the last read of a line; it turns leftover words into an error instead of
    // ignoring them.
    bool End() {
        if (AtEnd()) return true;
        return Fail("unexpected '" + Printable(words[next]) + "'");
    }

    // Returns false so that a read can fail and report in one statement. Later messages are
    // dropped, as they often only follow from the first.
    bool Fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }

    // Empty as long as no read has failed.
    std::string error;

private:
    std::vector<std::string_view> words;
    // Index of the next unread word; it only moves forward, in Word.
    size_t next = 0;
};

}  // namespace engine::script
