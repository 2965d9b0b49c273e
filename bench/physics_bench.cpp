// One physics step with 100, 1,000 and 10,000 colliders spread over a 2 km x 2 km world: spheres and
// boxes (a fifth of them triggers, some sunk into the ground), a few kinematic bodies moved every step
// and one heightfield under the whole world. The cost per collider should stay flat across the sizes.
// The worst case moves every collider every step, so nothing can be kept from the last step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core.h"
#include "engine/physics.h"

namespace eyrie {
namespace {

constexpr float kWorld = 2000.f;

// Flies a kinematic rig in a circle, one stretch per physics step.
class Circler : public Component {
  public:
    Vec3 middle{0, 0, 0};
    float angle = 0;
    int contacts = 0;

    void onPhysicsStep() override {
        angle += 0.01f;
        transform().setPosition(middle + Vec3(std::cos(angle), 0, std::sin(angle)) * 40.f);
    }
    void onTriggerEnter(Collider&) override { ++contacts; }
};

float hills(float x, float z) {
    return 20.f * std::sin(x * 0.01f) * std::cos(z * 0.013f);
}

// The rolling terrain every world here stands on: one heightfield collider over the whole world.
void addHillTerrain(Engine& engine) {
    Heightfield field{257, 257, kWorld / 256.f, {}};
    for (int r = 0; r < field.rows; ++r) {
        for (int c = 0; c < field.columns; ++c)
            field.heights.push_back(
                hills(static_cast<float>(c) * field.cellSize, static_cast<float>(r) * field.cellSize));
    }
    engine.createEntity("Terrain").add<HeightfieldCollider>().setHeightfield(std::move(field));
}

struct World {
    Engine engine{{.echoLog = false}};
    std::vector<Entity*> things;

    explicit World(int colliders) {
        installPhysics(engine);
        std::mt19937 random(42);
        auto uniform = [&](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(random);
        };
        addHillTerrain(engine);
        const int rigs = 8;
        for (int i = 0; i < colliders - 1 - rigs; ++i) {
            const float x = uniform(0, kWorld), z = uniform(0, kWorld);
            Entity& e = engine.createEntity("Thing");
            things.push_back(&e);
            e.transform().setPosition({x, hills(x, z) + uniform(-1.f, 8.f), z});
            e.transform().setEuler({0, uniform(0, 360), 0});
            Collider* c = nullptr;
            if (i % 2 == 0) {
                auto& s = e.add<SphereCollider>();
                s.radius = uniform(0.5f, 3.f);
                c = &s;
            } else {
                auto& b = e.add<BoxCollider>();
                b.size = {uniform(1, 6), uniform(1, 6), uniform(1, 6)};
                c = &b;
            }
            c->isTrigger = i % 5 == 0;
        }
        for (int i = 0; i < rigs; ++i) {
            Entity& rig = engine.createEntity("Rig");
            rig.add<Body>().isKinematic = true;
            auto& circler = rig.add<Circler>();
            circler.middle = {uniform(100, kWorld - 100), 30.f, uniform(100, kWorld - 100)};
            auto& sensor = rig.add<SphereCollider>();
            sensor.radius = 1.5f, sensor.isTrigger = true;
        }
        engine.frame(Clock::kPhysicsStep);  // the first step finds the initial overlaps
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    const auto colliders = static_cast<int>(state.range(0));
    World world(colliders);
    for (auto _ : state)
        world.engine.frame(Clock::kPhysicsStep);  // exactly one physics step per frame
    state.SetItemsProcessed(state.iterations() * colliders);
    state.counters["colliders"] = static_cast<double>(PhysicsWorld::of(world.engine)->colliderCount());
    state.counters["trigger_pairs"] = static_cast<double>(PhysicsWorld::of(world.engine)->triggerPairCount());
    // Seconds per collider and step.
    state.counters["per_collider"] = benchmark::Counter(
        colliders, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Every collider is moved by code before every step (by one metre, to and fro, so some change cells);
// moving them is not timed.
void BM_PhysicsStepAllMoving(benchmark::State& state) {
    const auto colliders = static_cast<int>(state.range(0));
    World world(colliders);
    float shift = 1.f;
    for (auto _ : state) {
        state.PauseTiming();
        for (Entity* e : world.things)
            e->transform().translate({shift, 0, 0}, Space::World);
        shift = -shift;
        state.ResumeTiming();
        world.engine.frame(Clock::kPhysicsStep);
    }
    state.SetItemsProcessed(state.iterations() * colliders);
    state.counters["trigger_pairs"] = static_cast<double>(PhysicsWorld::of(world.engine)->triggerPairCount());
    state.counters["per_collider"] = benchmark::Counter(
        colliders, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStepAllMoving)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Dynamic bodies (a sphere or a box each) resting on the terrain: each step gravity pulls every one
// into the ground and the contacts push it back out, so every body is moved, filed and resolved.
struct RestingWorld {
    Engine engine{{.echoLog = false}};

    explicit RestingWorld(int bodies) {
        installPhysics(engine);
        std::mt19937 random(7);
        auto uniform = [&](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(random);
        };
        addHillTerrain(engine);
        for (int i = 0; i < bodies; ++i) {
            const float x = uniform(0, kWorld), z = uniform(0, kWorld);
            Entity& e = engine.createEntity("Pebble");
            e.transform().setPosition({x, hills(x, z) + 1.f, z});
            e.add<Body>();
            if (i % 2 == 0)
                e.add<SphereCollider>().radius = uniform(0.5f, 1.5f);
            else
                e.add<BoxCollider>().size = {uniform(1, 3), uniform(1, 3), uniform(1, 3)};
        }
        // Long enough for every body to land and settle.
        for (int i = 0; i < 120; ++i)
            engine.frame(Clock::kPhysicsStep);
    }
};

void BM_PhysicsStepDynamicResting(benchmark::State& state) {
    const auto bodies = static_cast<int>(state.range(0));
    RestingWorld world(bodies);
    for (auto _ : state)
        world.engine.frame(Clock::kPhysicsStep);
    state.counters["per_collider"] = benchmark::Counter(
        bodies, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStepDynamicResting)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    PhysicsWorld& physics = *PhysicsWorld::of(world.engine);
    float x = 10.f;
    for (auto _ : state) {
        x = std::fmod(x + 37.f, kWorld);
        benchmark::DoNotOptimize(physics.raycast({x, 200, x}, {0, -1, 0}, 500.f));
    }
}
BENCHMARK(BM_Raycast)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace eyrie
