/// A timeline of input events by frame number: drives headless runs and replays recordings.
///
/// Text form, one event per line; `#` starts a comment, blank lines are skipped:
///   <frame> key <w|a|s|d|escape|space|enter|backspace|left|right|up|down> <down|up>
///   <frame> press <key>                          down at frame, up at frame + 1
///   <frame> mouse <down|up> <x> <y> [left|right|middle]
///   <frame> mouse move <x> <y>
///   <frame> wheel <dy>
///   <frame> touch <down|up|move> <x> <y>
///   <frame> swipe <x0> <y0> <x1> <y1> [frames=6] down at frame, moves, up at frame + frames
///   <frame> tap <x> <y>                          down at frame, up at frame + 1
///   <frame> text <typed text>                    UTF-8 after one blank to the end of the line,
///                                                '#' and blanks included (see IsTypedText)
/// Frames are whole numbers from 1 (the engine's first frame); positions are pixels, origin
/// bottom-left, y up. A script holds at most MAX_TEXT_BYTES of text, MAX_LINE_BYTES per line
/// and MAX_EVENTS events; every position, given or derived, is finite.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

class InputScript {
public:
    using Event = InputEvent;
    struct Entry {
        long long frame = 0;
        Event event;
        bool operator==(const Entry&) const = default;
    };

    static constexpr size_t MAX_TEXT_BYTES = size_t{64} << 20;
    static constexpr size_t MAX_LINE_BYTES = 4096;
    static constexpr size_t MAX_EVENTS = 4'000'000;

    /// On failure returns nullopt and sets `error` to "line <n>: <what is wrong>" (or what is
    /// wrong with the whole text); bytes that would not print come out escaped.
    static std::optional<InputScript> Parse(std::string_view text, std::string& error);
    /// Reads and parses a file; on failure logs an error naming the file and line. A folder,
    /// or a file larger than MAX_TEXT_BYTES, is refused before it is read.
    static std::optional<InputScript> Load(const std::filesystem::path& file);

    /// Text that parses back to the same entries; compound lines come out as their events.
    std::string Serialize() const;

    /// Adds after any entries of the same or an earlier frame, so one frame's events keep the
    /// order they were added in. Amortised constant time, also out of frame order.
    void Add(long long frame, Event event);

    /// All entries, by frame.
    const std::vector<Entry>& Entries() const;
    bool Empty() const { return entries.empty(); }

private:
    // Appended as added; put in frame order (stable, so one frame keeps its order) when read.
    mutable std::vector<Entry> entries;
    mutable bool ordered = true;
};

}  // namespace engine
