/*
 * Checks collider geometry at three levels: whether two shapes overlap, how a contact pushes one
 * out of the other, and what height and normal a heightfield reports. Overlap cases are recipes
 * that the fixture turns into entities, whose colliders then supply world shapes; the contact
 * cases build their shapes directly and need no engine. The sample grids are shared by both, and
 * they must stay defined above the case table, because the table copies them while it is being
 * initialised.
 */
#include <numbers>

#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/case_names.h"

namespace eyrie::testing {
namespace {

using test_names::PrintTo;

// How one collider of a case is made: its component and its entity's placement.
struct Placed {
    // Captures by value, since the case table keeps this function long after the helper that made
    // it has returned.
    std::function<void(Entity&)> add;
    Vec3 position{0, 0, 0};
    Vec3 euler{0, 0, 0};
    Vec3 scale{1, 1, 1};
};

// The offset is in the entity's local space, so the entity's scale applies to it as well as to the
// radius.
Placed sphereAt(const Vec3& p, float r = 0.5f, const Vec3& scale = {1, 1, 1},
                const Vec3& offset = {0, 0, 0}) {
    return {[=](Entity& e) {
                auto& c = e.add<SphereCollider>();
                c.radius = r, c.center = offset;
            },
            p,
            {0, 0, 0},
            scale};
}
// The size is in full edge lengths: the default 2 reaches 1 from the centre, so a sphere of radius
// 0.5 touches a face at 1.5.
Placed boxAt(const Vec3& p, const Vec3& size = {2, 2, 2}, const Vec3& euler = {0, 0, 0}) {
    return {[=](Entity& e) { e.add<BoxCollider>().size = size; }, p, euler};
}
// Direction 0, 1 or 2 lays the capsule along X, Y or Z. Radius and height stay at the component's
// defaults, and the cases count on those reaching 1 along the axis and 0.5 to the side.
Placed capsuleAt(const Vec3& p, int direction, const Vec3& euler = {0, 0, 0}) {
    return {[=](Entity& e) { e.add<CapsuleCollider>().direction = direction; }, p, euler};
}
Placed terrain(const Heightfield& field) {
    return {[=](Entity& e) { e.add<HeightfieldCollider>().setHeightfield(field); }};
}

// Flat at height 1 over [0, 4] x [0, 4]; rising along X (y = x / 2); a 4 m-wide grid with one 5 m peak.
const Heightfield kFlat = makeHeightfield(5, 5, 1.f, [](int, int) { return 1.f; });
const Heightfield kSlope =
    makeHeightfield(5, 5, 1.f, [](int c, int) { return 0.5f * static_cast<float>(c); });
// The peak stands at (2, 5, 2). A 2 m box above it has its corners over much lower ground, so
// testing corners alone would miss the peak.
const Heightfield kPeak =
    makeHeightfield(3, 3, 2.f, [](int c, int r) { return c == 1 && r == 1 ? 5.f : 0.f; });

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct OverlapCase {
    const char* name;
    Placed a, b;
    bool overlap;
};

// How far an edge of the 2 m box reaches once the box is turned by 45 degrees; a unit box reaches
// half of that.
const float kRoot2 = std::numbers::sqrt2_v<float>;

// Most cases come in pairs just either side of the contact distance. A scale of (1, 3, 1) makes
// radius 0.5 into 1.5, which meets another 0.5 at 2.0, so 1.9 overlaps even along X. An offset of
// 1 at scale 2 puts the centre at 2 with radius 1, so contact ends at 2 + 1 + 0.5 = 3.5. Near a
// box corner, (1.3, 1.3) is 0.42 away and touches, but (1.4, 1.4) is 0.57 away and does not.
// Ground counts as solid below its surface, but only within the grid.
const OverlapCase kOverlapCases[] = {
    {"SpheresTouching", sphereAt({0, 0, 0}), sphereAt({1, 0, 0}), true},
    {"SpheresApart", sphereAt({0, 0, 0}), sphereAt({1.01f, 0, 0}), false},
    {"SphereRadiusTakesTheLargestScale", sphereAt({0, 0, 0}, 0.5f, {1, 3, 1}), sphereAt({1.9f, 0, 0}), true},
    {"SphereCentreOffsetIsScaled", sphereAt({0, 0, 0}, 0.5f, {2, 2, 2}, {0, 1, 0}), sphereAt({0, 3.49f, 0}),
     true},
    {"SphereCentreOffsetIsScaledApart", sphereAt({0, 0, 0}, 0.5f, {2, 2, 2}, {0, 1, 0}),
     sphereAt({0, 3.51f, 0}), false},
    {"SphereBoxFace", boxAt({0, 0, 0}), sphereAt({1.49f, 0, 0}), true},
    {"SphereBoxFaceApart", boxAt({0, 0, 0}), sphereAt({1.51f, 0, 0}), false},
    {"SphereNearBoxCorner", boxAt({0, 0, 0}), sphereAt({1.3f, 1.3f, 0}), true},
    {"SphereBeyondBoxCornerInsideItsBounds", boxAt({0, 0, 0}), sphereAt({1.4f, 1.4f, 0}), false},
    {"SphereTurnedBoxCorner", boxAt({0, 0, 0}, {2, 2, 2}, {0, 45, 0}), sphereAt({1.85f, 0, 0}), true},
    {"SphereTurnedBoxCornerApart", boxAt({0, 0, 0}, {2, 2, 2}, {0, 45, 0}), sphereAt({1.95f, 0, 0}), false},
    {"BoxesFace", boxAt({0, 0, 0}), boxAt({1.99f, 0, 0}), true},
    {"BoxesApart", boxAt({0, 0, 0}), boxAt({2.01f, 0, 0}), false},
    {"TurnedBoxCornerIntoFace", boxAt({0, 0, 0}, {2, 2, 2}, {0, 45, 0}), boxAt({2.3f, 0, 0}), true},
    {"TurnedBoxCornerApart", boxAt({0, 0, 0}, {2, 2, 2}, {0, 45, 0}), boxAt({2.45f, 0, 0}), false},
    // Only the cross product of the two edges separates these.
    {"CrossedEdgesTouch", boxAt({0, 0, 0}, {2, 2, 2}, {45, 0, 0}),
     boxAt({0, 2 * kRoot2 - 0.01f, 0}, {2, 2, 2}, {0, 0, 45}), true},
    {"CrossedEdgesApart", boxAt({0, 0, 0}, {2, 2, 2}, {45, 0, 0}),
     boxAt({0, 2 * kRoot2 + 0.012f, 0}, {2, 2, 2}, {0, 0, 45}), false},
    {"CapsuleYCap", capsuleAt({0, 0, 0}, 1), sphereAt({0, 1.49f, 0}), true},
    {"CapsuleYCapApart", capsuleAt({0, 0, 0}, 1), sphereAt({0, 1.51f, 0}), false},
    {"CapsuleXEnd", capsuleAt({0, 0, 0}, 0), sphereAt({1.49f, 0, 0}), true},
    {"CapsuleXSideIsThin", capsuleAt({0, 0, 0}, 0), sphereAt({0, 1.49f, 0}), false},
    {"CapsuleZEnd", capsuleAt({0, 0, 0}, 2), sphereAt({0, 0, 1.49f}), true},
    {"CapsuleTurnedByItsEntity", capsuleAt({0, 0, 0}, 1, {0, 0, 90}), sphereAt({1.49f, 0, 0}), true},
    {"CapsulesSideBySide", capsuleAt({0, 0, 0}, 1), capsuleAt({0.99f, 0, 0}, 1), true},
    {"CapsulesSideBySideApart", capsuleAt({0, 0, 0}, 1), capsuleAt({1.01f, 0, 0}, 1), false},
    {"CapsulesCrossed", capsuleAt({0, 0, 0}, 0), capsuleAt({0, 0.99f, 0}, 2), true},
    {"CapsulesCrossedApart", capsuleAt({0, 0, 0}, 0), capsuleAt({0, 1.01f, 0}, 2), false},
    {"CapsuleOnBox", boxAt({0, 0, 0}), capsuleAt({0, 1.99f, 0}, 1), true},
    {"CapsuleAboveBox", boxAt({0, 0, 0}), capsuleAt({0, 2.01f, 0}, 1), false},
    {"CapsuleAcrossTurnedBoxEdge", boxAt({0, 0, 0}, {2, 2, 2}, {0, 0, 45}),
     capsuleAt({0, kRoot2 + 0.49f, 0}, 2), true},
    {"CapsuleAcrossTurnedBoxEdgeApart", boxAt({0, 0, 0}, {2, 2, 2}, {0, 0, 45}),
     capsuleAt({0, kRoot2 + 0.51f, 0}, 2), false},
    {"SphereOnTerrain", terrain(kFlat), sphereAt({2, 1.49f, 2}), true},
    {"SphereAboveTerrain", terrain(kFlat), sphereAt({2, 1.51f, 2}), false},
    {"SphereDeepUnderTerrain", terrain(kFlat), sphereAt({2, -5, 2}), true},
    {"SphereUnderButBeyondTheGrid", terrain(kFlat), sphereAt({10, -5, 2}), false},
    {"SphereOnSlopeMeasuredAlongItsNormal", terrain(kSlope), sphereAt({2, 1.55f, 2}), true},
    {"SphereAboveSlope", terrain(kSlope), sphereAt({2, 1.57f, 2}), false},
    {"BoxOnTerrain", terrain(kFlat), boxAt({2, 1.49f, 2}, {1, 1, 1}), true},
    {"BoxAboveTerrain", terrain(kFlat), boxAt({2, 1.51f, 2}, {1, 1, 1}), false},
    {"TurnedBoxEdgeOnTerrain", terrain(kFlat), boxAt({2, 1 + kRoot2 / 2 - 0.01f, 2}, {1, 1, 1}, {0, 0, 45}),
     true},
    {"TurnedBoxEdgeAboveTerrain", terrain(kFlat),
     boxAt({2, 1 + kRoot2 / 2 + 0.02f, 2}, {1, 1, 1}, {0, 0, 45}), false},
    {"PeakPokesIntoABoxBetweenItsCorners", terrain(kPeak), boxAt({2, 5.99f, 2}), true},
    {"BoxAbovePeak", terrain(kPeak), boxAt({2, 6.01f, 2}), false},
    {"UprightCapsuleOnTerrain", terrain(kFlat), capsuleAt({2, 1.99f, 2}, 1), true},
    {"UprightCapsuleAboveTerrain", terrain(kFlat), capsuleAt({2, 2.01f, 2}, 1), false},
    {"LyingCapsuleOnTerrain", terrain(kFlat), capsuleAt({2, 1.49f, 2}, 0), true},
    {"LyingCapsuleAboveTerrain", terrain(kFlat), capsuleAt({2, 1.51f, 2}, 0), false},
    {"TerrainsNeverOverlap", terrain(kFlat), terrain(kSlope), false},
};

class ShapeOverlap : public PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {
  protected:
    // Reads the world shape last, once the placement and the collider's own settings are in place.
    // No physics step is run.
    Shape place(const Placed& p) {
        Entity& e = engine.createEntity("shape");
        e.transform().setPosition(p.position);
        e.transform().setEuler(p.euler);
        e.transform().setLocalScale(p.scale);
        p.add(e);
        return e.get<Collider>()->worldShape();
    }
};

// Swapping the arguments must not change the answer, so each pair of kinds listed in one order is
// covered in the other too.
TEST_P(ShapeOverlap, AgreesBothWays) {
    const Shape a = place(GetParam().a), b = place(GetParam().b);
    EXPECT_EQ(overlaps(a, b), GetParam().overlap);
    EXPECT_EQ(overlaps(b, a), GetParam().overlap);
}

INSTANTIATE_TEST_SUITE_P(Physics, ShapeOverlap, ::testing::ValuesIn(kOverlapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first argument is the shape that moves: the normal is the direction it must go and the depth
// is how far. BoxUnderSphere therefore expects a push downwards.
TEST(ShapeContact, PushesTheMovingShapeOutAlongTheShortestWay) {
    // Shape::box takes half extents, unlike boxAt, so this box spans -1 to 1 on each axis.
    const Shape unitBox = Shape::box({0, 0, 0}, {1, 1, 1}, Quat{});
    const Shape flat = Shape::heightfield({0, 0, 0}, kFlat, 1.f);
    struct Case {
        const char* name;
        Shape moving, other;
        Vec3 normal;
        float depth;
    };
    // With a sphere's centre inside the box, the way out is through the nearest face: from (0.1,
    // 0.8, 0) the top is 0.2 away and the side 0.9, so the depth is 0.2 + 0.5 = 0.7. The box over
    // terrain has its underside at 1.2 - 0.5 = 0.7, which is 0.3 below the ground.
    const Case cases[] = {
        {"SphereOnBox", Shape::sphere({0, 0.9f, 0}, 0.5f), unitBox, {0, 1, 0}, 0.6f},
        {"SphereCentreInsideBox", Shape::sphere({0.1f, 0.8f, 0}, 0.5f), unitBox, {0, 1, 0}, 0.7f},
        {"SphereOnSphere",
         Shape::sphere({0, 0, 0.8f}, 0.5f),
         Shape::sphere({0, 0, 0}, 0.5f),
         {0, 0, 1},
         0.2f},
        {"BoxOnBox", Shape::box({0.2f, 1.4f, 0}, {0.5f, 0.5f, 0.5f}, Quat{}), unitBox, {0, 1, 0}, 0.1f},
        {"BoxUnderSphere", unitBox, Shape::sphere({0, 1.4f, 0}, 0.5f), {0, -1, 0}, 0.1f},
        {"CapsuleEndInBox", Shape::capsule({0, 1, 0}, {0, 2, 0}, 0.5f), unitBox, {0, 1, 0}, 0.5f},
        {"SphereOnTerrain", Shape::sphere({2, 1.3f, 2}, 0.5f), flat, {0, 1, 0}, 0.2f},
        {"SphereCentreUnderTerrain", Shape::sphere({2, 0.8f, 2}, 0.5f), flat, {0, 1, 0}, 0.7f},
        {"BoxCornerUnderTerrain",
         Shape::box({2, 1.2f, 2}, {0.5f, 0.5f, 0.5f}, Quat{}),
         flat,
         {0, 1, 0},
         0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = contact(c.moving, c.other);
        // Must stop the test on a miss, because the lines below dereference the result.
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0.f, 1e-4f);
        EXPECT_NEAR(hit->depth, c.depth, 1e-4f);
    }
    EXPECT_FALSE(contact(Shape::sphere({0, 1.6f, 0}, 0.5f), unitBox).has_value());
    EXPECT_FALSE(contact(flat, Shape::sphere({2, 1, 2}, 0.5f)).has_value());  // terrain never moves
}

// Heights are stored row by row. At (1.5, 0.5) the cell fractions are 0.75 and 0.25, giving 0 +
// 0.75 * 2 + 0.25 * (2 - 2) = 1.5, where bilinear blending would give 1.75.
TEST(HeightfieldData, HeightsFollowTheCellTrianglesAndClampToTheEdge) {
    // One cell whose corners differ, so the diagonal split is visible.
    const Heightfield f{2, 2, 2.f, {0.f, 2.f, 4.f, 2.f}};  // h00 = 0, h10 = 2, h01 = 4, h11 = 2
    EXPECT_FLOAT_EQ(f.heightAt(0, 0), 0.f);
    EXPECT_FLOAT_EQ(f.heightAt(2, 2), 2.f);
    EXPECT_FLOAT_EQ(f.heightAt(1.5f, 0.5f), 1.5f);  // on the (0,0)-(1,0)-(1,1) triangle
    EXPECT_FLOAT_EQ(f.heightAt(0.5f, 1.5f), 2.5f);  // on the (0,0)-(1,1)-(0,1) triangle
    EXPECT_FLOAT_EQ(f.heightAt(-5, 10), 4.f);       // clamped to sample (0, 1)
    // This triangle rises 2 over 2 m along X and is level along Z, hence (-1, 1, 0) before
    // normalizing.
    EXPECT_NEAR(glm::distance(f.normalAt(1.5f, 0.5f), glm::normalize(Vec3(-1, 1, 0))), 0.f, 1e-5f);
    // Three heights cannot fill a 2 x 2 grid. The next grid has the right count, but a single
    // column forms no cell.
    EXPECT_FALSE((Heightfield{2, 2, 1.f, {0.f, 0.f, 0.f}}.valid()));
    EXPECT_FALSE((Heightfield{1, 4, 1.f, {0.f, 0.f, 0.f, 0.f}}.valid()));
}

}  // namespace
}  // namespace eyrie::testing
