// `SpatialGrid`: the broad phase. Items (small indices, e.g. slots of a list of world boxes) are filed by
// every cubic cell their box covers, in a hash table that is kept between physics steps: only items whose
// box moves to other cells are filed again, so a step costs time in proportion to what moved. Items much
// larger than a cell belong elsewhere (the physics world keeps those in a separate list).
//
//   grid.reset(8.f);
//   grid.place(item, boxes[item]);                       // again whenever the box changes
//   grid.query(box, boxes, [&](std::uint32_t item) {});  // each filed item whose box overlaps, once
//   grid.remove(item);
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/shape.h"

namespace eyrie {

class SpatialGrid {
  public:
    // Forgets every item and sets the cell size (world units).
    void reset(float cellSize);
    float cellSize() const { return cellSize_; }

    // Files `item` by the cells `box` covers, replacing where it was filed; nothing to do when the cells
    // are the same. Queries then test the item's current box in the list they are given.
    void place(std::uint32_t item, const Aabb& box);
    void remove(std::uint32_t item);
    // Removes every filed item (keeps the cell size and the memory).
    void clear();
    bool contains(std::uint32_t item) const { return item < spans_.size() && spans_[item].filed; }
    std::size_t itemCount() const { return filed_.size(); }

    // Asks the memory for the cells under `box` ahead of a query or placing there (a hint only).
    void prefetch(const Aabb& box) const;

    // Calls visit(item) once for every filed item in a cell under `box` whose box in `boxes` overlaps it.
    template <class Visit>
    void query(const Aabb& box, const std::vector<Aabb>& boxes, Visit&& visit);

    // Calls visit(a, b) once for every pair of filed items whose boxes overlap and for which
    // wanted(a, b) holds. Each item must be filed by its box in `boxes`. Cheaper than a query per item
    // when most items are asked about.
    template <class Wanted, class Visit>
    void forEachPair(const std::vector<Aabb>& boxes, Wanted&& wanted, Visit&& visit) const;

  private:
    struct Cell {
        std::int32_t x = 0, y = 0, z = 0;
        bool operator==(const Cell&) const = default;
    };
    struct Span {
        Cell lo, hi;
        bool filed = false;
        std::uint32_t at = 0;  // position in filed_
    };
    static constexpr std::uint32_t kNoList = ~0u;
    static constexpr std::uint32_t kInline = 3;
    // A cell's items live in the slot itself while they are few (one memory read per cell looked at),
    // in a list of lists_ once there are more. 32 bytes, aligned, so a slot never straddles two cache
    // lines: looking cells up is most of a crowded step's time, and nearly every look is a cache miss.
    struct alignas(32) Slot {
        Cell cell;
        std::uint32_t count : 31 = 0;    // items in the cell
        std::uint32_t occupied : 1 = 0;  // holds `cell` (maybe with no items left); probes go past it
        std::uint32_t list = kNoList;    // index into lists_ while the items are there
        std::uint32_t inlined[kInline] = {};

        const std::uint32_t* begin(const std::vector<std::vector<std::uint32_t>>& lists) const {
            return list == kNoList ? inlined : lists[list].data();
        }
    };

    static_assert(sizeof(Slot) == 32);

    Cell cellOf(const Vec3& p) const;
    std::uint32_t hashOf(const Cell& c) const;
    // The slot holding `cell`, or the empty slot where it would go.
    std::uint32_t find(const Cell& cell) const;
    void addTo(const Cell& cell, std::uint32_t item);
    void unlist(const Cell& cell, std::uint32_t item);
    static bool inside(const Span& span, const Cell& cell);
    void regrow();
    template <class Each>
    static void eachCell(const Span& span, Each&& each);

    float cellSize_ = 8.f;
    float inverseCell_ = 1.f / 8.f;
    std::vector<Span> spans_;           // per item
    std::vector<std::uint32_t> filed_;  // the filed items, in no particular order
    std::vector<Slot> table_;           // open addressing with linear probing; size a power of two
    std::size_t usedSlots_ = 0;         // occupied slots
    std::vector<std::vector<std::uint32_t>> lists_;  // the items of crowded cells
    std::vector<std::uint32_t> spareLists_;          // lists of forgotten cells, kept for their memory
    std::vector<std::uint32_t> seen_;                // per item: the query that last reported it
    std::uint32_t queryStamp_ = 0;
};

inline SpatialGrid::Cell SpatialGrid::cellOf(const Vec3& p) const {
    // Clamped so that far-away or huge coordinates cannot overflow the cell numbers.
    auto axis = [&](float v) { return floorToInt(std::clamp(v * inverseCell_, -1e9f, 1e9f)); };
    return {axis(p.x), axis(p.y), axis(p.z)};
}

inline std::uint32_t SpatialGrid::hashOf(const Cell& c) const {
    // Blocks of 2 x 2 x 2 cells are mixed into the high bits of a 64-bit product, so that blocks land
    // far apart in the table and runs of probes stay short however the cells cluster; the cells of one
    // block take neighbouring slots, so a box's cells are a few cache lines rather than one each.
    const auto block = [](std::int32_t v) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v >> 1));
    };
    const std::uint64_t h = (block(c.x) * 0x9E3779B97F4A7C15ull) ^ (block(c.y) * 0xC2B2AE3D27D4EB4Full) ^
                            (block(c.z) * 0x165667B19E3779F9ull);
    const auto within = static_cast<std::uint32_t>((c.x & 1) | (c.y & 1) << 1 | (c.z & 1) << 2);
    return (static_cast<std::uint32_t>((h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull >> 32) & ~7u) | within;
}

inline std::uint32_t SpatialGrid::find(const Cell& cell) const {
    const auto mask = static_cast<std::uint32_t>(table_.size() - 1);
    std::uint32_t at = hashOf(cell) & mask;
    while (table_[at].occupied && !(table_[at].cell == cell))
        at = (at + 1) & mask;
    return at;
}

template <class Each>
void SpatialGrid::eachCell(const Span& span, Each&& each) {
    for (std::int32_t x = span.lo.x; x <= span.hi.x; ++x) {
        for (std::int32_t y = span.lo.y; y <= span.hi.y; ++y) {
            for (std::int32_t z = span.lo.z; z <= span.hi.z; ++z)
                each(Cell{x, y, z});
        }
    }
}

inline void SpatialGrid::prefetch(const Aabb& box) const {
    if (filed_.empty())
        return;
    const auto mask = static_cast<std::uint32_t>(table_.size() - 1);
    eachCell(Span{cellOf(box.min), cellOf(box.max)},
             [&](const Cell& cell) { __builtin_prefetch(&table_[hashOf(cell) & mask]); });
}

template <class Visit>
void SpatialGrid::query(const Aabb& box, const std::vector<Aabb>& boxes, Visit&& visit) {
    if (filed_.empty())
        return;
    if (++queryStamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0u);
        queryStamp_ = 1;
    }
    eachCell(Span{cellOf(box.min), cellOf(box.max)}, [&](const Cell& cell) {
        const Slot& slot = table_[find(cell)];
        const std::uint32_t* items = slot.begin(lists_);
        for (std::uint32_t k = 0; k < slot.count; ++k) {
            const std::uint32_t item = items[k];
            if (seen_[item] == queryStamp_ || !boxes[item].overlaps(box))
                continue;
            seen_[item] = queryStamp_;
            visit(item);
        }
    });
}

template <class Wanted, class Visit>
void SpatialGrid::forEachPair(const std::vector<Aabb>& boxes, Wanted&& wanted, Visit&& visit) const {
    for (const Slot& slot : table_) {
        if (slot.count < 2)
            continue;
        const std::uint32_t* list = slot.begin(lists_);
        for (std::uint32_t i = 0; i + 1 < slot.count; ++i) {
            const std::uint32_t a = list[i];
            for (std::uint32_t j = i + 1; j < slot.count; ++j) {
                const std::uint32_t b = list[j];
                // Report a pair only in the one cell that holds the corner where their boxes start to
                // overlap, so pairs sharing several cells come out once.
                if (!boxes[a].overlaps(boxes[b]) ||
                    !(cellOf(glm::max(boxes[a].min, boxes[b].min)) == slot.cell) || !wanted(a, b))
                    continue;
                visit(a, b);
            }
        }
    }
}

}  // namespace eyrie
