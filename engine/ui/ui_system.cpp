#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ui/sprites.h"
#include "engine/ui/touch_controls.h"

namespace eyrie {

namespace {

// Division that keeps a zero scale from turning a rectangle into infinities.
Vec2 safeDivide(const Vec2& v, const Vec2& by) {
    auto nonZero = [](float f) { return std::abs(f) > 1e-6f ? f : (f < 0 ? -1e-6f : 1e-6f); };
    return {v.x / nonZero(by.x), v.y / nonZero(by.y)};
}

// A local rectangle on the screen, given where its local origin is and how big a local unit is there.
Rect2D toScreen(const Rect2D& local, const Vec2& origin, const Vec2& scale) {
    const Vec2 a = origin + scale * local.min;
    const Vec2 b = origin + scale * local.max();
    const Vec2 lo = glm::min(a, b);
    return {lo, glm::max(a, b) - lo};
}

Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

template <class T>
void addOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

template <class T>
void removeFrom(std::vector<T*>& list, const T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

bool live(const Entity& e) {
    return e.activeInHierarchy() && !e.destroyRequested();
}

// How much of a button must show (its groups' alpha, through the veils drawn over it) for the player
// to see it: below this it is faded out or hidden under a fade, and the focus does not rest on it.
constexpr float kSeenAlpha = 0.5f;
// Graphics fainter than this hide nothing.
constexpr float kVeilAlpha = 0.01f;

}  // namespace

// ---------------------------------------------------------------- draw items

const Image* UiDrawItem::image() const {
    return kind == Kind::Image ? static_cast<const Image*>(graphic) : nullptr;
}

const TextureImage* UiDrawItem::textureImage() const {
    return kind == Kind::TextureImage ? static_cast<const TextureImage*>(graphic) : nullptr;
}

const Label* UiDrawItem::label() const {
    return kind == Kind::Label ? static_cast<const Label*>(graphic) : nullptr;
}

// ---------------------------------------------------------------- registration

void UiSystem::attach(UiComponent& c) {
    Node& node = nodes_[&c.entity()];
    switch (c.part()) {
        case UiPart::Canvas:
            node.canvas = &static_cast<Canvas&>(c);
            addOnce(canvases_, node.canvas);
            break;
        case UiPart::Rect:
            node.rect = &static_cast<UiRect&>(c);
            node.rect->shownOrder_ = ++shownCount_;
            break;
        case UiPart::Group:
            node.group = &static_cast<UiGroup&>(c);
            break;
        case UiPart::Button:
            node.button = &static_cast<Button&>(c);
            break;
        case UiPart::Graphic:
            addOnce(node.graphics, &static_cast<UiGraphic&>(c));
            break;
        case UiPart::WorldText:
            addOnce(worldTexts_, &static_cast<WorldText&>(c));
            break;
    }
}

void UiSystem::detach(UiComponent& c) {
    auto clear = [&c](auto*& slot) {
        if (slot == &c)
            slot = nullptr;
    };
    auto it = nodes_.find(&c.entity());
    Node* node = it == nodes_.end() ? nullptr : &it->second;
    switch (c.part()) {
        case UiPart::Canvas:
            removeFrom(canvases_, &static_cast<const Canvas&>(c));
            if (node)
                clear(node->canvas);
            break;
        case UiPart::Rect:
            if (node)
                clear(node->rect);
            break;
        case UiPart::Group:
            if (node)
                clear(node->group);
            break;
        case UiPart::Button:
            // The focus and a held press stay: a button hidden and shown again within one frame never
            // left the screen the player sees. The next beginFrame drops them if it is still gone.
            if (node)
                clear(node->button);
            break;
        case UiPart::Graphic:
            if (node)
                removeFrom(node->graphics, &static_cast<const UiGraphic&>(c));
            break;
        case UiPart::WorldText:
            removeFrom(worldTexts_, &static_cast<const WorldText&>(c));
            break;
    }
    if (node && node->empty())
        nodes_.erase(it);
}

const UiSystem::Node* UiSystem::nodeOf(const Entity& entity) const {
    auto it = nodes_.find(&entity);
    return it == nodes_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- layout

namespace {

// A stable sort that needs no buffer (std::stable_sort asks the heap for one): the layout sorts a few
// canvases and overlays every frame and must not allocate doing it.
template <class It, class Less>
void sortStableInPlace(It first, It last, Less less) {
    for (It i = first; i != last; ++i) {
        auto value = std::move(*i);
        It j = i;
        for (; j != first && less(value, *std::prev(j)); --j)
            *j = std::move(*std::prev(j));
        *j = std::move(value);
    }
}

}  // namespace

void UiSystem::rootCanvases(std::vector<Canvas*>& roots) const {
    roots.clear();
    for (Canvas* canvas : canvases_) {
        if (!live(canvas->entity()))
            continue;
        bool nested = false;
        for (const Entity* e = canvas->entity().parent(); e && !nested; e = e->parent()) {
            const Node* n = nodeOf(*e);
            nested = n && n->canvas;
        }
        if (!nested)
            roots.push_back(canvas);
    }
    // Ties keep activation order: the canvas that went live first is drawn first.
    sortStableInPlace(roots.begin(), roots.end(),
                      [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
}

void UiSystem::layout() {
    // The selection tints its button; whether it is covered is for the next focus update to say
    // (hit tests need the whole new layout).
    Button* current = selected_.get();
    highlighted_ = current && current->isActiveAndEnabled() && current->isInteractable() ? current : nullptr;
    laying_ = true;
    drawList_.clear();
    hitTargets_.clear();
    navTargets_.clear();
    veils_.clear();
    rootCanvases(roots_);
    for (std::size_t i = 0; i < roots_.size(); ++i)
        layoutCanvas(*roots_[i], static_cast<int>(i));
    lookThroughVeils();
    laying_ = false;
}

// Each button's alpha, dimmed by every veil drawn after it over its centre.
void UiSystem::lookThroughVeils() {
    if (veils_.empty())
        return;
    for (NavTarget& t : navTargets_) {
        for (const Veil& v : veils_) {
            if (v.drawIndex >= t.drawEnd && v.screenRect.contains(t.centre))
                t.alpha *= 1 - v.alpha;
        }
    }
}

const std::vector<UiDrawItem>& UiSystem::drawList() {
    layout();
    return drawList_;
}

void UiSystem::layoutCanvas(Canvas& canvas, int rank) {
    canvas.applyTransform();
    const Vec2 screen = engine_.screenSize();
    const float s = canvas.scaleFactor();
    const Vec2 size = canvas.size();
    Frame frame;
    frame.rect = {-size * 0.5f, size};
    frame.origin = screen * 0.5f;
    frame.scale = {s, s};
    frame.sortOrder = canvas.sortOrder;
    frame.canvasRank = rank;
    layoutParts(canvas.entity(), nodeOf(canvas.entity()), frame, {{0, 0}, screen});
}

void UiSystem::layoutEntity(Entity& entity, const Node* node, const Frame& parent) {
    const Vec2 scale(entity.transform().localScale());
    Frame frame = parent;
    if (node && node->rect) {
        UiRect& r = *node->rect;
        const Vec2 position = r.place(parent.rect);
        frame.rect = r.rect_;
        frame.origin = parent.origin + parent.scale * position;
        frame.scale = parent.scale * scale;
        r.screenRect_ = toScreen(r.rect_, frame.origin, frame.scale);
        layoutParts(entity, node, frame, r.screenRect_);
        return;
    }
    // No rect: a point at its transform; its children lay out against the parent's rectangle.
    const Vec2 local(entity.transform().localPosition());
    frame.origin = parent.origin + parent.scale * local;
    frame.scale = parent.scale * scale;
    frame.rect = {safeDivide(parent.rect.min - local, scale), safeDivide(parent.rect.size, scale)};
    layoutParts(entity, node, frame, {frame.origin, {0, 0}});
}

void UiSystem::layoutParts(Entity& entity, const Node* node, Frame frame, const Rect2D& screen) {
    if (!frame.held && !heldScreens_.empty() && heldHere(entity))
        frame.held = true;
    if (node) {
        if (node->group) {
            frame.alpha *= clamp01(node->group->alpha);
            frame.blocks = frame.blocks && node->group->blocksRaycasts;
            frame.interactable = frame.interactable && node->group->interactable;
        }
        if (node->button) {
            frame.button = node->button;
            // A laid-out button is active and enabled (only those are attached).
            navTargets_.push_back({node->button, screen.centre(), frame.canvasRank,
                                   screen.size.x > 0 && screen.size.y > 0,
                                   node->button->interactable && frame.interactable && !frame.held,
                                   frame.alpha, drawList_.size() + node->graphics.size()});
            if (frame.blocks)
                hitTargets_.push_back({&entity, screen, node->button, frame.held});
        }
        emitGraphics(*node, entity, screen, frame);
    }
    layoutChildren(entity, frame);
}

// Children in hierarchy order, except that overlays come after their other siblings, in the order
// they were shown: the dialog shown last is laid out last, so it is drawn on top and hit first.
void UiSystem::layoutChildren(Entity& entity, const Frame& frame) {
    // This level's overlays go on top of the shared stack; deeper levels push above them and pop
    // back before they return, so the stack keeps its capacity and a steady layout allocates nothing.
    const std::size_t first = overlays_.size();
    for (const auto& child : entity.children()) {
        if (!live(*child))
            continue;
        const Node* node = nodeOf(*child);
        if (node && node->rect && node->rect->overlay)
            overlays_.emplace_back(child.get(), node);
        else
            layoutEntity(*child, node, frame);
    }
    const std::size_t last = overlays_.size();
    const auto begin = overlays_.begin() + static_cast<std::ptrdiff_t>(first);
    sortStableInPlace(begin, begin + static_cast<std::ptrdiff_t>(last - first),
                      [](const auto& a, const auto& b) {
                          return a.second->rect->shownOrder_ < b.second->rect->shownOrder_;
                      });
    for (std::size_t i = first; i < last; ++i) {
        const auto [overlay, node] = overlays_[i];  // a copy: deeper levels may grow the stack
        layoutEntity(*overlay, node, frame);
    }
    overlays_.resize(first);
}

void UiSystem::emitGraphics(const Node& node, const Entity& entity, const Rect2D& screen,
                            const Frame& frame) {
    for (const UiGraphic* g : node.graphics) {
        UiDrawItem item;
        item.graphic = g;
        item.kind = g->graphicKind();
        item.entity = &entity;
        item.screenRect = screen;
        item.alpha = frame.alpha;
        item.colour = g->colour;
        // A button tints the graphics on its own entity (its background), not those of its children.
        if (node.button)
            item.colour =
                multiply(item.colour, node.button->colourFor(buttonState(*node.button, frame.interactable)));
        item.colour.a *= frame.alpha;
        item.scale = std::abs(frame.scale.y);
        item.canvasSortOrder = frame.sortOrder;
        const bool touched = g->raycastTarget && frame.blocks;
        if (touched)
            hitTargets_.push_back({&entity, screen, frame.button, frame.held});
        else if (!frame.button && item.kind != GraphicKind::Label && item.colour.a > kVeilAlpha &&
                 screen.size.x > 0 && screen.size.y > 0)
            veils_.push_back({screen, clamp01(item.colour.a), drawList_.size()});
        drawList_.push_back(item);
    }
}

// ---------------------------------------------------------------- pointer and buttons

UiHit UiSystem::hitTest(const Vec2& p) const {
    const HitTarget* top = topAt(p);
    if (!top)
        return {};
    Button* b = top->button;
    const bool pressable = b && !top->held && b->isActiveAndEnabled() && b->isInteractable();
    return {top->entity, pressable ? b : nullptr};
}

// The top-most target under the point (zero-size rectangles are never hit).
const UiSystem::HitTarget* UiSystem::topAt(const Vec2& p) const {
    auto it = std::find_if(hitTargets_.rbegin(), hitTargets_.rend(), [p](const HitTarget& t) {
        return t.screenRect.size.x > 0 && t.screenRect.size.y > 0 && t.screenRect.contains(p);
    });
    return it == hitTargets_.rend() ? nullptr : &*it;
}

bool UiSystem::click(Button& button, std::string* whyNot) {
    auto fail = [whyNot](const char* reason) {
        if (whyNot)
            *whyNot = reason;
        return false;
    };
    if (!live(button.entity()))
        return fail("the button is inactive");
    if (!button.enabled())
        return fail("the button is disabled");
    if (!button.isInteractable())
        return fail("the button is not interactable");
    if (pressesHeld(button.entity()))
        return fail("the button's screen is being left");
    if (!button.press())
        return false;
    notePressed(button);
    return true;
}

void UiSystem::holdPresses(Entity& screen) {
    if (!heldHere(screen))
        heldScreens_.emplace_back(&screen);
}

bool UiSystem::heldHere(const Entity& entity) const {
    return std::any_of(heldScreens_.begin(), heldScreens_.end(),
                       [&entity](const Ref<Entity>& held) { return held.get() == &entity; });
}

bool UiSystem::pressesHeld(const Entity& entity) const {
    for (const Entity* e = &entity; e; e = e->parent()) {
        if (heldHere(*e))
            return live(*e);
    }
    return false;
}

Button* UiSystem::selected() const {
    Button* b = selected_.get();
    if (!b || !b->isActiveAndEnabled() || !b->isInteractable())
        return nullptr;
    for (const NavTarget& t : navTargets_) {
        if (t.button == b)
            return navigable(t) ? b : nullptr;
    }
    return nullptr;
}

bool UiSystem::keyTaken(std::string_view key) const {
    return std::find(keysTaken_.begin(), keysTaken_.end(), key) != keysTaken_.end();
}

void UiSystem::takeKey(const std::string& key) {
    if (!keyTaken(key))
        keysTaken_.push_back(key);
}

ButtonState UiSystem::buttonState(const Button& button) const {
    return buttonState(button, UiGroup::groupsAllowInteraction(button.entity()));
}

ButtonState UiSystem::buttonState(const Button& button, bool groupsAllow) const {
    if (!button.interactable || !groupsAllow)
        return ButtonState::Disabled;
    if (pressedInside_ && pressed_.get() == &button)
        return ButtonState::Pressed;
    if ((laying_ ? highlighted_ : selected()) == &button)
        return ButtonState::Highlighted;
    return ButtonState::Normal;
}

void UiSystem::beginFrame() {
    const InputLayer& in = engine_.input();
    // A press is taken until the key goes up; a new press starts untaken.
    std::erase_if(keysTaken_,
                  [&in](const std::string& key) { return !in.getKey(key) || in.getKeyDown(key); });
    // A screen that was left (hidden) takes presses again when it is shown next.
    std::erase_if(heldScreens_, [](const Ref<Entity>& held) { return !held || !live(*held); });
    layout();
    handlePointer();
    updateFocus();
    handleNavigation();
}

void UiSystem::handlePointer() {
    const InputLayer& in = engine_.input();
    const Vec2 p(in.pointerX(), in.pointerY());
    if (pressed_ && !laidOut(pressed_.get()))
        pressed_.reset();  // the button left the screen while the pointer held it
    if (in.getPointerDown(0)) {
        pressed_ = hitTest(p).button;
        keysLead_ = false;  // a pointer player wants no ring carried onto the next screen
    }
    if (in.getPointerUp(0)) {
        Button* b = pressed_.get();
        pressed_.reset();
        if (b && hitTest(p).button == b && b->press()) {
            notePressed(*b);
            layout();  // the click may have opened or closed screens
        }
    }
    pressedInside_ = pressed_ && hitTest(p).button == pressed_.get();
}

// ---------------------------------------------------------------- navigation

void UiSystem::handleNavigation() {
    struct Move {
        const char* key;
        Vec2 direction;
    };
    static constexpr Move kMoves[] = {
        {"Up", {0, 1}}, {"Down", {0, -1}}, {"Left", {-1, 0}}, {"Right", {1, 0}}};
    const InputLayer& in = engine_.input();
    for (const Move& m : kMoves) {
        if (!in.getKeyDown(m.key))
            continue;
        // On a screen that lists its buttons, Up and Down step through the list and Left and Right
        // are the screen's own.
        // (With nothing selected, the screen is the one whose button the first arrow would pick.)
        const Button* current = selected();
        if (!current) {
            const NavTarget* first = nullptr;
            for (const NavTarget& t : navTargets_) {
                if (focusable(t) && (!first || ranksAbove(t, *first)))
                    first = &t;
            }
            current = first ? first->button : nullptr;
        }
        const Entity* list = current ? listFocusOf(*current) : nullptr;
        if (list && m.direction.x != 0)
            continue;
        if (list && selected())
            navigateList(*list, m.direction.y > 0 ? -1 : 1);
        else
            navigate(m.direction);
    }
    if (in.getKeyDown("Return")) {
        if (Button* b = selected()) {
            takeKey("Return");  // pressed once: a shortcut naming Return does not press again
            if (click(*b))
                keysLead_ = true;  // after notePressed, which any other press leaves cleared
            layout();
        }
    }
    pressShortcuts();
}

namespace {
// Lookups in a list sorted by address (only compared, never followed: a button may be gone).
bool holds(const std::vector<const Button*>& sorted, const Button* b) {
    return std::binary_search(sorted.begin(), sorted.end(), b);
}
}  // namespace

// Runs after the pointer, before the keys, on the frame's layout. A usable button (active, enabled,
// interactable, of some size, its screen not being left) is reachable (seen and reached by a touch),
// veiled (reached but not seen) or covered (not reached); focus may rest only on a reachable,
// focusable one.
void UiSystem::updateFocus() {
    // The four lists are kept between frames (cleared, not freed), so a steady screen allocates nothing.
    std::vector<const Button*>& reachable = reachableNow_;  // seen and reached
    std::vector<const Button*>& touched = touchedNow_;      // reached by a touch at its centre, seen or not
    std::vector<const Button*>& covered = coveredNow_;      // under a dialog or panel that takes the touches
    std::vector<const Button*>& veiled = veiledNow_;        // reached, but faded out or under a fade
    reachable.clear();
    touched.clear();
    covered.clear();
    veiled.clear();
    for (const NavTarget& t : navTargets_) {
        if (!t.sized || !t.usable)
            continue;
        if (!reaches(t)) {
            covered.push_back(t.button);
            continue;
        }
        touched.push_back(t.button);
        (t.alpha >= kSeenAlpha ? reachable : veiled).push_back(t.button);
    }
    for (std::vector<const Button*>* list : {&reachable, &touched, &covered, &veiled})
        std::sort(list->begin(), list->end());
    // A dialog or panel opened over buttons the player could reach: its own buttons take the focus
    // as they appear (a dialog that pops in may reach its full size a few frames later, or come in
    // under a fade). A fade is no dialog: what it hid is simply seen again when it lifts.
    if (std::any_of(covered.begin(), covered.end(),
                    [this](const Button* b) { return holds(touchedBefore_, b); }))
        focusPending_ = true;
    if (covered.empty())
        focusPending_ = false;

    Button* current = selected_.get();
    if (current && !holds(reachable, current)) {
        // Hidden, covered, veiled or unusable: never keeps the focus. A covered or veiled one gets it
        // back once it can be seen and reached again.
        if (holds(covered, current) || holds(veiled, current))
            focusHistory_.push_back(current);
        selected_.reset();
    }
    if (!selected_)  // also when the selection's entity went inactive
        restoreFocus(reachable);
    if (focusPending_)
        focusOpenedCover();
    noteDeparture();
    returnFocus(reachable);
    if (keysLead_ && !selected_)
        focusByKeys();
    reachableBefore_.swap(reachable);
    touchedBefore_.swap(touched);
}

template <class Admits>
const UiSystem::NavTarget* UiSystem::mainChoice(Admits admits) const {
    const NavTarget* best = nullptr;
    for (const NavTarget& t : navTargets_) {
        if (!t.sized || !focusable(t) || !admits(t))
            continue;
        if (!best || (t.button->firstFocus && !best->button->firstFocus) ||
            (t.button->firstFocus == best->button->firstFocus && ranksAbove(t, *best)))
            best = &t;
    }
    return best;
}

// A screen reached by Return (on the main menu's Play, a mode's card) with nothing selected:
// its main choice, else its top-most, then left-most button takes the focus, so a player on the keys
// never lands on a screen where Return does nothing. It waits while no button can be seen and reached
// (a fade, a scene loading, a flight without focusable buttons).
void UiSystem::focusByKeys() {
    if (const NavTarget* best = mainChoice([](const NavTarget&) { return true; }))
        selected_ = best->button;
}

// Gives the focus to the best of the buttons that became reachable since the last frame: the opened
// dialog's main choice, else its top-most, then left-most button.
void UiSystem::focusOpenedCover() {
    const NavTarget* best =
        mainChoice([this](const NavTarget& t) { return !holds(reachableBefore_, t.button); });
    if (!best)
        return;
    if (Button* old = selected_.get(); old && old != best->button)
        focusHistory_.push_back(old);
    selected_ = best->button;
    focusPending_ = false;
}

// The focus goes back to the latest button a cover took it from, once that button can be reached
// again; buttons that are gone meanwhile are forgotten.
void UiSystem::restoreFocus(const std::vector<const Button*>& reachable) {
    while (!focusHistory_.empty()) {
        Button* b = focusHistory_.back().get();
        if (b && holds(reachable, b) && b->focusable) {
            selected_ = b;
            focusHistory_.pop_back();
            return;
        }
        if (b && live(b->entity()) && b->enabled() && b->isInteractable())
            return;  // still covered: it waits for its cover to go
        focusHistory_.pop_back();
        // Hidden while covered (a bought item's buy button), on a screen that is still up: the
        // screen's first choice has the focus instead of nothing.
        if (b && !live(b->entity()) && b->entity().parent() && live(*b->entity().parent())) {
            if (Button* first = firstChoiceIn(*b->entity().parent())) {
                selected_ = first;
                return;
            }
        }
    }
}

namespace {
// What hiding `entity` switched off: the nearest of it and its ancestors whose own flag is off.
Entity* switchedOff(Entity& entity) {
    for (Entity* at = &entity; at; at = at->parent()) {
        if (!at->activeSelf())
            return at;
    }
    return nullptr;
}
bool inside(const Entity& entity, const Entity& ancestor) {
    for (const Entity* at = &entity; at; at = at->parent()) {
        if (at == &ancestor)
            return true;
    }
    return false;
}
constexpr std::size_t kKeptDepartures = 16;
}  // namespace

void UiSystem::notePressed(Button& button) {
    keysLead_ = false;
    if (!button.focusable) {
        lastPressed_.reset();  // a shortcut-only button leaves no screen to come back to
        lastPressedPath_.clear();
        return;
    }
    lastPressed_ = &button;
    lastPressedPath_ = button.entity().path();
    lastPressedScene_ = engine_.activeSceneName();
}

// The button pressed last was hidden with its screen (a panel switched off, not the button alone):
// that screen waits for its return. A scene entered that was left by a button finds it by path.
void UiSystem::noteDeparture() {
    auto remember = [this](Button& button, Entity& screen) {
        // A dialog opens at its main choice every time: a confirmation never opens on its yes.
        if (const UiRect* rect = screen.get<UiRect>(); rect && rect->overlay)
            return;
        std::erase_if(departures_, [&screen](const Departure& d) { return d.screen.get() == &screen; });
        if (departures_.size() >= kKeptDepartures)
            departures_.erase(departures_.begin());
        departures_.push_back({Ref<Button>(&button), Ref<Entity>(&screen)});
    };
    if (!returnPath_.empty()) {
        if (Entity* e = engine_.findByPath(returnPath_); e && !e->destroyRequested()) {
            if (Button* b = e->get<Button>(); b && b->focusable) {
                Entity* screen = switchedOff(*e);
                remember(*b, screen ? *screen : e->root());
            }
        }
        returnPath_.clear();
    }
    Button* b = lastPressed_.get();
    if (!b || live(b->entity()))
        return;
    lastPressed_.reset();
    if (Entity* screen = switchedOff(b->entity()); screen && screen != &b->entity())
        remember(*b, *screen);
}

// A screen shown again gives the focus back to the button that left it once that button can be seen
// and reached (or, when the button is gone, to the screen's first choice), unless the player is
// meanwhile elsewhere.
void UiSystem::returnFocus(const std::vector<const Button*>& reachable) {
    for (std::size_t i = departures_.size(); i-- > 0;) {
        Entity* screen = departures_[i].screen.get();
        Button* b = departures_[i].button.get();
        auto forget = [&] { departures_.erase(departures_.begin() + static_cast<std::ptrdiff_t>(i)); };
        if (!screen) {
            forget();
            continue;
        }
        if (!live(*screen))
            continue;  // still away
        Button* current = selected_.get();
        if (current && !inside(current->entity(), *screen)) {
            forget();  // the player is elsewhere now
            continue;
        }
        if (b && holds(reachable, b)) {
            selected_ = b;
            focusPending_ = false;
            forget();
            continue;
        }
        if (b && live(b->entity()) && b->enabled() && b->isInteractable())
            continue;  // covered or under a fade for now: it waits
        if (current) {
            forget();  // gone, and the screen's focus is settled already
            continue;
        }
        if (Button* first = firstChoiceIn(*screen)) {
            selected_ = first;
            forget();
        }
    }
}

// The screen's first choice among its buttons the player can see and reach.
Button* UiSystem::firstChoiceIn(const Entity& screen) const {
    const NavTarget* best =
        mainChoice([&screen](const NavTarget& t) { return inside(t.button->entity(), screen); });
    return best ? best->button : nullptr;
}

// Each key that went down presses the top-most reachable button naming it (the last one laid out,
// as the last one drawn is on top); a button hidden under a panel is not reachable. A fade does not
// stop a shortcut: the player knows the key without seeing the button (a back key during a fade-in).
void UiSystem::pressShortcuts() {
    const InputLayer& in = engine_.input();
    std::vector<std::string> keys;
    for (const NavTarget& t : navTargets_) {
        const std::string& key = t.button->shortcut;
        if (!key.empty() && in.getKeyDown(key) && !keyTaken(key) &&
            std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    }
    for (const std::string& key : keys) {
        Button* target = nullptr;
        for (auto it = navTargets_.rbegin(); it != navTargets_.rend() && !target; ++it) {
            if (it->button->shortcut == key && reaches(*it))
                target = it->button;
        }
        if (target) {
            takeKey(key);
            click(*target);
            layout();  // the press may have opened or closed screens
        }
    }
}

// The first choice among buttons: the top-most canvas, then the top-most, then left-most button.
bool UiSystem::ranksAbove(const NavTarget& a, const NavTarget& b) {
    if (a.canvasRank != b.canvasRank)
        return a.canvasRank > b.canvasRank;
    if (a.centre.y != b.centre.y)
        return a.centre.y > b.centre.y;
    return a.centre.x < b.centre.x;
}

bool UiSystem::laidOut(const Button* button) const {
    return std::any_of(navTargets_.begin(), navTargets_.end(),
                       [button](const NavTarget& t) { return t.button == button; });
}

bool UiSystem::reaches(const NavTarget& t) const {
    // As a pointer press at its centre would: not hidden under a panel or a modal. Asked again for
    // the same layout (focus, navigation, shortcuts), the first answer is kept.
    if (!t.usable)
        return false;
    if (t.reached >= 0)
        return t.reached == 1;
    const HitTarget* top = topAt(t.centre);
    const bool reached = top && top->button == t.button;
    if (!laying_)  // half a screen's hit targets answer nothing for good
        t.reached = reached ? 1 : 0;
    return reached;
}

bool UiSystem::navigable(const NavTarget& t) const {
    // Seen (not faded out, not under a fade) and reached.
    return t.alpha >= kSeenAlpha && reaches(t);
}

void UiSystem::navigate(const Vec2& direction) {
    const NavTarget* current = nullptr;
    if (Button* b = selected()) {
        for (const NavTarget& t : navTargets_) {
            if (t.button == b)
                current = &t;
        }
    }
    const NavTarget* best = nullptr;
    if (!current) {
        // Nothing selected: the top-most, then left-most button of the top-most canvas that has one.
        for (const NavTarget& t : navTargets_) {
            if (focusable(t) && (!best || ranksAbove(t, *best)))
                best = &t;
        }
    } else {
        // The nearest button ahead, counting sideways distance double so a button in line wins.
        float bestScore = 0;
        for (const NavTarget& t : navTargets_) {
            const Vec2 offset = t.centre - current->centre;
            const float ahead = glm::dot(offset, direction);
            if (t.button == current->button || ahead < 0.5f || !focusable(t))
                continue;
            const float score = ahead + 2 * std::abs(offset.x * direction.y - offset.y * direction.x);
            if (!best || score < bestScore) {
                best = &t;
                bestScore = score;
            }
        }
    }
    if (best) {
        selected_ = best->button;
        focusPending_ = false;  // the player chose
    }
}

// The nearest ListFocus screen above the button, unless an overlay (a dialog) lies between them.
const Entity* UiSystem::listFocusOf(const Button& button) const {
    for (const Entity* at = &button.entity(); at; at = at->parent()) {
        if (const ListFocus* list = at->get<ListFocus>(); list && list->isActiveAndEnabled())
            return at;
        if (const UiRect* rect = at->get<UiRect>(); rect && rect->overlay)
            return nullptr;
    }
    return nullptr;
}

// One step through the list's focusable buttons in reading order, wrapping at the ends.
void UiSystem::navigateList(const Entity& list, int step) {
    std::vector<const NavTarget*> members;
    for (const NavTarget& t : navTargets_) {
        if (t.sized && focusable(t) && listFocusOf(*t.button) == &list)
            members.push_back(&t);
    }
    if (members.empty())
        return;
    std::sort(members.begin(), members.end(), [](const NavTarget* a, const NavTarget* b) {
        if (a->centre.y != b->centre.y)
            return a->centre.y > b->centre.y;
        return a->centre.x < b->centre.x;
    });
    const Button* current = selected();
    const auto at = std::find_if(members.begin(), members.end(),
                                 [current](const NavTarget* t) { return t->button == current; });
    const auto count = static_cast<std::ptrdiff_t>(members.size());
    std::ptrdiff_t index = at == members.end() ? (step > 0 ? -1 : 0) : at - members.begin();
    index = ((index + step) % count + count) % count;
    selected_ = members[static_cast<std::size_t>(index)]->button;
    focusPending_ = false;
}

void UiSystem::sceneChanged() {
    // The scene was left by the button pressed last: coming back to it gives that button the focus.
    if (!lastPressedPath_.empty()) {
        std::erase_if(sceneReturns_, [this](const auto& r) { return r.first == lastPressedScene_; });
        sceneReturns_.emplace_back(lastPressedScene_, lastPressedPath_);
        lastPressedPath_.clear();
    }
    returnPath_.clear();
    const std::string& entered = engine_.activeSceneName();
    for (auto it = sceneReturns_.begin(); it != sceneReturns_.end(); ++it) {
        if (it->first == entered) {
            returnPath_ = it->second;
            sceneReturns_.erase(it);
            break;
        }
    }
    lastPressed_.reset();
    departures_.clear();
    pressed_.reset();
    selected_.reset();
    pressedInside_ = false;
    reachableBefore_.clear();
    touchedBefore_.clear();
    focusHistory_.clear();
    focusPending_ = false;
    heldScreens_.clear();
}

// ---------------------------------------------------------------- installing

void registerUiTypes() {
    TypeRegistry& types = TypeRegistry::global();
    types.add<Canvas>("Canvas");
    types.add<UiRect>("UiRect");
    types.add<UiGroup>("UiGroup");
    types.add<Label>("Label");
    types.add<Image>("Image");
    types.add<TextureImage>("TextureImage");
    types.add<WorldText>("WorldText");
    types.add<Button>("Button");
    types.add<Slider>("Slider");
    types.add<TouchJoystick>("TouchJoystick");
    types.add<TouchButton>("TouchButton");
    types.add<ButtonAsPointer>("ButtonAsPointer");
    types.add<ListFocus>("ListFocus");
}

UiSystem& installUi(Engine& engine) {
    if (UiSystem* existing = UiSystem::of(engine))
        return *existing;
    registerUiTypes();
    registerBuiltinSprites(engine.assets());
    UiSystem& ui = engine.addSystem(std::make_unique<UiSystem>(engine));
    // Components that went live before the UI was installed join now.
    engine.forEachEntity([&ui](Entity& e) {
        for (const auto& c : e.components()) {
            if (auto* part = dynamic_cast<UiComponent*>(c.get()); part && part->isActiveAndEnabled())
                ui.attach(*part);
        }
    });
    return ui;
}

}  // namespace eyrie
