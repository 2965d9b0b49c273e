/*
 * Runs a clip state machine described by lists of named states, parameters and transitions.
 * ensureReady turns the lists into layers, a value map and index-based routes; SetBool, Play and
 * animate go through it before they touch that state. Each frame animate advances a layer, lets
 * takeTransition choose a successor and samples the outcome into one shared blend, which is
 * applied after the last layer; only then do the collected clip events fire. The const queries
 * build nothing and fall back to the first state of a layer and to default parameter values.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <set>

namespace eyrie {

using animation::Blend;

void AnimatorParameter::reflect(Reflector<AnimatorParameter>& r) {
    r.named("AnimatorParameter");
    r.field("name", &AnimatorParameter::name);
    r.field("type", &AnimatorParameter::type);
    // The content key is a C++ keyword, so the member needs a different name.
    r.field("default", &AnimatorParameter::defaultValue);
}

void AnimatorState::reflect(Reflector<AnimatorState>& r) {
    r.named("AnimatorState");
    r.field("name", &AnimatorState::name);
    r.field("clip", &AnimatorState::clip);
    r.field("length", &AnimatorState::length);
    r.field("speed", &AnimatorState::speed);
    r.field("layer", &AnimatorState::layer);
}

void AnimatorCondition::reflect(Reflector<AnimatorCondition>& r) {
    r.named("AnimatorCondition");
    r.field("parameter", &AnimatorCondition::parameter);
    r.field("value", &AnimatorCondition::value);
}

void AnimatorTransition::reflect(Reflector<AnimatorTransition>& r) {
    r.named("AnimatorTransition");
    r.field("from", &AnimatorTransition::from);
    r.field("to", &AnimatorTransition::to);
    r.field("conditions", &AnimatorTransition::conditions);
    r.field("hasExitTime", &AnimatorTransition::hasExitTime);
    r.field("exitTime", &AnimatorTransition::exitTime);
    r.field("duration", &AnimatorTransition::duration);
}

void Animator::reflect(Reflector<Animator>& r) {
    r.field("parameters", &Animator::parameters);
    r.field("states", &Animator::states);
    r.field("transitions", &Animator::transitions);
    r.field("unscaledTime", &Animator::unscaledTime);
    // What it plays, for the inspector and scenarios: layer 0's clip, and every layer.
    r.property<std::string>(
        "clip", [](const Animator& a) { return a.currentClip(0).name; }, nullptr);
    r.view<std::vector<AnimatorLayerView>>("layers", [](const Animator& a) { return a.layerViews(); });
    r.method("SetTrigger", &Animator::setTriggerNamed);
    r.method("ResetTrigger", &Animator::resetTriggerNamed);
    r.method("Play", &Animator::playNamed);
    r.check(&Animator::checkContent);
}

// Every name a transition or condition uses must be one the machine has, or the transition would
// silently never fire.
void Animator::checkContent(std::vector<std::string>& problems) const {
    auto hasState = [this](const std::string& name) {
        return std::any_of(states.begin(), states.end(),
                           [&](const AnimatorState& s) { return s.name == name; });
    };
    auto hasParameter = [this](const std::string& name) {
        return std::any_of(parameters.begin(), parameters.end(),
                           [&](const AnimatorParameter& p) { return p.name == name; });
    };
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].type != "bool" && parameters[i].type != "trigger")
            problems.push_back("parameters[" + std::to_string(i) + "].type is \"" + parameters[i].type +
                               "\"; a parameter is a \"bool\" or a \"trigger\"");
    }
    // Problems are collected rather than stopping at the first, each with its index path, such as
    // transitions[2].conditions[0].parameter.
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        const std::string at = "transitions[" + std::to_string(i) + "]";
        // "Any" is special only as a source; as a target it is looked up like an ordinary state
        // name.
        if (t.from != "Any" && !hasState(t.from))
            problems.push_back(at + ".from names no state: \"" + t.from + "\"");
        if (!hasState(t.to))
            problems.push_back(at + ".to names no state: \"" + t.to + "\"");
        for (std::size_t c = 0; c < t.conditions.size(); ++c) {
            if (!hasParameter(t.conditions[c].parameter))
                problems.push_back(at + ".conditions[" + std::to_string(c) +
                                   "].parameter names no parameter: \"" + t.conditions[c].parameter + "\"");
        }
    }
}

// ---- parameters

void Animator::SetBool(std::string_view name, bool value) {
    // Building first matters: a later first build would clear values_ and lose what is set here.
    ensureReady();
    if (auto it = values_.find(name); it != values_.end())
        it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
    if (ready_) {
        if (auto it = values_.find(name); it != values_.end())
            return it->second;
    }
    // Reached before the build, and also for a parameter added since the last one. With duplicate
    // names the first declaration wins, as it does when ensureReady fills values_.
    for (const AnimatorParameter& p : parameters) {
        if (p.name == name)
            return p.defaultValue;
    }
    return false;
}

void Animator::SetTrigger(std::string_view name) {
    // Triggers share values_ with bools and the declared type is not checked here. Only a
    // parameter of type "trigger" is cleared by takeTransition; a bool set this way stays true
    // until something resets it.
    SetBool(name, true);
}

void Animator::ResetTrigger(std::string_view name) {
    SetBool(name, false);
}

// ---- states

int Animator::stateIndex(std::string_view name) const {
    // With duplicate names the first state is found; -1 means no match.
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

int Animator::defaultState(int layer) const {
    // List order decides: the first state naming the layer is its start, so reordering the states
    // can change where a layer begins.
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].layer == layer)
            return static_cast<int>(i);
    }
    return -1;
}

std::shared_ptr<const AnimationClip> Animator::clipOf(int state) const {
    if (state < 0 || states[static_cast<std::size_t>(state)].clip.empty())
        return nullptr;
    // Through the running engine: this also answers for a component not yet added to an entity.
    const Engine* engine = Engine::currentOrNull();
    const AnimationSystem* system = engine ? AnimationSystem::of(*engine) : nullptr;
    return system ? system->clip(states[static_cast<std::size_t>(state)].clip.name) : nullptr;
}

double Animator::stateLength(int state) const {
    if (state < 0)
        return 0;
    // A clip that can be found overrides the state's own length: a state of length 1 with a 2.5
    // second clip gives 2.5. The field also serves when the engine or the animation system is
    // absent.
    if (auto clip = clipOf(state))
        return clip->length;
    return states[static_cast<std::size_t>(state)].length;
}

// Builds the layers, parameter values and routes from the fields, again whenever states, parameters
// or transitions were added since (an animator added to a live object is configured after its
// onActivate). New parameters keep the values already set; new states start over.
void Animator::ensureReady() {
    // Only the counts are compared, so editing an element in place does not start a rebuild: the
    // routes keep the endpoints and conditions they were built with, while exit time and duration
    // are read from the transition when it is considered.
    const bool statesChanged = !ready_ || builtStates_ != states.size();
    if (!statesChanged && builtParameters_ == parameters.size() && builtTransitions_ == transitions.size())
        return;
    // A changed state count also puts the parameters back to their defaults. Adding only
    // parameters or transitions keeps the values and leaves the playing states alone.
    if (statesChanged)
        values_.clear();
    // emplace leaves an existing key untouched, which is how values already set survive a rebuild.
    for (const AnimatorParameter& p : parameters)
        values_.emplace(p.name, p.defaultValue);
    ready_ = true;
    builtStates_ = states.size();
    builtParameters_ = parameters.size();
    builtTransitions_ = transitions.size();
    // Must follow the filling of values_, because the routes store pointers to its entries.
    buildRoutes();
    if (!statesChanged)
        return;
    // The set yields each layer number once in ascending order: states on layers 2, 0, 2 build
    // layer 0, then layer 2. animate visits the layers in that order.
    std::set<int> numbers;
    for (const AnimatorState& s : states)
        numbers.insert(s.layer);
    layers_.clear();
    for (int number : numbers) {
        Layer& layer = layers_.emplace_back();
        layer.number = number;
        enter(layer, defaultState(number), 0);
    }
}

// Transitions with their states as indices and their conditions pointing at the values, so the
// frame compares no names. (Map nodes stay put until values_ is cleared, which rebuilds the routes.)
void Animator::buildRoutes() {
    routes_.clear();
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        // An unknown name becomes -1, which is distinct from kFromAny (-2). takeTransition skips a
        // target below 0, and a source of -1 matches no playing state.
        Route route{t.from == "Any" ? kFromAny : stateIndex(t.from), stateIndex(t.to), i, {}};
        for (const AnimatorCondition& c : t.conditions) {
            auto it = values_.find(c.parameter);
            const auto p = std::find_if(parameters.begin(), parameters.end(),
                                        [&](const AnimatorParameter& p) { return p.name == c.parameter; });
            route.conditions.push_back({it == values_.end() ? nullptr : &it->second, c.value,
                                        p != parameters.end() && p->type == "trigger"});
        }
        routes_.push_back(std::move(route));
    }
}

// The pointer goes into layers_, so it holds only until ensureReady or onDeactivate clears that
// vector.
Animator::Layer* Animator::layerOf(int number) {
    for (Layer& layer : layers_) {
        if (layer.number == number)
            return &layer;
    }
    return nullptr;
}

void Animator::enter(Layer& layer, int state, double fade) {
    // A layer blends at most two states. If A is still fading into B when B starts fading into C,
    // A is dropped at once and B becomes the outgoing state.
    if (fade > 0 && layer.state >= 0) {
        // The outgoing playback has to be moved out before the new one is assigned below, or it
        // would lose its position in the clip.
        layer.from = Fading{layer.state, layer.time, std::move(layer.playback)};
        layer.fadeElapsed = 0;
        layer.fadeDuration = fade;
    } else {
        // An immediate switch also ends a cross-fade that was still running.
        layer.from = Fading{};
        layer.fadeDuration = 0;
    }
    layer.state = state;
    layer.time = 0;
    layer.playback = animation::ClipPlayback(clipOf(state));
}

void Animator::Play(std::string_view stateName) {
    const int state = stateIndex(stateName);
    if (state < 0) {
        engine().log().write("Animator on \"" + entity().path() + "\": no state \"" + std::string(stateName) +
                             "\"");
        return;
    }
    // Without this, a pending rebuild in the next animate would put the layer back in its default
    // state and undo the switch.
    ensureReady();
    if (Layer* layer = layerOf(states[static_cast<std::size_t>(state)].layer))
        enter(*layer, state, 0);
}

std::string Animator::currentState(int layer) const {
    // Before the build the answer is the state the layer will start in; afterwards it is the one
    // playing, or an empty name for a layer that does not exist.
    int state = defaultState(layer);
    if (built()) {
        auto it =
            std::find_if(layers_.begin(), layers_.end(), [&](const Layer& l) { return l.number == layer; });
        state = it == layers_.end() ? -1 : it->state;
    }
    return state < 0 ? std::string() : states[static_cast<std::size_t>(state)].name;
}

PlayingClip Animator::currentClip(int layer) const {
    const int state = stateIndex(currentState(layer));
    if (state < 0)
        return {};
    return {states[static_cast<std::size_t>(state)].clip.name, stateLength(state)};
}

double Animator::normalizedTime(int layer) const {
    if (!built())
        return 0;
    auto it = std::find_if(layers_.begin(), layers_.end(), [&](const Layer& l) { return l.number == layer; });
    if (it == layers_.end() || it->state < 0)
        return 0;
    const double length = stateLength(it->state);
    // The time already includes the state's speed: 1.5 seconds at speed 2 in a state 2 seconds
    // long is 3 / 2 = 1.5.
    return length > 0 ? it->time / length : 1.0;  // a state without length is over at once
}

bool Animator::inTransition(int layer) const {
    auto it = std::find_if(layers_.begin(), layers_.end(), [&](const Layer& l) { return l.number == layer; });
    // A valid outgoing state is the mark of a running cross-fade; enter sets it and advance clears
    // it when the fade ends.
    return built() && it != layers_.end() && it->from.state >= 0;
}

void AnimatorLayerView::reflect(Reflector<AnimatorLayerView>& r) {
    r.named("AnimatorLayer");
    r.field("layer", &AnimatorLayerView::layer);
    r.field("state", &AnimatorLayerView::state);
    r.field("clip", &AnimatorLayerView::clip);
    r.field("time", &AnimatorLayerView::time);
    r.field("speed", &AnimatorLayerView::speed);
    r.field("inTransition", &AnimatorLayerView::inTransition);
    r.field("from", &AnimatorLayerView::from);
}

std::vector<AnimatorLayerView> Animator::layerViews() const {
    // The numbers come from the states rather than layers_, so the view is complete even before
    // the layers are built.
    std::vector<std::int32_t> numbers;
    numbers.reserve(states.size());
    for (const AnimatorState& s : states) {
        if (std::find(numbers.begin(), numbers.end(), s.layer) == numbers.end())
            numbers.push_back(s.layer);
    }
    std::sort(numbers.begin(), numbers.end());
    std::vector<AnimatorLayerView> out;
    out.reserve(numbers.size());
    for (std::int32_t number : numbers) {
        AnimatorLayerView view;
        view.layer = number;
        view.state = currentState(number);
        view.clip = currentClip(number).name;
        view.time = static_cast<float>(normalizedTime(number));
        const int state = stateIndex(view.state);
        view.speed = state < 0 ? 1.0f : states[static_cast<std::size_t>(state)].speed;
        view.inTransition = inTransition(number);
        if (view.inTransition) {
            auto it = std::find_if(layers_.begin(), layers_.end(),
                                   [&](const Layer& l) { return l.number == number; });
            if (it != layers_.end() && it->from.state >= 0)
                view.from = states[static_cast<std::size_t>(it->from.state)].name;
        }
        out.push_back(std::move(view));
    }
    return out;
}

// ---- the frame

void Animator::onActivate() {
    AnimatedComponent::onActivate();
    // The layers are built on activation, so the default states are entered before the first
    // animate.
    ensureReady();
}

void Animator::onDeactivate() {
    AnimatedComponent::onDeactivate();
    // Activated again, the animator starts over from its default states and parameter values.
    ready_ = false;
    layers_.clear();
}

// The first transition out of the layer's state whose conditions hold fires; it uses up the
// triggers it tested. "Any" transitions never re-enter the state that is playing. A condition on a
// parameter the animator lacks never holds.
void Animator::takeTransition(Layer& layer) {
    // List order is priority: when several transitions could fire, the earliest one does.
    for (const Route& r : routes_) {
        // A transition belongs to the layer of its target state, so a missing target or one on
        // another layer is passed over here.
        if (r.to < 0 || states[static_cast<std::size_t>(r.to)].layer != layer.number)
            continue;
        // For an "Any" route, skip it if its target is already playing; for others, skip it unless
        // its source is the state playing now.
        if (r.from == kFromAny ? r.to == layer.state : r.from != layer.state || layer.state < 0)
            continue;
        const AnimatorTransition& t = transitions[r.transition];
        if (t.hasExitTime) {
            // The length is taken from the clip being played, which keeps its data even if the
            // library replaces that name.
            const AnimationClip* clip = layer.playback.clip();
            const double length = clip ? clip->length : states[static_cast<std::size_t>(layer.state)].length;
            // With length 2 and exitTime 0.75 the transition opens at 1.5 seconds. The small
            // tolerance lets a time that rounding left just short still count. A length of 0
            // passes at once.
            if (length > 0 && layer.time / length + 1e-9 < t.exitTime)
                continue;
        }
        // An empty condition list holds, so such a transition fires as soon as its exit time
        // allows, or on the first check if it has none.
        const bool hold = std::all_of(r.conditions.begin(), r.conditions.end(), [](const RouteCondition& c) {
            return c.value && *c.value == c.wanted;
        });
        if (!hold)
            continue;
        // Triggers are used up only once the whole transition fires, so one stays set while
        // another condition or the exit time still blocks. The values are shared by all layers, so
        // a trigger consumed here is gone for the higher-numbered layers visited later in the
        // frame.
        for (const RouteCondition& c : r.conditions) {
            if (c.trigger)
                *c.value = false;
        }
        enter(layer, r.to, t.duration);
        // At most one transition per layer and frame: a chain from A through B to C needs at least
        // two frames.
        return;
    }
}

void Animator::advance(Layer& layer, double dt, std::vector<const ClipEvent*>& events) {
    if (layer.state >= 0) {
        const double step = dt * states[static_cast<std::size_t>(layer.state)].speed;
        layer.time += step;
        layer.playback.advance(step, events);
    }
    // The outgoing state keeps playing at its own speed during the fade, and its clip events are
    // still collected.
    if (layer.from.state >= 0) {
        const double step = dt * states[static_cast<std::size_t>(layer.from.state)].speed;
        layer.from.time += step;
        layer.from.playback.advance(step, events);
        // The fade runs on unscaled dt, so state speed does not shorten it: with dt 0.1 and speed
        // 2 the state moves 0.2 seconds and the fade 0.1.
        layer.fadeElapsed += dt;
        // Dropping the outgoing state here means sampleLayer already gives the new one full weight
        // in this frame.
        if (layer.fadeElapsed >= layer.fadeDuration)
            layer.from = Fading{};
    }
}

void Animator::sampleLayer(Layer& layer, Blend& blend) {
    const bool fading = layer.from.state >= 0;
    // The division is sound because enter records an outgoing state only for a fade above 0. At
    // 0.1 of a 0.4 second fade the new state weighs 0.25 and the old 0.75; in the frame a
    // transition fires the new one weighs 0, so the values do not jump.
    const auto weight = fading ? static_cast<float>(layer.fadeElapsed / layer.fadeDuration) : 1.0f;
    layer.playback.sample(entity(), weight, blend, reported_);
    if (fading)
        layer.from.playback.sample(entity(), 1.0f - weight, blend, reported_);
}

void Animator::animate(const FrameTimes& times) {
    ensureReady();
    const double dt = times.pick(unscaledTime);
    std::vector<const ClipEvent*> events;
    std::vector<std::shared_ptr<const AnimationClip>> keep;  // the events' clips, while they run
    for (Layer& layer : layers_) {
        const std::size_t before = events.size();
        advance(layer, dt, events);
        if (events.size() > before) {
            keep.push_back(layer.playback.shared());
            keep.push_back(layer.from.playback.shared());
        }
        // Comes after advance, so exit times are tested against this frame's time, and before
        // sampling, so a switch without a fade shows its new state in the same frame.
        takeTransition(layer);
        sampleLayer(layer, blend_);
    }
    blend_.apply();
    // Events wait until the loop is over and the blend applied: a handler sees this frame's
    // values, and one that calls Play cannot alter layers_ while it is being walked.
    if (!events.empty())
        animation::fireEvents(*this, events);
}

}  // namespace eyrie
