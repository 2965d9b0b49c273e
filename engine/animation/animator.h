// "Animator": a state machine that plays clips. States (each with a clip or just a length) sit on
// layers; the first state of a layer is where it starts. Transitions fire on parameters (bools and
// triggers) and exit times, and cross-fade the two states' curve values over their duration.
//
//   animator.SetBool("Glide", true);      // unknown parameters are ignored
//   animator.SetTrigger("catch");         // fires one transition, then it is used up
//   animator.Play("FadeIn_Text");         // that state, from its start, at once
//   double seconds = animator.currentClip(0).length;
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/animation/clip_player.h"

namespace eyrie {

struct AnimatorParameter {
    std::string name;
    std::string type = "bool";  // "bool" or "trigger"
    bool defaultValue = false;
    static void reflect(Reflector<AnimatorParameter>& r);
};

struct AnimatorState {
    std::string name;
    ClipAsset clip;    // may be empty
    float length = 1;  // seconds, when there is no clip
    float speed = 1;
    std::int32_t layer = 0;
    static void reflect(Reflector<AnimatorState>& r);
};

struct AnimatorCondition {
    std::string parameter;
    bool value = true;  // a trigger condition holds while the trigger is set
    static void reflect(Reflector<AnimatorCondition>& r);
};

struct AnimatorTransition {
    std::string from;  // a state name, or "Any"
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalized: 1 = the end of the state
    float duration = 0;  // cross-fade seconds
    static void reflect(Reflector<AnimatorTransition>& r);
};

// The clip a layer plays: its name ("" for a state without clip) and its length in seconds (the
// clip's, or the state's own length).
struct PlayingClip {
    std::string name;
    double length = 0;
};

// One layer of an animator as the inspector and scenarios read it (Animator's `layers`).
struct AnimatorLayerView {
    std::int32_t layer = 0;
    std::string state;  // the current state
    std::string clip;   // its clip ("" for a state without one)
    float time = 0;     // time in the state over its length (1.5: half into a second loop)
    float speed = 1;    // the state's speed
    bool inTransition = false;
    std::string from;  // the state being faded out while a transition's cross-fade runs ("" otherwise)
    static void reflect(Reflector<AnimatorLayerView>& r);
};

class Animator : public AnimatedComponent {
  public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    bool unscaledTime = false;

    // Parameters. Names the animator does not have are ignored.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;  // false for unknown names
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // Switches the state's layer to it, from its start, at once (no cross-fade). Unknown: one log line.
    void Play(std::string_view stateName);

    // These answer from the moment the component exists, before any of its hooks ran (the default
    // states then). A layer without states answers "" / 0.
    std::string currentState(int layer = 0) const;
    PlayingClip currentClip(int layer = 0) const;
    // Time in the state over its length; it keeps counting past 1 (1.5 = half into a second loop).
    double normalizedTime(int layer = 0) const;
    bool inTransition(int layer = 0) const;
    // Every layer its states name, from the lowest number up.
    std::vector<AnimatorLayerView> layerViews() const;

    void onActivate() override;
    void onDeactivate() override;
    void animate(const FrameTimes& times) override;
    static void reflect(Reflector<Animator>& r);
    // Content's transitions and conditions must name states and parameters the machine has.
    void checkContent(std::vector<std::string>& problems) const;

  private:
    struct Fading {
        int state = -1;
        double time = 0;
        animation::ClipPlayback playback;
    };
    struct Layer {
        int number = 0;
        int state = -1;
        double time = 0;  // seconds in the state (already multiplied by its speed)
        animation::ClipPlayback playback;
        Fading from;  // the state being faded out, while a transition's cross-fade runs
        double fadeElapsed = 0;
        double fadeDuration = 0;
    };

    struct RouteCondition {
        bool* value;  // null: the animator has no such parameter
        bool wanted;
        bool trigger;
    };
    struct Route {
        int from;  // a state index, or kFromAny
        int to;
        std::size_t transition;  // index in transitions
        std::vector<RouteCondition> conditions;
    };
    static constexpr int kFromAny = -2;

    void ensureReady();
    bool built() const { return ready_ && builtStates_ == states.size(); }
    Layer* layerOf(int number);
    int defaultState(int layer) const;
    int stateIndex(std::string_view name) const;
    double stateLength(int state) const;
    std::shared_ptr<const AnimationClip> clipOf(int state) const;
    void enter(Layer& layer, int state, double fade);
    void advance(Layer& layer, double dt, std::vector<const ClipEvent*>& events);
    void buildRoutes();
    void takeTransition(Layer& layer);
    void sampleLayer(Layer& layer, animation::Blend& blend);

    // Reflected forms of the calls above (methods called by name take a text).
    void setTriggerNamed(const std::string& name) { SetTrigger(name); }
    void resetTriggerNamed(const std::string& name) { ResetTrigger(name); }
    void playNamed(const std::string& name) { Play(name); }

    bool ready_ = false;  // layers and values are built (until then the defaults stand)
    std::size_t builtStates_ = 0;
    std::size_t builtParameters_ = 0;
    std::size_t builtTransitions_ = 0;
    std::vector<Route> routes_;
    animation::Blend blend_;  // kept to reuse its storage
    std::vector<Layer> layers_;
    std::map<std::string, bool, std::less<>> values_;
    animation::ReportedClips reported_;
};

}  // namespace eyrie
