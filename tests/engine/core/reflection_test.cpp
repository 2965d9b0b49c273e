/*
 * Checks that a component type can be used by name alone: created, searched for, its fields read
 * and written, its methods called. The fixture registers Gauge, whose reflect function ties each
 * name to a member, and the tests then reach those members through the type's description and the
 * Value type. The last test covers Value without an engine: its text form and the conversions
 * between kinds.
 */
#include <gtest/gtest.h>

#include "engine/core.h"

namespace eyrie::testing {
namespace {

// The initial values matter: tests compare level with 1.5 and add to a count of 0.
class Gauge : public Component {
  public:
    float level = 1.5f;
    std::int32_t count = 0;
    std::string label = "start";
    bool lit = false;
    Vec3 offset{};
    void Reset() { level = 0; }
    void Add(std::int32_t n) { count += n; }
    void Rename(std::string text) { label = std::move(text); }
    // Empty on purpose: overriding it is what puts the frame hook into the type's hook mask.
    void onFrame() override {}

    static void reflect(Reflector<Gauge>& r) {
        r.field("level", &Gauge::level);
        r.field("count", &Gauge::count);
        r.field("label", &Gauge::label);
        r.field("lit", &Gauge::lit);
        r.field("offset", &Gauge::offset);
        r.method("Reset", &Gauge::Reset);
        r.method("Add", &Gauge::Add);
        r.method("Rename", &Gauge::Rename);
    }
};

class Reflection : public ::testing::Test {
  protected:
    // Runs before each test, so the same name is registered again in the one global registry.
    void SetUp() override { TypeRegistry::global().add<Gauge>("Gauge"); }
    Engine engine{{.echoLog = false}};
};

TEST_F(Reflection, RegisteredTypeIsMadeByNameWithItsHooksAndFields) {
    const ComponentType* type = TypeRegistry::global().find("Gauge");
    ASSERT_NE(type, nullptr);
    // An exact match: the frame hook is set and no other, as Gauge overrides no other hook.
    EXPECT_EQ(type->hooks, static_cast<unsigned>(kHookFrame));
    Entity& e = engine.createEntity("e");
    Component* c = e.addByName("Gauge");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->typeName(), "Gauge");
    EXPECT_EQ(e.getByTypeName("Gauge"), c);
    EXPECT_EQ(e.addByName("NoSuchType"), nullptr);
    EXPECT_EQ(engine.findByTypeName("Gauge").size(), 1u);
}

TEST_F(Reflection, FieldsReadAndWriteThroughValues) {
    auto& g = engine.createEntity("e").add<Gauge>();
    const ComponentType& type = *g.type();
    // std::get throws if the value holds another type, so this checks the field's kind as well as
    // its content.
    EXPECT_EQ(std::get<float>(readField(g, *type.field("level"))), 1.5f);
    writeField(g, *type.field("label"), Value(std::string("changed")));
    writeField(g, *type.field("offset"), Value(Vec3(1, 2, 3)));
    EXPECT_EQ(g.label, "changed");
    EXPECT_EQ(formatValue(readField(g, *type.field("offset"))), "(1, 2, 3)");
    // An unknown field name gives null, so a caller with a name it cannot vouch for must test the
    // result before using it.
    EXPECT_EQ(type.field("missing"), nullptr);
}

TEST_F(Reflection, MethodsAreCalledByNameWithTheirArgument) {
    auto& g = engine.createEntity("e").add<Gauge>();
    const ComponentType& type = *g.type();
    type.method("Add")->call(g, Value(std::int32_t{4}));
    type.method("Rename")->call(g, Value(std::string("x")));
    EXPECT_EQ(type.method("Add")->argument, ValueKind::Int);
    EXPECT_EQ(g.count, 4);
    EXPECT_EQ(g.label, "x");
}

TEST_F(Reflection, InvokeByNameCallsLaterAndRejectsUnknownNames) {
    auto& g = engine.createEntity("e").add<Gauge>();
    g.invoke("Reset", 0.05);
    // Two default frames make about 0.033 s, short of the 0.05 s delay; four make about 0.067 s.
    // Three would land on the limit, where rounding decides.
    engine.runFrames(2);
    EXPECT_EQ(g.level, 1.5f);
    engine.runFrames(2);
    EXPECT_EQ(g.level, 0.0f);
    g.invoke("Add", 0);  // needs an argument: not callable by a delayed call
    g.invoke("Nope", 0);
    // Both names are turned down in the invoke call itself, as no frame runs in between.
    EXPECT_EQ(engine.log().count("has no method"), 2);
}

TEST(ValueText, NumbersAreWrittenInTheShortestFormThatReadsBack) {
    struct Case {
        Value value;
        const char* text;
    };
    // 0.1f is the telling case: the nearest float is slightly above 0.1, yet "0.1" is enough to
    // read the same float back.
    for (const Case& c : {Case{Value(50.0f), "50"}, Case{Value(0.5f), "0.5"}, Case{Value(12.25f), "12.25"},
                          Case{Value(0.1f), "0.1"}, Case{Value(std::int32_t{-3}), "-3"},
                          Case{Value(true), "true"}, Case{Value(std::string("a b")), "a b"}}) {
        EXPECT_EQ(formatValue(c.value), c.text);
    }
    EXPECT_EQ(convertValue(Value(std::int32_t{2}), ValueKind::Float), std::optional<Value>(Value(2.0f)));
    // A fraction is refused rather than cut to 2, and text is not parsed even when it looks like a
    // number.
    EXPECT_EQ(convertValue(Value(2.5f), ValueKind::Int), std::nullopt);
    EXPECT_EQ(convertValue(Value(std::string("2")), ValueKind::Int), std::nullopt);
}

}  // namespace
}  // namespace eyrie::testing
