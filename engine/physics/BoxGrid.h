/// The physics world's broadphase: registered boxes bucketed in cells along z, with cached
/// world bounds checked against the boxes' current state before they are handed out.
///
/// Nothing tells the grid when a transform moves, so a box's cache is checked by comparing its
/// centre, size and the local pose of every transform up its parent chain with what it saw
/// last. Refresh() (once per frame, at the physics step) checks every box; between refreshes
/// each query checks the boxes that moved at the last refresh or joined since (trains, new
/// pieces) wherever they went, and every box in the cells it looks at, along z widened by
/// STILL_REACH. So what a query returns is always exact, and a box is only missed when it
/// stood still at the last refresh and then jumped more than STILL_REACH along z, until the
/// next refresh.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace engine {

class BoxCollider;
class Transform;

class BoxGrid {
public:
    static constexpr float CELL_SIZE = 8.0f;
    static constexpr float STILL_REACH = 2.0f;

    struct Found {
        BoxCollider* box;
        Bounds bounds;
    };

    void Add(BoxCollider& box);
    void Remove(BoxCollider& box);
    size_t Count() const { return entries.size(); }
    /// Bumped whenever a box joins or leaves, so callers can tell their results went stale.
    std::uint64_t Generation() const { return generation; }

    /// Checks every box; the boxes that changed are the movers until the next refresh.
    void Refresh();
    /// Boxes whose current bounds touch `region`, in registration order.
    void Query(const Bounds& region, std::vector<Found>& out);

private:
    static constexpr int MAX_CHAIN = 4;
    // Boxes spanning more cells than this are checked by every query instead.
    static constexpr int MAX_CELLS_PER_BOX = 64;
    // Queries spanning more cells than this look at every box instead.
    static constexpr int MAX_QUERY_CELLS = 1024;
    // Cells are indexed by int; anything farther out is checked by every query.
    static constexpr float MAX_COORD = 1.0e7f;

    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    struct Link {
        const Transform* transform;
        const Transform* parent;
        Pose pose;
    };
    // The cells a box sits in, or `everywhere` for boxes every query checks.
    struct Placement {
        bool everywhere = false;
        int lo = 0;
        int hi = -1;
        bool operator==(const Placement&) const = default;
    };
    struct Entry {
        BoxCollider* box;
        Bounds bounds;
        Vec3 center;
        Vec3 size;
        std::array<Link, MAX_CHAIN> chain;
        int chainLength = 0;
        bool deep = false;   // chain longer than MAX_CHAIN: always counts as changed
        bool valid = false;  // finite bounds
        bool mover = false;  // changed at the last refresh or joined since
        Placement placement;
    };

    static Pose LocalPose(const Transform& t);
    static bool Changed(const Entry& e);
    static void Measure(Entry& e);
    static Placement Where(const Entry& e);
    static int CellOf(float z);
    /// Re-measures and re-buckets the box if it changed; returns whether it did.
    bool Update(std::uint32_t index);
    void Place(std::uint32_t index);
    void Unplace(std::uint32_t index);
    void RebuildCells();

    std::vector<Entry> entries;  // registration order
    std::unordered_map<int, std::vector<std::uint32_t>> cells;
    std::vector<std::uint32_t> everywhereList;
    std::vector<std::uint32_t> movers;
    std::vector<std::uint32_t> stamps;
    std::vector<std::uint32_t> scratch;
    std::uint32_t stamp = 0;
    std::uint64_t generation = 0;
    bool cellsStale = false;
};

}  // namespace engine
