#include "engine/physics/spatial_grid.h"

#include <bit>

namespace eyrie {

void SpatialGrid::reset(float cellSize) {
    clear();
    cellSize_ = cellSize;
    inverseCell_ = 1.f / cellSize;
}

void SpatialGrid::clear() {
    for (std::uint32_t item : filed_)
        spans_[item].filed = false;
    filed_.clear();
    for (Slot& slot : table_) {
        if (slot.list != kNoList) {
            lists_[slot.list].clear();
            spareLists_.push_back(slot.list);
        }
        slot = Slot{};
    }
    usedSlots_ = 0;
}

void SpatialGrid::place(std::uint32_t item, const Aabb& box) {
    if (item >= spans_.size()) {
        spans_.resize(item + 1);
        seen_.resize(item + 1, 0u);
    }
    const Span span{cellOf(box.min), cellOf(box.max)};
    Span& old = spans_[item];
    if (old.filed && old.lo == span.lo && old.hi == span.hi)
        return;
    if (old.filed) {
        // Only the cells it left and the cells it reached: a small move changes a slab of them.
        eachCell(old, [&](const Cell& cell) {
            if (!inside(span, cell))
                unlist(cell, item);
        });
        eachCell(span, [&](const Cell& cell) {
            if (!inside(old, cell))
                addTo(cell, item);
        });
        old.lo = span.lo, old.hi = span.hi;
        return;
    }
    eachCell(span, [&](const Cell& cell) { addTo(cell, item); });
    old = span;
    old.filed = true;
    old.at = static_cast<std::uint32_t>(filed_.size());
    filed_.push_back(item);
}

void SpatialGrid::remove(std::uint32_t item) {
    if (!contains(item))
        return;
    Span& span = spans_[item];
    eachCell(span, [&](const Cell& cell) { unlist(cell, item); });
    span.filed = false;
    const std::uint32_t last = filed_.back();
    filed_[span.at] = last;
    spans_[last].at = span.at;
    filed_.pop_back();
}

bool SpatialGrid::inside(const Span& span, const Cell& c) {
    return c.x >= span.lo.x && c.x <= span.hi.x && c.y >= span.lo.y && c.y <= span.hi.y && c.z >= span.lo.z &&
           c.z <= span.hi.z;
}

void SpatialGrid::unlist(const Cell& cell, std::uint32_t item) {
    Slot& slot = table_[find(cell)];
    if (slot.list == kNoList) {
        std::uint32_t* last = slot.inlined + slot.count - 1;
        *std::find(slot.inlined, last, item) = *last;
        --slot.count;
        return;
    }
    std::vector<std::uint32_t>& list = lists_[slot.list];
    *std::find(list.begin(), list.end(), item) = list.back();
    list.pop_back();
    slot.count -= 1u;
    if (slot.count == 0) {
        // Back to the slot's own room for the items that come next.
        spareLists_.push_back(slot.list);
        slot.list = kNoList;
    }
}

void SpatialGrid::addTo(const Cell& cell, std::uint32_t item) {
    // At most half full, so probes stay short; cells left empty are dropped when the table grows.
    if (table_.empty() || (usedSlots_ + 1) * 2 > table_.size())
        regrow();
    Slot& slot = table_[find(cell)];
    if (!slot.occupied) {
        slot.cell = cell;
        slot.occupied = 1;
        ++usedSlots_;
    }
    if (slot.list == kNoList && slot.count < kInline) {
        slot.inlined[slot.count++] = item;
        return;
    }
    if (slot.list == kNoList) {
        // Crowded: the items move to a list of their own.
        if (spareLists_.empty()) {
            slot.list = static_cast<std::uint32_t>(lists_.size());
            lists_.emplace_back();
        } else {
            slot.list = spareLists_.back();
            spareLists_.pop_back();
        }
        lists_[slot.list].assign(slot.inlined, slot.inlined + slot.count);
    }
    lists_[slot.list].push_back(item);
    ++slot.count;
}

// Keeps the cells that hold items, in a table with room for half as many again before it is half full
// (fuller tables mean longer probes; emptier ones spread the cells over more memory than the caches hold).
void SpatialGrid::regrow() {
    std::vector<Slot> old = std::move(table_);
    std::size_t kept = 0;
    for (const Slot& slot : old)
        kept += slot.count > 0;
    table_.assign(std::bit_ceil(std::max<std::size_t>(64, kept * 3)), Slot{});
    usedSlots_ = 0;
    for (const Slot& slot : old) {
        if (slot.count == 0)
            continue;  // an empty cell has no list left
        table_[find(slot.cell)] = slot;
        ++usedSlots_;
    }
}

}  // namespace eyrie
