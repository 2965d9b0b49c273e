// Slider values held inside their range, labels keeping their text, and the rules content writes run
// through (properties applied in file order, clamped fills, anchor names).
#include <cmath>

#include "tests/engine/ui/ui_fixture.h"

namespace eyrie::testing {
namespace {

// Writes a registered field by name the way the content loader does.
template <class T>
void write(T& component, const char* field, Value value) {
    // A failed ASSERT returns from this helper only, and the calling test runs on, so the message
    // streamed below names the field that went wrong.
    const ComponentType* type = TypeRegistry::global().find(typeid(T));
    ASSERT_NE(type, nullptr);
    const FieldInfo* info = type->field(field);
    ASSERT_NE(info, nullptr) << field;
    ASSERT_TRUE(writeField(component, *info, value)) << field;
}

// Has no null checks, because ASSERT macros need a function returning void: T must be registered
// and the field must exist.
template <class T>
Value read(const T& component, const char* field) {
    const ComponentType* type = TypeRegistry::global().find(typeid(T));
    return readField(component, *type->field(field));
}

TEST_F(UiTest, SliderClampsAndRoundsEveryWriteAndReadsBackWhatItHolds) {
    struct Case {
        float min, max;
        bool whole;
        float written, readBack;
    };
    const Case cases[] = {
        {0, 100, true, 112, 100},  // the loading bar fed past its end
        {0, 100, true, -5, 0},
        {0, 100, true, 42.6f, 43},
        {0, 100, false, 42.6f, 42.6f},
        {0, 1, false, 0.25f, 0.25f},
        {-1, 1, false, -3, -1},
        {0.2f, 0.4f, true, 0.3f, 0.2f},  // no whole number in range: rounded to 0, then clamped again
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.min << ".." << k.max << " <- " << k.written);
        // Each row gets a fresh slider, with range and rounding set before the value, so nothing
        // carries over from the row before.
        Slider& s = engine.createEntity("Slider").add<Slider>();
        s.setMinValue(k.min);
        s.setMaxValue(k.max);
        s.setWholeNumbers(k.whole);
        s.setValue(k.written);
        EXPECT_FLOAT_EQ(s.value(), k.readBack);
    }
}

TEST_F(UiTest, SliderRangeChangesReclampAndRaiseOnlyOnRealChanges) {
    Entity& e = engine.createEntity("Loading");
    Image& fill = e.add<Image>();
    Slider& s = e.add<Slider>();
    // Linked before any write, so the fill can be checked as the value and range change.
    s.fillImage = &fill;
    int changes = 0;
    s.onValueChanged.addListener([&] { ++changes; });
    // As content applies them, in file order: the range first, then the value.
    write(s, "minValue", 0.f);
    write(s, "maxValue", 100.f);
    write(s, "wholeNumbers", true);
    write(s, "value", 112.f);
    // The write of 112 is held at 100, which fills the image completely. The four writes together
    // raise a single event.
    EXPECT_EQ(read(s, "value"), Value(100.f));
    EXPECT_FLOAT_EQ(fill.fillAmount(), 1.f);
    EXPECT_EQ(changes, 1);

    s.setValue(100);
    EXPECT_EQ(changes, 1);  // no change, no event
    s.setMaxValue(50);
    EXPECT_FLOAT_EQ(s.value(), 50);
    EXPECT_EQ(changes, 2);
    // Two events: the value drops from 50 to 10, then the new minimum lifts it to 20, taking the
    // count from 2 to 4.
    s.setValue(10);
    s.setMinValue(20);  // the lower bound passes the value
    EXPECT_FLOAT_EQ(s.value(), 20);
    EXPECT_EQ(changes, 4);
    // NaN compares false with both bounds, so a plain clamp could let it through; the slider must
    // keep 20. That is the minimum of 20..50, hence the empty fill.
    s.setValue(std::nanf(""));
    EXPECT_FLOAT_EQ(s.value(), 20);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0);
    // The value stays at 20, but its share of the range becomes 20 / 50 = 0.4, so a range change
    // alone must refresh the fill.
    s.setMinValue(0);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.4f);
}

TEST_F(UiTest, LabelShowsExactlyTheTextItWasGiven) {
    Entity& root = canvas();
    Label& label = element("Score", root).add<Label>();
    // Covers whitespace, empty text, a two-byte UTF-8 character and format-like marks, none of
    // which may be trimmed, dropped or expanded.
    const std::string texts[] = {"10", "  padded\tand\nsplit  ", "", "\xC3\xA9tape 3/5 %d {0}"};
    for (const std::string& text : texts) {
        label.text = text;
        const auto& items = ui.drawList();
        // Empty text must still yield one item. ASSERT stops the test here, before items[0] is
        // read from an empty list.
        ASSERT_EQ(items.size(), 1u);
        ASSERT_NE(items[0].label(), nullptr);
        EXPECT_EQ(items[0].label()->text, text);
    }
    write(label, "text", std::string("x\ny"));
    EXPECT_EQ(label.text, "x\ny");
}

TEST_F(UiTest, ContentWritesAreCheckedWhereARuleApplies) {
    Entity& e = engine.createEntity("Thing");
    Image& image = e.add<Image>();
    write(image, "fillAmount", 1.5f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1);
    write(image, "fillAmount", -0.5f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 0);

    Label& label = e.add<Label>();
    write(label, "alignment", std::string("UpperRight"));
    EXPECT_EQ(label.alignment(), TextAnchor::UpperRight);
    // The write itself still counts as successful, since the helper asserts that; the unknown name
    // is logged and the earlier alignment stays.
    write(label, "alignment", std::string("Middle"));
    EXPECT_EQ(label.alignment(), TextAnchor::UpperRight);
    EXPECT_TRUE(engine.log().contains("unknown alignment \"Middle\""));
    WorldText& warning = e.add<WorldText>();
    EXPECT_EQ(read(warning, "anchor"), Value(std::string("MiddleCenter")));
}

TEST_F(UiTest, InstallListsTheBuiltInSpritesAndRegistersEveryType) {
    // An exact count, so adding or removing a built-in sprite means changing this number too.
    EXPECT_EQ(builtinSpriteNames().size(), 17u);
    for (std::string_view name : builtinSpriteNames())
        EXPECT_TRUE(engine.assets().has(AssetKind::Texture, name)) << name;
    for (const char* type :
         {"Canvas", "UiRect", "UiGroup", "Label", "Image", "TextureImage", "WorldText", "Button", "Slider"})
        EXPECT_NE(TypeRegistry::global().find(type), nullptr) << type;
    // Installing again on the same engine must hand back the fixture's object, not a second one.
    EXPECT_EQ(&installUi(engine), &ui);
}

}  // namespace
}  // namespace eyrie::testing
