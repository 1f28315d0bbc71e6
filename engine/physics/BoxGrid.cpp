/*
 * Keeps one entry per registered box and sorts entry indices into cells along z, so a query of
 * moderate length reads only nearby cells and the everywhere list. Changed compares a box with
 * what Measure cached, and Update re-measures and re-buckets when they differ; Refresh does this
 * for every entry, Query for the movers and the candidates it collects. Cells, movers and the
 * everywhere list hold indices into entries, so after a removal they are rebuilt before being read
 * again.
 */
#include "engine/physics/BoxGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"

namespace engine {

namespace {
bool Finite(const Bounds& b) {
    for (int a = 0; a < 3; ++a) {
        if (!std::isfinite(b.min[a]) || !std::isfinite(b.max[a])) return false;
    }
    return true;
}
}  // namespace

// Floor, not a plain cast, keeps cells even across zero: z = -3 falls in cell -1, while truncation
// would put it in cell 0 together with z = 3. Clamping first keeps the cast within int.
int BoxGrid::CellOf(float z) {
    return static_cast<int>(std::floor(std::clamp(z, -MAX_COORD, MAX_COORD) / CELL_SIZE));
}

void BoxGrid::Add(BoxCollider& box) {
    Entry e;
    e.box = &box;
    Measure(e);
    e.mover = true;  // a box set up right after joining is still tracked exactly
    entries.push_back(e);
    stamps.push_back(0);
    ++generation;
    if (!cellsStale) {
        auto index = static_cast<std::uint32_t>(entries.size() - 1);
        Place(index);
        movers.push_back(index);
    }
}

void BoxGrid::Remove(BoxCollider& box) {
    auto it =
        std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.box == &box; });
    if (it == entries.end()) return;
    entries.erase(it);
    // Which stamp goes does not matter: the next query marks with a number none of them holds.
    stamps.pop_back();
    ++generation;
    // Indices after the removed one shifted; re-bucket lazily so a burst of removals (a track
    // piece going away) costs one rebuild.
    cellsStale = true;
}

BoxGrid::Pose BoxGrid::LocalPose(const Transform& t) {
    return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
}

bool BoxGrid::Changed(const Entry& e) {
    // Bitwise: a NaN that stays NaN is no change, and the compare stays branch-light.
    if (e.deep || std::memcmp(&e.box->center, &e.center, sizeof(Vec3)) != 0 ||
        std::memcmp(&e.box->size, &e.size, sizeof(Vec3)) != 0) {
        return true;
    }
    // Walk up from the box's own transform: a parent is only read after its child confirmed
    // it is still the parent, so a transform that left the chain is never touched.
    for (int i = 0; i < e.chainLength; ++i) {
        const Link& link = e.chain[i];
        Pose now = LocalPose(*link.transform);
        if (link.transform->Parent() != link.parent ||
            std::memcmp(&now, &link.pose, sizeof(Pose)) != 0) {
            return true;
        }
    }
    return false;
}

void BoxGrid::Measure(Entry& e) {
    e.center = e.box->center;
    e.size = e.box->size;
    e.chainLength = 0;
    e.deep = false;
    for (const Transform* t = &e.box->Owner().transform; t; t = t->Parent()) {
        if (e.chainLength == MAX_CHAIN) {
            e.deep = true;
            break;
        }
        e.chain[e.chainLength++] = {t, t->Parent(), LocalPose(*t)};
    }
    e.bounds = e.box->WorldBounds();
    e.valid = Finite(e.bounds);
}

BoxGrid::Placement BoxGrid::Where(const Entry& e) {
    // With lo above hi the range is empty: a box with non-finite bounds sits in no cell, yet
    // Refresh still checks it and places it once its bounds are finite.
    if (!e.valid) return {false, 0, -1};
    if (std::fabs(e.bounds.min.z) > MAX_COORD || std::fabs(e.bounds.max.z) > MAX_COORD ||
        CellOf(e.bounds.max.z) - CellOf(e.bounds.min.z) >= MAX_CELLS_PER_BOX) {
        return {true, 0, -1};
    }
    // Bounds from z = -3 to 17 fill cells -1 to 2.
    return {false, CellOf(e.bounds.min.z), CellOf(e.bounds.max.z)};
}

void BoxGrid::Place(std::uint32_t index) {
    Entry& e = entries[index];
    e.placement = Where(e);
    if (e.placement.everywhere) everywhereList.push_back(index);
    for (int c = e.placement.lo; c <= e.placement.hi; ++c) cells[c].push_back(index);
}

void BoxGrid::Unplace(std::uint32_t index) {
    Entry& e = entries[index];
    if (e.placement.everywhere) std::erase(everywhereList, index);
    for (int c = e.placement.lo; c <= e.placement.hi; ++c) {
        auto it = cells.find(c);
        if (it == cells.end()) continue;
        std::erase(it->second, index);
        if (it->second.empty()) cells.erase(it);
    }
    e.placement = {};
}

void BoxGrid::RebuildCells() {
    cells.clear();
    everywhereList.clear();
    movers.clear();
    cellsStale = false;
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        Place(i);
        if (entries[i].mover) movers.push_back(i);
    }
}

bool BoxGrid::Update(std::uint32_t index) {
    Entry& e = entries[index];
    if (!Changed(e)) return false;
    Measure(e);
    // Movement inside the same cells leaves the buckets alone; the bounds are already fresh.
    if (!(Where(e) == e.placement)) {
        Unplace(index);
        Place(index);
    }
    return true;
}

void BoxGrid::Refresh() {
    if (cellsStale) RebuildCells();
    movers.clear();
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        entries[i].mover = Update(i);
        if (entries[i].mover) movers.push_back(i);
    }
}

void BoxGrid::Query(const Bounds& region, std::vector<Found>& out) {
    out.clear();
    if (cellsStale) RebuildCells();
    // Movers go first, before the cells are read, since one may have travelled into this region
    // from any distance.
    for (std::uint32_t index : movers) Update(index);
    if (!Finite(region)) return;
    // A new stamp unmarks every entry without clearing the array; when the counter wraps to 0, old
    // marks could match again, so they are wiped once.
    if (++stamp == 0) {
        std::fill(stamps.begin(), stamps.end(), 0);
        stamp = 1;
    }
    scratch.clear();
    auto collect = [&](std::uint32_t index) {
        if (stamps[index] == stamp) return;
        stamps[index] = stamp;
        scratch.push_back(index);
    };
    // A region from z = 9 to 12 reads 7 to 14, cells 0 and 1, so a still box last seen ending at
    // 7.5 is checked again even if it has since reached 9.
    int lo = CellOf(region.min.z - STILL_REACH);
    int hi = CellOf(region.max.z + STILL_REACH);
    if (hi - lo > MAX_QUERY_CELLS) {
        for (std::uint32_t i = 0; i < entries.size(); ++i) collect(i);
    } else {
        for (int c = lo; c <= hi; ++c) {
            auto it = cells.find(c);
            if (it == cells.end()) continue;
            for (std::uint32_t index : it->second) collect(index);
        }
        for (std::uint32_t index : everywhereList) collect(index);
    }
    // Indices follow registration order, so sorting makes the results independent of the order the
    // cells were read in.
    std::sort(scratch.begin(), scratch.end());
    // Re-bucketing only touches the cells after they were read above.
    for (std::uint32_t index : scratch) {
        Entry& e = entries[index];
        if (!e.mover && Update(index)) {
            e.mover = true;
            movers.push_back(index);
        }
        if (e.valid && e.bounds.Intersects(region)) out.push_back({e.box, e.bounds});
    }
}

}  // namespace engine
