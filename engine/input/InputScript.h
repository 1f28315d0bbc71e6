/// A timeline of input events by frame number: drives headless runs and replays recordings.
///
/// Text form, one event per line; `#` starts a comment, blank lines are skipped:
///   <frame> key <w|a|s|d|escape|space|enter|left|right|up|down> <down|up>
///   <frame> press <key>                          down at frame, up at frame + 1
///   <frame> mouse <down|up> <x> <y> [left|right|middle]
///   <frame> mouse move <x> <y>
///   <frame> wheel <dy>
///   <frame> touch <down|up|move> <x> <y>
///   <frame> swipe <x0> <y0> <x1> <y1> [frames=6] down at frame, moves, up at frame + frames
///   <frame> tap <x> <y>                          down at frame, up at frame + 1
/// Frames are whole numbers from 1 (the engine's first frame); positions are pixels, origin
/// bottom-left, y up.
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

    /// On failure returns nullopt and sets `error` to "line <n>: <what is wrong>".
    static std::optional<InputScript> Parse(std::string_view text, std::string& error);
    /// Reads and parses a file; on failure logs an error naming the file and line.
    static std::optional<InputScript> Load(const std::filesystem::path& file);

    /// Text that parses back to the same entries; compound lines come out as their events.
    std::string Serialize() const;

    /// Adds after any entries of the same or an earlier frame, so one frame's events keep the
    /// order they were added in.
    void Add(long long frame, Event event);

    /// All entries, by frame.
    const std::vector<Entry>& Entries() const { return entries; }
    bool Empty() const { return entries.empty(); }

private:
    std::vector<Entry> entries;
};

}  // namespace engine
