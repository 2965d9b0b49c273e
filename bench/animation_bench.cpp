// The animation module's cost per frame: clip players and animators driving fields and transforms,
// particle bursts, and reading the real clip library.
#include <benchmark/benchmark.h>

#include "engine/animation.h"

namespace {

using namespace eyrie;

// A minimal target for field curves. The curves find it by the names "Gauge" and "level", so the
// registered type name and the reflected field name must match those given in addClips.
class Gauge : public Component {
  public:
    float level = 0;
    static void reflect(Reflector<Gauge>& r) { r.field("level", &Gauge::level); }
};

const EngineSettings quiet{.echoLog = false};

// Makes five keys half a second apart, from 0 to 2 seconds, which fills the clips' length of 2.
// Each key holds four values, and width goes with the target: 1 for the float level, 3 for a
// position. The key for k = 3 sits at 1.5 seconds with 3, 9, 1, 0.
AnimationCurve curve(std::string component, std::string field, int width) {
    AnimationCurve c;
    c.component = std::move(component);
    c.field = std::move(field);
    c.width = width;
    c.interpolation = Interpolation::Smooth;
    for (int k = 0; k <= 4; ++k)
        c.keys.push_back(Keyframe{k * 0.5f, {float(k), float(k * k), 1, 0}});
    return c;
}

// Two clips with a field curve and a transform curve each.
void addClips(AnimationSystem& system) {
    // The clips differ only in name, so playing or blending either one costs the same.
    for (const char* name : {"Sway", "Swing"}) {
        AnimationClip clip;
        clip.name = name;
        clip.length = 2;
        clip.wrap = ClipWrap::Loop;
        clip.curves = {curve("Gauge", "level", 1), curve("Transform", "position", 3)};
        system.addClip(std::move(clip));
    }
}

// The type registry is global while each benchmark call has its own engine, so the clips have to
// be installed again for every engine.
void setUp(Engine& engine) {
    TypeRegistry::global().add<Gauge>("Gauge");
    registerAnimationTypes();
    addClips(installAnimation(engine));
}

void BM_FrameOf1000ClipAnimations(benchmark::State& state) {
    Engine engine(quiet);
    setUp(engine);
    for (int i = 0; i < 1000; ++i) {
        Entity& e = engine.createEntity("e" + std::to_string(i));
        e.add<Gauge>();
        auto& anim = e.add<ClipAnimation>();
        anim.clips = {ClipAsset{"Sway"}, ClipAsset{"Swing"}};
        anim.Play("Sway");
        if (i % 2)
            anim.CrossFade("Swing", 1000);  // half of them blend two clips all along
    }
    // One frame runs untimed, so first-frame work stays out of the measurement.
    engine.frame();
    for (auto _ : state)
        engine.frame();
    // Worked out, not measured: 1000 entities with two curves per clip and 1.5 clips on average,
    // since odd entities blend two and even ones play one, giving 3000.
    state.counters["curves"] = 1000 * 2 * 1.5;
}
BENCHMARK(BM_FrameOf1000ClipAnimations)->Unit(benchmark::kMicrosecond);

void BM_FrameOf1000Animators(benchmark::State& state) {
    Engine engine(quiet);
    setUp(engine);
    // These pointers are used inside the timed loop, which relies on no entity being removed while
    // it runs.
    std::vector<Animator*> animators;
    for (int i = 0; i < 1000; ++i) {
        Entity& e = engine.createEntity("e" + std::to_string(i));
        e.add<Gauge>();
        auto& a = e.add<Animator>();
        a.parameters = {{"Glide", "bool", false}, {"catch", "trigger", false}};
        a.states = {{"Fly", ClipAsset{"Sway"}, 1, 1, 0}, {"Glide", ClipAsset{"Swing"}, 1, 1, 0}};
        // Flipping "Glide" drives the first two transitions back and forth. Nothing sets "catch",
        // so the third adds a condition to the setup without being taken.
        a.transitions = {{"Fly", "Glide", {{"Glide", true}}, false, 1, 0.25f},
                         {"Glide", "Fly", {{"Glide", false}}, false, 1, 0.25f},
                         {"Any", "Fly", {{"catch", true}}, false, 1, 0}};
        animators.push_back(&a);
    }
    engine.frame();
    int frame = 0;
    for (auto _ : state) {
        // The counter is raised before the test, so the first switch to "Glide" comes on the 30th
        // timed frame and the switch back on the 60th.
        if (++frame % 30 == 0) {  // everyone switches state twice a second
            for (Animator* a : animators)
                a->SetBool("Glide", !a->GetBool("Glide"));
        }
        engine.frame();
    }
}
BENCHMARK(BM_FrameOf1000Animators)->Unit(benchmark::kMicrosecond);

void BM_FrameOf100BurstsOf20Particles(benchmark::State& state) {
    Engine engine(quiet);
    setUp(engine);
    for (int i = 0; i < 100; ++i) {
        // Built detached so that the burst's fields are set before the engine takes ownership of
        // the entity.
        auto e = engine.makeDetached("burst");
        auto& b = e->add<ParticleBurst>();
        // Long enough that no particle expires during the run, which keeps the load constant from
        // frame to frame.
        b.lifetime = 1e9f;
        b.gravity = 1;
        b.spread = 180;
        engine.adopt(std::move(e));
    }
    for (auto _ : state)
        engine.frame();
}
BENCHMARK(BM_FrameOf100BurstsOf20Particles)->Unit(benchmark::kMicrosecond);

void BM_LoadRealClipLibrary(benchmark::State& state) {
    // One engine serves all iterations, so its construction is not timed; each pass reads the
    // library into it again.
    Engine engine(quiet);
    for (auto _ : state) {
        std::vector<ContentProblem> problems;
        benchmark::DoNotOptimize(
            loadAnimationLibrary(engine, std::string(EYRIE_SOURCE_DIR) + "/content", problems));
    }
}
BENCHMARK(BM_LoadRealClipLibrary)->Unit(benchmark::kMicrosecond);

}  // namespace
