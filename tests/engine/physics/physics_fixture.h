// Test helpers for the physics module: an engine with physics installed, entities with one collider,
// and a probe component that writes every trigger call into a journal as "<label>.<hook>:<other>".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core.h"
#include "engine/physics.h"

namespace eyrie::testing {

using Lines = std::vector<std::string>;

struct TriggerJournal {
    Lines lines;
    Lines take() { return std::exchange(lines, {}); }
};

class TriggerProbe : public Component {
  public:
    TriggerJournal* journal = nullptr;
    std::string label;
    std::function<void(TriggerProbe&, Collider&)> onEnterDo;
    std::function<void(TriggerProbe&, Collider&)> onStayDo;

    void onTriggerEnter(Collider& other) override {
        note("enter", other);
        if (onEnterDo)
            onEnterDo(*this, other);
    }
    void onTriggerStay(Collider& other) override {
        note("stay", other);
        if (onStayDo)
            onStayDo(*this, other);
    }
    void onTriggerExit(Collider& other) override { note("exit", other); }

  private:
    void note(const char* hook, Collider& other) {
        if (journal)
            journal->lines.push_back(label + "." + hook + ":" + other.entity().name());
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    TriggerJournal journal;  // outlives the engine
    Engine engine{{.echoLog = false}};
    PhysicsWorld& world = installPhysics(engine);

    // One physics step per frame: frames of exactly one step's time.
    void step(int count = 1) {
        for (int i = 0; i < count; ++i)
            engine.frame(Clock::kPhysicsStep);
    }

    Entity& spawn(const std::string& name, const Vec3& position, Entity* parent = nullptr) {
        Entity& e = engine.createEntity(name, parent);
        e.transform().setPosition(position);
        return e;
    }
    SphereCollider& sphere(Entity& e, float radius, bool trigger = false) {
        auto& c = e.add<SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        return c;
    }
    BoxCollider& box(Entity& e, const Vec3& size, bool trigger = false) {
        auto& c = e.add<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return c;
    }
    TriggerProbe& probe(Entity& e, const std::string& label = {}) {
        auto& p = e.add<TriggerProbe>();
        p.journal = &journal;
        p.label = label.empty() ? e.name() : label;
        return p;
    }
    // A named entity with a probe and a sphere.
    Entity& ball(const std::string& name, const Vec3& position, float radius, bool trigger) {
        Entity& e = spawn(name, position);
        probe(e);
        sphere(e, radius, trigger);
        return e;
    }
};

// A grid of `columns` x `rows` samples, each from height(column, row).
inline Heightfield makeHeightfield(int columns, int rows, float cellSize,
                                   const std::function<float(int, int)>& height) {
    Heightfield f{columns, rows, cellSize, {}};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            f.heights.push_back(height(c, r));
    }
    return f;
}

}  // namespace eyrie::testing
