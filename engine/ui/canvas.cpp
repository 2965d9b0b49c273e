#include "engine/ui/canvas.h"

#include <cmath>

namespace eyrie {

namespace {
// Keeps ratios and divisions finite when a size is zero or negative.
float positive(float v) {
    return v > 1e-6f ? v : 1e-6f;
}
}  // namespace

// ---------------------------------------------------------------- Canvas

float Canvas::scaleFactor() const {
    const Vec2 screen = engine().screenSize();
    const float byWidth = std::log(positive(screen.x) / positive(referenceResolution.x));
    const float byHeight = std::log(positive(screen.y) / positive(referenceResolution.y));
    return std::exp(lerp(byWidth, byHeight, clamp01(match)));
}

Vec2 Canvas::size() const {
    return engine().screenSize() / scaleFactor();
}

void Canvas::applyTransform() {
    Transform& t = transform();
    const Vec2 screen = engine().screenSize();
    const float s = scaleFactor();
    t.setPosition(Vec3(screen * 0.5f, 0));
    t.setRotation(Quat{1, 0, 0, 0});
    Vec3 scale(s);
    if (const Transform* parent = t.parent()) {
        const Vec3 outer = parent->lossyScale();
        scale /= Vec3(positive(std::abs(outer.x)), positive(std::abs(outer.y)), positive(std::abs(outer.z)));
    }
    t.setLocalScale(scale);
}

void Canvas::onActivate() {
    applyTransform();  // so code placing elements before the first layout sees screen pixels
    UiComponent::onActivate();
}

void Canvas::reflect(Reflector<Canvas>& r) {
    r.field("referenceResolution", &Canvas::referenceResolution);
    r.field("match", &Canvas::match);
    r.field("sortOrder", &Canvas::sortOrder);
}

// ---------------------------------------------------------------- UiRect

void UiRect::onActivate() {
    if (!tracking_) {
        // Where the element was when it went live: a move before the first layout is code placing it.
        lastLocal_ = Vec2(transform().localPosition());
        lastParent_ = entity().parent();
        tracking_ = true;
    }
    UiComponent::onActivate();
}

Vec2 UiRect::place(const Rect2D& parent) {
    const Vec2 anchorLow = parent.min + parent.size * anchorMin;
    const Vec2 anchorHigh = parent.min + parent.size * anchorMax;
    const Vec2 anchorRef = anchorLow + (anchorHigh - anchorLow) * pivot;
    Vec3 local = transform().localPosition();
    if (tracking_ && Vec2(local) != lastLocal_) {
        // Code moved the transform: keep it where it was put, relative to the anchors it was placed on.
        const bool sameAnchors = laidOut_ && lastParent_ == entity().parent();
        anchoredPosition = Vec2(local) - (sameAnchors ? lastAnchorRef_ : anchorRef);
    }
    const Vec2 position = anchorRef + anchoredPosition;
    local.x = position.x;
    local.y = position.y;
    transform().setLocalPosition(local);
    const Vec2 span = (anchorHigh - anchorLow) + size;
    rect_ = {-pivot * span, span};
    lastLocal_ = position;
    lastAnchorRef_ = anchorRef;
    lastParent_ = entity().parent();
    tracking_ = laidOut_ = true;
    return position;
}

void UiRect::reflect(Reflector<UiRect>& r) {
    r.field("anchorMin", &UiRect::anchorMin);
    r.field("anchorMax", &UiRect::anchorMax);
    r.field("pivot", &UiRect::pivot);
    r.field("size", &UiRect::size);
    r.field("anchoredPosition", &UiRect::anchoredPosition);
    r.field("overlay", &UiRect::overlay);
}

// ---------------------------------------------------------------- UiGroup

namespace {
// Calls `visit` for every active, enabled group on the entity and its ancestors, nearest first, until
// it returns false.
template <class Visit>
void forEachGroup(const Entity& entity, Visit visit) {
    for (const Entity* e = &entity; e; e = e->parent()) {
        for (const auto& c : e->components()) {
            const auto* g = dynamic_cast<const UiGroup*>(c.get());
            if (g && g->isActiveAndEnabled() && !visit(*g))
                return;
        }
    }
}
}  // namespace

float UiGroup::effectiveAlpha(const Entity& entity) {
    float alpha = 1;
    forEachGroup(entity, [&alpha](const UiGroup& g) {
        alpha *= clamp01(g.alpha);
        return true;
    });
    return alpha;
}

bool UiGroup::groupsAllowInteraction(const Entity& entity) {
    bool allow = true;
    forEachGroup(entity, [&allow](const UiGroup& g) {
        allow = g.interactable;
        return allow;
    });
    return allow;
}

void UiGroup::reflect(Reflector<UiGroup>& r) {
    r.field("alpha", &UiGroup::alpha);
    r.field("interactable", &UiGroup::interactable);
    r.field("blocksRaycasts", &UiGroup::blocksRaycasts);
}

}  // namespace eyrie
