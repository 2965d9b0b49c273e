#include "engine/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace eyrie {

namespace {

constexpr int kResolveIterations = 4;
constexpr float kSlop = 1e-5f;                  // penetration too small to push against
constexpr float kCellWidths = 3.f;              // a grid cell spans this many typical collider widths
constexpr float kLargeCells = 4.f;              // wider than this many grid cells: kept out of the grid
constexpr std::uint64_t kCellSizeRefresh = 64;  // steps between choices of the grid's cell size
constexpr float kCellSizeSlack = 1.25f;         // a new choice within this factor keeps the grid as it is
constexpr float kCandidateMargin = 0.1f;  // contact candidates are kept while a body moves less (widths)
constexpr std::uint32_t kAhead = 16;      // loops over slots ask for the memory of this many slots on

// Asks for memory a loop reads a few turns from now. In a crowded world the colliders, their entities
// and the grid's cells are spread over far more memory than the caches hold, and waiting for each read
// in turn is most of a step's time; asked for early, the reads overlap.
void prefetch(const void* p) {
    __builtin_prefetch(p);
}

bool finite(const Aabb& box) {
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(box.min[i]) || !std::isfinite(box.max[i]))
            return false;
    }
    return true;
}

float widest(const Aabb& box) {
    const Vec3 e = box.extent();
    return std::max({e.x, e.y, e.z});
}

// Whether a ray may meet a box within `reach`: a slab test on the box grown by a little more than
// rounding, so that it never turns away a ray the exact shape test would accept.
bool mayHit(const Aabb& box, Vec3 origin, Vec3 direction, float reach) {
    float enter = 0.f, leave = reach;
    for (int axis = 0; axis < 3; ++axis) {
        const float pad = 1e-4f * (1.f + std::max(std::abs(box.min[axis]), std::abs(box.max[axis])));
        const float lo = box.min[axis] - pad, hi = box.max[axis] + pad;
        if (direction[axis] == 0.f) {
            if (origin[axis] < lo || origin[axis] > hi)
                return false;
            continue;
        }
        const float inverse = 1.f / direction[axis];
        float near = (lo - origin[axis]) * inverse, far = (hi - origin[axis]) * inverse;
        if (near > far)
            std::swap(near, far);
        enter = std::max(enter, near), leave = std::min(leave, far);
        if (enter > leave)
            return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- registration

void PhysicsWorld::add(Collider& c) {
    if (c.index_ >= 0)
        return;
    c.sequence_ = ++nextSequence_;
    std::uint32_t slot = 0;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(colliders_.size());
        colliders_.push_back(nullptr);
        items_.emplace_back(), stamps_.emplace_back(), shapes_.emplace_back(), boxes_.emplace_back();
    }
    colliders_[slot] = &c;
    items_[slot] = Item{&c, &c.entity(), c.sequence_};
    c.index_ = slot;
    ++colliderCount_;
}

void PhysicsWorld::remove(Collider& c) {
    if (c.index_ < 0)
        return;
    const auto slot = static_cast<std::uint32_t>(c.index_);
    fixedGrid_.remove(slot), movingGrid_.remove(slot);
    colliders_[slot] = nullptr;
    items_[slot] = Item{};
    freeSlots_.push_back(slot);
    --colliderCount_;
    c.index_ = -1, c.sequence_ = 0, c.body_ = nullptr, c.bodyStep_ = 0;
    // Its pairs end silently; if it comes back it starts afresh.
    events_.forget(c);
}

void PhysicsWorld::add(Body& b) {
    if (b.index_ >= 0)
        return;
    b.index_ = static_cast<std::int64_t>(bodies_.size());
    bodies_.push_back(&b);
}

void PhysicsWorld::remove(Body& b) {
    if (b.index_ < 0)
        return;
    const auto at = static_cast<std::size_t>(b.index_);
    bodies_[at] = bodies_.back();
    bodies_[at]->index_ = b.index_;
    bodies_.pop_back();
    b.index_ = -1;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::physicsStep(double step) {
    ++stepCount_;
    findBodies();
    integrate(static_cast<float>(step));
    gather();
    resolve();
    findPairs();
    events_.deliver(found_, stepCount_);
}

Collider* PhysicsWorld::asCollider(Component& component) {
    const std::type_info& type = typeid(component);
    for (const auto& [known, collider] : colliderClasses_) {
        if (known == &type)
            return collider ? static_cast<Collider*>(&component) : nullptr;
    }
    auto* c = dynamic_cast<Collider*>(&component);
    colliderClasses_.emplace_back(&type, c != nullptr);
    return c;
}

// Each active body claims the colliders of its entity and of descendants that have no Body of their own.
void PhysicsWorld::findBodies() {
    auto claim = [&](auto& self, Entity& e, Body& body) -> void {
        for (const auto& component : e.components()) {
            if (Collider* c = asCollider(*component); c && c->index_ >= 0)
                c->bodyStep_ = stepCount_, c->body_ = &body;
        }
        for (const auto& child : e.children()) {
            if (child->activeInHierarchy() && !child->get<Body>())
                self(self, *child, body);
        }
    };
    for (Body* body : bodies_) {
        if (!body->entity().destroyRequested())
            claim(claim, body->entity(), *body);
    }
}

void PhysicsWorld::integrate(float dt) {
    for (Body* body : bodies_) {
        if (body->isKinematic || body->entity().destroyRequested())
            continue;
        if (body->useGravity)
            body->velocity += gravity_ * dt;
        if (body->drag > 0.f)
            body->velocity *= 1.f / (1.f + body->drag * dt);
        Transform& t = body->transform();
        t.setPosition(t.position() + body->velocity * dt);
        if (t.position().y < fallFloor_) {
            Engine& engine = body->engine();
            engine.log().write("physics: \"" + body->entity().name() + "\" fell below " +
                               std::to_string(static_cast<int>(fallFloor_)) + " m and was removed");
            engine.destroy(body->entity());
        }
    }
}

PhysicsWorld::Stamp PhysicsWorld::stampOf(const Collider& c) {
    Stamp stamp;
    stamp.inputs = c.shapeInputs();
    const Transform* t = &c.entity().transform();
    for (; t && stamp.depth < kChainDepth; t = t->parent())
        stamp.versions[stamp.depth++] = t->version();
    if (t)
        stamp.depth = kChainDepth + 1;
    return stamp;
}

namespace {

// Bit for bit, so that a NaN input still matches itself; one float at a time, as they were written.
bool sameInputs(const Collider::ShapeInputs& x, const Collider::ShapeInputs& y) {
    auto same = [](const Vec3& a, const Vec3& b) {
        return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
               std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
               std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
    };
    return same(x.center, y.center) && same(x.dimensions, y.dimensions) && x.extra == y.extra;
}

}  // namespace

bool PhysicsWorld::Stamp::operator==(const Stamp& other) const {
    if (depth > kChainDepth || depth != other.depth || !sameInputs(inputs, other.inputs))
        return false;
    for (std::uint32_t level = 0; level < depth; ++level) {
        if (versions[level] != other.versions[level])
            return false;
    }
    return true;
}

bool PhysicsWorld::Stamp::matches(const Collider& c) const {
    return *this == stampOf(c);
}

// Brings every collider's shape and place up to date. Only colliders whose transform chain, own inputs,
// trigger flag or body changed are shaped and filed again; they are this step's dirty ones, whose pairs
// are looked for afresh.
void PhysicsWorld::gather() {
    dirty_.clear(), moving_.clear(), large_.clear(), triggers_.clear();
    fixedTriggers_ = movingTriggers_ = 0;
    auto list = [&](std::uint32_t i) {
        const Item& item = items_[i];
        if (item.place == Place::None)
            return;
        if (item.trigger) {
            triggers_.push_back(i);
            fixedTriggers_ += item.place == Place::Fixed;
            movingTriggers_ += item.place == Place::Moving;
        }
        if (item.place == Place::Moving)
            moving_.push_back(i);
        else if (item.place == Place::Large)
            large_.push_back(i);
    };
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
        if (i + kAhead < items_.size())
            prefetchSlot(i + kAhead);
        if (!items_[i].collider)
            continue;
        if (refresh(i))
            dirty_.push_back(i);
        else
            list(i);
    }
    if (chooseCellSize()) {
        // Other cells: everything is filed again and all its pairs found afresh.
        fixedGrid_.reset(cellSize_), movingGrid_.reset(cellSize_);
        dirty_.clear(), moving_.clear(), large_.clear(), triggers_.clear();
        fixedTriggers_ = movingTriggers_ = 0;
        for (std::uint32_t i = 0; i < items_.size(); ++i) {
            if (items_[i].collider && items_[i].shaped)
                items_[i].dirty = true, dirty_.push_back(i);
        }
    }
    for (std::uint32_t i : dirty_) {
        file(i);
        list(i);
    }
}

// What refresh(i) reads besides the slot lists: the collider and its entity's transform.
void PhysicsWorld::prefetchSlot(std::uint32_t i) const {
    const Item& item = items_[i];
    if (!item.collider)
        return;
    prefetch(item.collider);
    prefetch(reinterpret_cast<const char*>(item.collider) + 64);
    prefetch(&item.entity->transform());
}

// Reshapes slot i if anything its shape depends on changed; true when its pairs need finding afresh.
bool PhysicsWorld::refresh(std::uint32_t i) {
    Item& item = items_[i];
    Collider& c = *item.collider;
    if (!takesPartInPhysics(c)) {
        // Destroyed but not yet deactivated: it takes no part until it leaves.
        fixedGrid_.remove(i), movingGrid_.remove(i);
        item.place = Place::None, item.shaped = false, item.dirty = true;
        return false;
    }
    Body* body = c.bodyStep_ == stepCount_ ? c.body_ : nullptr;
    const bool dynamic = body && !body->isKinematic;
    // One stamp taken now serves both to compare and, when the shape changed, to keep.
    const Stamp now = stampOf(c);
    const bool sameShape = item.shaped && stamps_[i] == now;
    if (!sameShape) {
        stamps_[i] = now;
        shapes_[i] = c.worldShape();
        boxes_[i] = boundsOf(shapes_[i]);
        item.shaped = true;
    }
    // A dynamic body's colliders are always looked at afresh: the step moves them after this.
    item.dirty =
        !sameShape || dynamic || item.dynamic != dynamic || item.body != body || item.trigger != c.isTrigger;
    item.body = body, item.dynamic = dynamic, item.trigger = c.isTrigger;
    return item.dirty;
}

// Puts slot i in the fixed grid, the moving list or the large list by its new shape.
void PhysicsWorld::file(std::uint32_t i) {
    Item& item = items_[i];
    if (!item.shaped) {
        item.place = Place::None;
        fixedGrid_.remove(i), movingGrid_.remove(i);
        return;
    }
    const Shape& shape = shapes_[i];
    const bool empty = shape.kind == ShapeKind::Heightfield && !shape.field;
    if (empty || !finite(boxes_[i]))
        item.place = Place::None;
    else if (shape.kind == ShapeKind::Heightfield || widest(boxes_[i]) > kLargeCells * cellSize_)
        item.place = Place::Large;
    else
        item.place = item.dynamic ? Place::Moving : Place::Fixed;
    // Both grids are kept between steps: a collider is filed again only where its cells changed.
    if (item.place == Place::Fixed)
        fixedGrid_.place(i, boxes_[i]);
    else
        fixedGrid_.remove(i);
    if (item.place == Place::Moving)
        movingGrid_.place(i, boxes_[i]);
    else
        movingGrid_.remove(i);
}

// Cells a few times the size of a typical collider; chosen again when the count changes a lot, and
// now and then, but kept while the new choice is close. The choice changes only the speed, never which
// pairs are found. True when the cell size changed.
bool PhysicsWorld::chooseCellSize() {
    const std::size_t n = colliderCount_;
    const bool similar = cellSizeFor_ > 0 && n <= cellSizeFor_ * 2 && n * 2 >= cellSizeFor_;
    if (similar && stepCount_ % kCellSizeRefresh != 0)
        return false;
    std::vector<float> widths;
    widths.reserve(n);
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (item.collider && item.shaped && shapes_[i].kind != ShapeKind::Heightfield && finite(boxes_[i]))
            widths.push_back(widest(boxes_[i]));
    }
    cellSizeFor_ = std::max<std::size_t>(n, 1);
    float chosen = 8.f;
    if (!widths.empty()) {
        auto middle = widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2);
        std::nth_element(widths.begin(), middle, widths.end());
        chosen = std::clamp(kCellWidths * *middle, 0.5f, 512.f);
    } else if (cellSize_ > 0.f) {
        return false;
    }
    if (cellSize_ > 0.f && chosen <= cellSize_ * kCellSizeSlack && chosen * kCellSizeSlack >= cellSize_)
        return false;
    cellSize_ = chosen;
    return true;
}

// ---------------------------------------------------------------- solid contacts

void PhysicsWorld::resolve() {
    membersByBody_.resize(bodies_.size());
    for (auto& members : membersByBody_)
        members.clear();
    // Every dynamic collider is dirty, large ones included.
    bool any = false;
    for (std::uint32_t i : dirty_) {
        const Item& item = items_[i];
        if (item.dynamic && item.place != Place::None) {
            membersByBody_[static_cast<std::size_t>(item.body->index_)].push_back(i);
            any = true;
        }
    }
    if (!any)
        return;
    for (std::size_t k = 0; k < bodies_.size(); ++k) {
        if (k + kAhead < bodies_.size())
            prefetchContacts(membersByBody_[k + kAhead]);
        if (!membersByBody_[k].empty())
            resolveBody(*bodies_[k], membersByBody_[k]);
    }
}

// What resolving these members will read first: their shapes, the grid cells around them and the
// terrain under them.
void PhysicsWorld::prefetchContacts(const std::vector<std::uint32_t>& members) const {
    const float margin = candidateMargin();
    for (std::uint32_t i : members) {
        prefetch(&shapes_[i]);
        const Aabb box{boxes_[i].min - Vec3(margin), boxes_[i].max + Vec3(margin)};
        fixedGrid_.prefetch(box);
        movingGrid_.prefetch(box);
        for (std::uint32_t j : large_) {
            if (boxes_[j].overlaps(box))
                prefetchUnder(shapes_[j], box);
        }
    }
}

// Resolution moved the dynamic colliders' boxes: those that reached other cells are filed there.
void PhysicsWorld::fileMoving() {
    for (std::uint32_t i : moving_)
        movingGrid_.place(i, boxes_[i]);
}

// Each solid member's candidates (what its box, grown by `margin`, may touch), in registration order,
// so that the outcome does not hang on how the grid files things. candidateEnds_[m] closes member m's run.
void PhysicsWorld::collectCandidates(const std::vector<std::uint32_t>& members, float margin) {
    candidates_.clear(), candidateEnds_.clear();
    for (std::uint32_t i : members) {
        const auto begin = static_cast<std::ptrdiff_t>(candidates_.size());
        if (!items_[i].trigger) {
            const Aabb grown{boxes_[i].min - Vec3(margin), boxes_[i].max + Vec3(margin)};
            auto collect = [&](std::uint32_t j) { candidates_.push_back(j); };
            fixedGrid_.query(grown, boxes_, collect);
            movingGrid_.query(grown, boxes_, collect);
            for (std::uint32_t j : large_) {
                if (boxes_[j].overlaps(grown))
                    candidates_.push_back(j);
            }
            std::sort(candidates_.begin() + begin, candidates_.end(), [&](std::uint32_t x, std::uint32_t y) {
                return items_[x].sequence < items_[y].sequence;
            });
        }
        candidateEnds_.push_back(candidates_.size());
    }
}

// In typical collider widths rather than cells, so that the cell size does not change how many
// neighbours each body tests.
float PhysicsWorld::candidateMargin() const {
    return kCandidateMargin * cellSize_ / kCellWidths;
}

// Pushes the body's solid colliders out of every solid they penetrate, a few passes at most. Against
// another dynamic body each side moves half the way. The candidates are looked up once with a margin
// and kept for the later passes while the body has moved less than that margin.
void PhysicsWorld::resolveBody(Body& body, const std::vector<std::uint32_t>& members) {
    const float margin = candidateMargin();
    float drift = 0.f;
    collectCandidates(members, margin);
    for (int pass = 0; pass < kResolveIterations; ++pass) {
        if (drift > margin) {
            collectCandidates(members, margin);
            drift = 0.f;
        }
        bool pushed = false;
        for (std::size_t m = 0; m < members.size(); ++m) {
            const std::uint32_t i = members[m];
            for (std::size_t k = m == 0 ? 0 : candidateEnds_[m - 1]; k < candidateEnds_[m]; ++k) {
                const std::uint32_t j = candidates_[k];
                const Item& other = items_[j];
                if (other.trigger || j == i || other.entity == items_[i].entity || other.body == &body)
                    continue;
                const auto hit = contact(shapes_[i], shapes_[j]);
                if (!hit || hit->depth <= kSlop)
                    continue;
                if (other.dynamic) {
                    // Two dynamic bodies each move half the way.
                    const Vec3 half = hit->normal * (hit->depth * 0.5f);
                    moveBody(body, members, half);
                    moveBody(*other.body, membersByBody_[static_cast<std::size_t>(other.body->index_)],
                             -half);
                    stopInto(*other.body, -hit->normal);
                    drift += hit->depth * 0.5f;
                } else {
                    moveBody(body, members, hit->normal * hit->depth);
                    drift += hit->depth;
                }
                stopInto(body, hit->normal);
                pushed = true;
            }
        }
        if (!pushed)
            return;
    }
}

// No bounce: the velocity that carried the body into the contact is taken away.
void PhysicsWorld::stopInto(Body& body, const Vec3& normal) {
    const float into = glm::dot(body.velocity, normal);
    if (into < 0.f)
        body.velocity -= normal * into;
}

void PhysicsWorld::moveBody(Body& body, const std::vector<std::uint32_t>& members, const Vec3& delta) {
    Transform& t = body.transform();
    t.setPosition(t.position() + delta);
    for (std::uint32_t m : members) {
        translate(shapes_[m], delta);
        boxes_[m].min += delta, boxes_[m].max += delta;
    }
}

// ---------------------------------------------------------------- trigger pairs

// Pairs of two colliders that kept their shape and flags keep their overlap from the last step; only
// pairs with a dirty collider are tested.
void PhysicsWorld::findPairs() {
    found_.clear();
    for (const Pair& p : events_.pairs()) {
        const Item& x = items_[static_cast<std::size_t>(p.a->index_)];
        const Item& y = items_[static_cast<std::size_t>(p.b->index_)];
        if (!x.dirty && !y.dirty && x.place != Place::None && y.place != Place::None)
            found_.push_back(p);
    }
    const auto dirtyFixed = static_cast<std::size_t>(std::count_if(
        dirty_.begin(), dirty_.end(), [&](std::uint32_t d) { return items_[d].place == Place::Fixed; }));
    if (dirtyFixed * 4 > fixedGrid_.itemCount()) {
        // Most changed: one sweep over the cells.
        fixedGrid_.forEachPair(
            boxes_, [&](std::uint32_t a, std::uint32_t b) { return items_[a].dirty || items_[b].dirty; },
            [&](std::uint32_t a, std::uint32_t b) { consider(a, b); });
    } else {
        for (std::uint32_t d : dirty_) {
            if (items_[d].place != Place::Fixed)
                continue;
            // Between two dirty ones, the lower slot's query finds the pair.
            fixedGrid_.query(boxes_[d], boxes_, [&](std::uint32_t j) {
                if (j != d && !(items_[j].dirty && j < d))
                    consider(d, j);
            });
        }
    }
    if (!moving_.empty()) {
        fileMoving();  // again: resolution moved them
        // Only pairs with a trigger count: a solid one asks only a grid that holds triggers.
        for (std::uint32_t d : moving_) {
            const bool trigger = items_[d].trigger;
            if (trigger || movingTriggers_ > 0) {
                movingGrid_.query(boxes_[d], boxes_, [&](std::uint32_t j) {
                    if (j > d)
                        consider(d, j);
                });
            }
            if (trigger || fixedTriggers_ > 0)
                fixedGrid_.query(boxes_[d], boxes_, [&](std::uint32_t j) { consider(d, j); });
        }
    }
    for (std::uint32_t big : large_)
        pairLarge(big);
    std::sort(found_.begin(), found_.end());
    found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
}

// A large collider is tested by bounds: a solid one only against triggers, a large trigger against
// everything; when it did not change, only against the dirty ones. Of two large ones, a dirty one
// finds the pair (the lower slot when both are).
void PhysicsWorld::pairLarge(std::uint32_t big) {
    const Item& self = items_[big];
    auto test = [&](std::uint32_t j) {
        const Item& other = items_[j];
        if (other.place == Place::None || j == big || (!self.trigger && !other.trigger))
            return;
        if (other.place == Place::Large && other.dirty && (!self.dirty || j < big))
            return;
        if (boxes_[big].overlaps(boxes_[j]))
            consider(big, j);
    };
    if (!self.dirty) {
        for (std::uint32_t j : dirty_)
            test(j);
    } else if (!self.trigger) {
        for (std::uint32_t j : triggers_)
            test(j);
    } else {
        for (std::uint32_t j = 0; j < items_.size(); ++j)
            test(j);
    }
}

void PhysicsWorld::consider(std::uint32_t i, std::uint32_t j) {
    const Item& x = items_[i];
    const Item& y = items_[j];
    if ((!x.trigger && !y.trigger) || x.entity == y.entity || (x.body && x.body == y.body))
        return;
    if (!overlaps(shapes_[i], shapes_[j]))
        return;
    Pair p{x.sequence, y.sequence, x.collider, y.collider};
    if (p.first > p.second)
        std::swap(p.first, p.second), std::swap(p.a, p.b);
    found_.push_back(p);
}

// ---------------------------------------------------------------- queries

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                bool includeTriggers) const {
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance >= 0.f))
        return std::nullopt;
    const Vec3 unit = direction / length;
    std::optional<RaycastHit> best;
    float reach = maxDistance;
    for (std::uint32_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        if (!c || (c->isTrigger && !includeTriggers) || !takesPartInPhysics(*c))
            continue;
        // The last step's shape while nothing it depends on has changed; otherwise where it is now.
        const bool cached = items_[i].shaped && stamps_[i].matches(*c);
        if (cached && shapes_[i].kind != ShapeKind::Heightfield && !mayHit(boxes_[i], origin, unit, reach))
            continue;
        const auto hit = eyrie::raycast(cached ? shapes_[i] : c->worldShape(), origin, unit, reach);
        if (!hit || hit->distance > reach)
            continue;
        reach = hit->distance;
        best = RaycastHit{c, origin + unit * hit->distance, hit->normal, hit->distance};
    }
    return best;
}

// ---------------------------------------------------------------- installation

PhysicsWorld& installPhysics(Engine& engine) {
    if (PhysicsWorld* existing = PhysicsWorld::of(engine))
        return *existing;
    PhysicsWorld& world = engine.addSystem(std::make_unique<PhysicsWorld>());
    for (Body* body : engine.findAll<Body>()) {
        if (body->isActiveAndEnabled())
            world.add(*body);
    }
    for (Collider* collider : engine.findAll<Collider>()) {
        if (collider->isActiveAndEnabled())
            world.add(*collider);
    }
    return world;
}

void registerPhysicsTypes() {
    TypeRegistry& types = TypeRegistry::global();
    types.add<SphereCollider>("SphereCollider");
    types.add<BoxCollider>("BoxCollider");
    types.add<CapsuleCollider>("CapsuleCollider");
    types.add<HeightfieldCollider>("HeightfieldCollider");
    types.add<Body>("Body");
}

}  // namespace eyrie
