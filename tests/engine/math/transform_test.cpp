// Transform: local and world values through a parent chain, re-parenting, and moving and turning in the
// object's own space or the world's.

#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "math_matchers.h"

namespace eyrie {
namespace {

using testing::sameRotation;
using testing::vecNear;

// A positive yaw turns forward (+Z) towards right (+X), so yaw(90) makes an unparented object face
// the world's +X.
Quat yaw(float degrees) {
    return quatFromEuler({0, degrees, 0});
}

bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A parent at (10, 0, 0), turned right by 90 degrees and scaled 2, with a child one unit in front of it.
class ParentAndChild : public ::testing::Test {
  protected:
    // The child's local (0, 0, 1) becomes 2 units long under the parent's scale, and the parent's
    // yaw lays them along world +X, so the child starts at (12, 0, 0). Passing false to setParent
    // keeps the local values, so the child's rotation comes from the parent alone and it faces +X
    // too.
    void SetUp() override {
        parent.setLocalPosition({10, 0, 0});
        parent.setLocalRotation(yaw(90));
        parent.setLocalScale(Vec3(2));
        child.setParent(&parent, false);
        child.setLocalPosition({0, 0, 1});
    }

    // Declared before the child so that it is destroyed after it, because the child points at it.
    Transform parent;
    Transform child;
};

// Yaws add up, 90 + 90 = 180, and scales multiply per axis, 2 * (1, 2, 3). The child's own
// rotation and scale do not move it.
TEST_F(ParentAndChild, ComposesWorldValuesFromTheParent) {
    child.setLocalRotation(yaw(90));
    child.setLocalScale({1, 2, 3});
    EXPECT_TRUE(vecNear(child.position(), {12, 0, 0}));
    EXPECT_TRUE(sameRotation(child.rotation(), yaw(180)));
    EXPECT_TRUE(vecNear(child.euler(), {0, 180, 0}, 1e-3f));
    EXPECT_TRUE(vecNear(child.localEuler(), {0, 90, 0}, 1e-3f));
    EXPECT_TRUE(vecNear(child.lossyScale(), {2, 4, 6}));
    EXPECT_TRUE(vecNear(child.forward(), -axis::forward));
    EXPECT_TRUE(vecNear(child.right(), -axis::right));
    EXPECT_TRUE(vecNear(child.up(), axis::up));
}

// transformPoint gives the world point that the matrix must reproduce, and both inverses must lead
// back to the start. The w of 1 makes the matrices apply their translation.
TEST_F(ParentAndChild, PointsAndMatricesAgree) {
    child.setLocalRotation(quatFromEuler({20, 30, 40}));
    child.setLocalScale({1, 2, 3});
    const Vec3 point{1, -2, 0.5f};
    const Vec3 world = child.transformPoint(point);
    EXPECT_TRUE(vecNear(Vec3(child.localToWorld() * Vec4(point, 1)), world));
    EXPECT_TRUE(vecNear(child.inverseTransformPoint(world), point));
    EXPECT_TRUE(vecNear(Vec3(child.worldToLocal() * Vec4(world, 1)), point));
    // Directions turn but do not scale or move.
    EXPECT_TRUE(vecNear(child.transformDirection(axis::forward), child.forward()));
    EXPECT_TRUE(vecNear(child.inverseTransformDirection(child.forward()), axis::forward));
}

TEST_F(ParentAndChild, WorldSettersComputeTheLocalValues) {
    // The target is (0, 4, -6) from the parent: height 4 halves to 2, and nothing lies along world
    // X, the parent's forward, so local z is 0.
    child.setPosition({10, 4, -6});
    EXPECT_TRUE(vecNear(child.localPosition(), {3, 2, 0}));  // 6 along the parent's +X is 3 at scale 2
    EXPECT_TRUE(vecNear(child.position(), {10, 4, -6}));
    // A world yaw of 45 less the parent's 90 leaves -45 locally.
    child.setEuler({0, 45, 0});
    EXPECT_TRUE(sameRotation(child.localRotation(), yaw(-45)));
    EXPECT_TRUE(vecNear(child.euler(), {0, 45, 0}, 1e-3f));
}

TEST_F(ParentAndChild, ReparentingKeepsWorldOrLocalValues) {
    Transform other;
    other.setLocalPosition({0, 5, 0});
    other.setLocalRotation(quatFromEuler({0, 0, 90}));
    other.setLocalScale(Vec3(0.5f));
    child.setLocalRotation(yaw(30));
    const Vec3 worldPosition = child.position();
    const Quat worldRotation = child.rotation();

    child.setParent(&other, true);
    EXPECT_EQ(child.parent(), &other);
    EXPECT_TRUE(vecNear(child.position(), worldPosition));
    EXPECT_TRUE(sameRotation(child.rotation(), worldRotation));
    EXPECT_TRUE(vecNear(child.lossyScale(), Vec3(2)));
    // Keeping world scale 2 under a parent of scale 0.5 takes a local scale of 2 / 0.5 = 4.
    EXPECT_TRUE(vecNear(child.localScale(), Vec3(4)));

    const Vec3 localPosition = child.localPosition();
    // With no parent left, the kept local position is also the world position. This also detaches
    // the child from `other`, which is destroyed before it.
    child.setParent(nullptr, false);
    EXPECT_EQ(child.parent(), nullptr);
    EXPECT_TRUE(vecNear(child.position(), localPosition));

    child.setParent(&parent, true);
    child.setParent(nullptr, true);
    EXPECT_TRUE(vecNear(child.localPosition(), localPosition));
}

TEST_F(ParentAndChild, KeepsWorldScaleUnderATurnedStretchedParent) {
    parent.setLocalScale({2, 1, 1});  // stretched along its own X, which points along the world's -Z
    Transform loose;
    loose.setParent(&parent, true);
    EXPECT_TRUE(vecNear(loose.lossyScale(), Vec3(1)));
    // The child's Z lies along the parent's stretched X, so the halving belongs on Z; dividing the
    // scales axis by axis would give (0.5, 1, 1).
    EXPECT_TRUE(vecNear(loose.localScale(), {1, 1, 0.5f}));
    EXPECT_TRUE(vecNear(loose.transformPoint({0, 0, 1}) - loose.position(), axis::forward));
}

TEST_F(ParentAndChild, RefusesCycles) {
    EXPECT_THROW(parent.setParent(&child, false), std::invalid_argument);
    EXPECT_THROW(parent.setParent(&parent, true), std::invalid_argument);
    // A refused call must leave the old link in place.
    EXPECT_EQ(parent.parent(), nullptr);
}

// A zero scale has no inverse, so only finite results are required, not particular values. Column
// 3 of the matrix is its translation.
TEST_F(ParentAndChild, FlattenedParentGivesNoNaN) {
    parent.setLocalScale({0, 1, 1});
    child.setPosition({1, 2, 3});
    EXPECT_TRUE(isFinite(child.localPosition()));
    EXPECT_TRUE(isFinite(child.inverseTransformPoint({4, 5, 6})));
    EXPECT_TRUE(isFinite(Vec3(child.worldToLocal()[3])));
}

// The step is one world unit in either space, although the parent's scale of 2 would double a
// local offset.
TEST_F(ParentAndChild, TranslatesAlongOwnOrWorldAxesUnscaled) {
    const Vec3 start = child.position();
    child.translate(axis::forward);  // the child faces the world's +X
    EXPECT_TRUE(vecNear(child.position(), start + axis::right));
    child.translate(axis::forward, Space::World);
    EXPECT_TRUE(vecNear(child.position(), start + axis::right + axis::forward));
}

TEST_F(ParentAndChild, RotatesAboutOwnOrWorldAxes) {
    // Facing +X, pitching about its own X turns forward down; about the world's X it only turns up.
    child.rotate({30, 0, 0});
    EXPECT_TRUE(vecNear(child.forward(), {std::sqrt(3.f) / 2, -0.5f, 0}));

    child.setRotation(yaw(90));
    child.rotate({30, 0, 0}, Space::World);
    EXPECT_TRUE(vecNear(child.forward(), axis::right));
    EXPECT_TRUE(vecNear(child.up(), {0, std::sqrt(3.f) / 2, 0.5f}));
    // A world-space turn multiplies on the left of the current rotation.
    EXPECT_TRUE(sameRotation(child.rotation(), quatFromEuler({30, 0, 0}) * yaw(90)));
}

TEST(Transform, RotatesAroundAPoint) {
    Transform t;
    t.setPosition({1, 0, 0});
    // Both the position and the facing turn by the angle: +X goes to -Z while forward goes to +X.
    t.rotateAround({0, 0, 0}, axis::up, 90);
    EXPECT_TRUE(vecNear(t.position(), {0, 0, -1}));
    EXPECT_TRUE(vecNear(t.forward(), axis::right));
}

TEST(Transform, LooksAtATarget) {
    Transform t;
    t.setPosition({0, 0, 5});
    t.lookAt({0, 0, 0});
    EXPECT_TRUE(vecNear(t.forward(), -axis::forward));
    EXPECT_TRUE(vecNear(t.up(), axis::up));
    t.lookAt(t.position());  // no direction: keeps the rotation
    EXPECT_TRUE(vecNear(t.forward(), -axis::forward));
}

}  // namespace
}  // namespace eyrie
