/// A decoded PNG screenshot for render checks: RGB, rows top to bottom as in the file.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace testsupport {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    struct Pixel {
        int r, g, b;
        bool operator==(const Pixel&) const = default;
    };
    Pixel At(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    /// How many pixels match, and their mean position (x right, y down).
    struct Region {
        int count = 0;
        float x = 0, y = 0;
    };
    Region Find(const std::function<bool(Pixel)>& match) const;

    /// The picture in `file`, or nothing when it cannot be read.
    static std::optional<Picture> Load(const std::filesystem::path& file);
};

}  // namespace testsupport
