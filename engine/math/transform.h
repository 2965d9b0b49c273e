// `Transform`: a position, rotation and scale relative to an optional parent transform. Local values are
// stored; world values are composed from the parent chain on every call (hierarchies are shallow). The
// object model owns the hierarchy and links children with setParent; a transform never owns its parent.
// version() changes with every local change, so a cache of world values can tell when to recompute.
#pragma once

#include <cstdint>

#include "engine/math/types.h"

namespace eyrie {

class Transform {
  public:
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& position) { localPosition_ = position, ++version_; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& rotation);
    Vec3 localEuler() const;
    void setLocalEuler(const Vec3& degrees);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(const Vec3& scale) { localScale_ = scale, ++version_; }

    // World space.
    Vec3 position() const;
    void setPosition(const Vec3& position);
    Quat rotation() const;
    void setRotation(const Quat& rotation);
    Vec3 euler() const;
    void setEuler(const Vec3& degrees);
    // The world scale as seen along the object's own axes; exact unless a parent with non-uniform scale is
    // rotated against its child, where the world shape is skewed and no scale describes it.
    Vec3 lossyScale() const;

    // The object's own axes in world space (unit length).
    Vec3 forward() const { return rotation() * axis::forward; }
    Vec3 up() const { return rotation() * axis::up; }
    Vec3 right() const { return rotation() * axis::right; }

    // Moves by `delta`, measured along the object's own axes (Self, unscaled) or the world's axes.
    void translate(const Vec3& delta, Space space = Space::Self);
    // Rotates by Euler angles about the object's own axes (Self) or the world's axes.
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    // Rotates position and orientation by `degrees` about a world-space axis through `point`.
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    // Turns forward towards `target` (world space); does nothing when the target is at the position.
    void lookAt(const Vec3& target, const Vec3& up = axis::up);

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    // Points include position, rotation and scale; directions only rotation.
    Vec3 transformPoint(const Vec3& point) const;
    Vec3 inverseTransformPoint(const Vec3& point) const;
    Vec3 transformDirection(const Vec3& direction) const { return rotation() * direction; }
    Vec3 inverseTransformDirection(const Vec3& direction) const {
        return glm::inverse(rotation()) * direction;
    }

    const Transform* parent() const { return parent_; }
    // Low-level re-parenting for the object model, which owns the child lists. keepWorld keeps the world
    // position, rotation and scale by recomputing the local values; otherwise the local values stay.
    // Throws std::invalid_argument if `parent` is this transform or one of its descendants.
    void setParent(const Transform* parent, bool keepWorld);

    // Changes whenever a local value or the parent changes (it wraps, so compare for equality only).
    // The world values are unchanged while this and every parent's version are.
    std::uint32_t version() const { return version_; }

  private:
    Mat4 localMatrix() const;

    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    const Transform* parent_ = nullptr;
    std::uint32_t version_ = 0;
};

}  // namespace eyrie
