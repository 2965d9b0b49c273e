// Shared set-up for the animation tests: stand-ins with the shapes of the UI group ("UiGroup", a
// float alpha and whether it blocks touches), the UI image ("Image", whether it takes touches), the
// UI rectangle ("UiRect", a 2D anchored position) and the sound source ("SoundSource", a float
// volume) registered under those names, a
// component with methods for clip events, and an engine with the animation system installed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/animation.h"

namespace eyrie::animtest {

class FakeGroup : public Component {
  public:
    float alpha = 1;
    bool blocksRaycasts = true;
    static void reflect(Reflector<FakeGroup>& r) {
        r.field("alpha", &FakeGroup::alpha);
        r.field("blocksRaycasts", &FakeGroup::blocksRaycasts);
    }
};

class FakeImage : public Component {
  public:
    bool raycastTarget = true;
    static void reflect(Reflector<FakeImage>& r) { r.field("raycastTarget", &FakeImage::raycastTarget); }
};

class FakeRect : public Component {
  public:
    Vec2 anchoredPosition{};
    static void reflect(Reflector<FakeRect>& r) { r.field("anchoredPosition", &FakeRect::anchoredPosition); }
};

class FakeSource : public Component {
  public:
    float volume = 1;
    static void reflect(Reflector<FakeSource>& r) { r.field("volume", &FakeSource::volume); }
};

// Every shape of field a curve may drive, and methods for clip events.
class Dial : public Component {
  public:
    float level = 0;
    std::int32_t steps = 0;
    bool lit = false;
    Vec3 offset{};
    Color tint{};
    std::string label;
    int pings = 0;
    std::function<void(Dial&)> onPing;

    void Ping() {
        ++pings;
        if (onPing)
            onPing(*this);
    }
    static void reflect(Reflector<Dial>& r) {
        r.field("level", &Dial::level);
        r.field("steps", &Dial::steps);
        r.field("lit", &Dial::lit);
        r.field("offset", &Dial::offset);
        r.field("tint", &Dial::tint);
        r.field("label", &Dial::label);
        r.method("Ping", &Dial::Ping);
    }
};

inline void registerFixtureTypes() {
    registerAnimationTypes();
    TypeRegistry::global().add<FakeGroup>("UiGroup");
    TypeRegistry::global().add<FakeImage>("Image");
    TypeRegistry::global().add<FakeRect>("UiRect");
    TypeRegistry::global().add<FakeSource>("SoundSource");
    TypeRegistry::global().add<Dial>("Dial");
}

// A curve of one number per key on Dial.level (or another field).
inline AnimationCurve curve(const std::vector<std::pair<float, float>>& keys, std::string field = "level",
                            std::string component = "Dial", std::string path = "") {
    AnimationCurve c;
    c.path = std::move(path);
    c.component = std::move(component);
    c.field = std::move(field);
    for (auto [t, v] : keys)
        c.keys.push_back(Keyframe{t, {v, 0, 0, 0}});
    return c;
}

inline AnimationClip clip(std::string name, double length, ClipWrap wrap,
                          std::vector<AnimationCurve> curves = {}, std::vector<ClipEvent> events = {}) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.wrap = wrap;
    c.curves = std::move(curves);
    c.events = std::move(events);
    return c;
}

inline std::string contentFolder() {
    return std::string(EYRIE_SOURCE_DIR) + "/content";
}

class AnimationTest : public ::testing::Test {
  protected:
    AnimationTest() { registerFixtureTypes(); }

    Engine engine{{.echoLog = false}};
    AnimationSystem& system = installAnimation(engine);

    // Frames of the fixed 1/60 s step.
    void runFrames(int frames) { engine.runFrames(frames); }
    // A live entity with the components added in `build` (before it goes live, like a template copy).
    Entity& spawn(const std::string& name, const std::function<void(Entity&)>& build,
                  Entity* parent = nullptr) {
        auto e = engine.makeDetached(name);
        build(*e);
        return engine.adopt(std::move(e), parent);
    }
    int logCount(const std::string& text) { return engine.log().count(text); }
};

}  // namespace eyrie::animtest
