/*
 * Keeps position, rotation and scale relative to a parent and works out world values on demand.
 * World reads climb the parent chain by recursion, while the world-space setters convert the
 * wanted value into the parent's space and store only the local result. Whatever changes a local
 * value or the parent also raises `version_`, so a new setter must do the same or caches go stale.
 */
#include "engine/math.h"

#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

namespace eyrie {

namespace {

// 1 / v per component, with 0 for a zero component, so a flattened object does not turn values into NaN.
Vec3 safeReciprocal(const Vec3& v) {
    return {v.x != 0.f ? 1.f / v.x : 0.f, v.y != 0.f ? 1.f / v.y : 0.f, v.z != 0.f ? 1.f / v.z : 0.f};
}

}  // namespace

void Transform::setLocalRotation(const Quat& rotation) {
    localRotation_ = glm::normalize(rotation);
    ++version_;
}

Vec3 Transform::localEuler() const {
    return eulerFromQuat(localRotation_);
}

void Transform::setLocalEuler(const Vec3& degrees) {
    localRotation_ = quatFromEuler(degrees);
    ++version_;
}

Vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const Vec3& position) {
    // A parent flattened on an axis loses that coordinate: under a parent scaled (1, 0, 1) the
    // local y becomes 0 whatever is asked for, so position() can then differ from the argument.
    localPosition_ = parent_ ? parent_->inverseTransformPoint(position) : position;
    ++version_;
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const Quat& rotation) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
    ++version_;
}

Vec3 Transform::euler() const {
    return eulerFromQuat(rotation());
}

void Transform::setEuler(const Vec3& degrees) {
    setRotation(quatFromEuler(degrees));
}

Vec3 Transform::lossyScale() const {
    if (!parent_) {
        return localScale_;
    }
    // The world matrix seen in the object's own rotated frame; its diagonal is the scale along each axis.
    const glm::mat3 own = glm::transpose(glm::mat3_cast(rotation())) * glm::mat3(localToWorld());
    // Without skew the rotations cancel and leave the plain scale: a child scaled 3 under a parent
    // scaled 2 gives 6. With skew, the off-diagonal part is dropped.
    return {own[0][0], own[1][1], own[2][2]};
}

void Transform::translate(const Vec3& delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const Vec3& eulerDegrees, Space space) {
    const Quat turn = quatFromEuler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right applies the turn before the present rotation, in the object's
        // own frame; the World case multiplies on the left to apply it afterwards.
        setLocalRotation(localRotation_ * turn);
    } else {
        setRotation(turn * rotation());
    }
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat turn = angleAxis(degrees, axis);
    // The offset from the pivot turns along with the orientation: 90 degrees about up through the
    // origin takes (0, 0, 1) to (1, 0, 0).
    setPosition(point + turn * (position() - point));
    setRotation(turn * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
    const Vec3 direction = target - position();
    if (glm::dot(direction, direction) > 0.f) {
        setRotation(lookRotation(direction, up));
    }
}

Mat4 Transform::localMatrix() const {
    // Scale acts first, then rotation, then translation. transformPoint spells out the same order,
    // so the two must change together.
    return glm::scale(glm::translate(Mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_),
                      localScale_);
}

Mat4 Transform::localToWorld() const {
    return parent_ ? parent_->localToWorld() * localMatrix() : localMatrix();
}

Mat4 Transform::worldToLocal() const {
    // Composed from the parts rather than inverted, so a zero scale gives zeros instead of NaN.
    const Mat4 own = glm::scale(Mat4(1.f), safeReciprocal(localScale_)) *
                     glm::mat4_cast(glm::inverse(localRotation_)) *
                     glm::translate(Mat4(1.f), -localPosition_);
    return parent_ ? own * parent_->worldToLocal() : own;
}

Vec3 Transform::transformPoint(const Vec3& point) const {
    const Vec3 inParent = localPosition_ + localRotation_ * (localScale_ * point);
    return parent_ ? parent_->transformPoint(inParent) : inParent;
}

Vec3 Transform::inverseTransformPoint(const Vec3& point) const {
    const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(point) : point;
    return safeReciprocal(localScale_) * (glm::inverse(localRotation_) * (inParent - localPosition_));
}

void Transform::setParent(const Transform* parent, bool keepWorld) {
    // Checked before anything changes, so a throw leaves the transform as it was. A loop in the
    // chain would make the recursive world reads run without end.
    for (const Transform* ancestor = parent; ancestor; ancestor = ancestor->parent_) {
        if (ancestor == this) {
            throw std::invalid_argument("a transform cannot be parented to itself or a descendant");
        }
    }
    ++version_;
    if (!keepWorld) {
        parent_ = parent;
        return;
    }
    // These must be read while `parent_` is still the old parent.
    const Vec3 worldPosition = position();
    const Quat worldRotation = rotation();
    const Vec3 worldScale = lossyScale();
    parent_ = parent;
    setPosition(worldPosition);
    // Has to come before the scale is solved, which reads the new `localRotation_`.
    setRotation(worldRotation);
    if (!parent_) {
        localScale_ = worldScale;
        return;
    }
    // Solve parent * localRotation * localScale = worldRotation * worldScale for the scale, keeping the
    // part along the object's own axes (all of it unless the parent is skewed relative to the object).
    const glm::mat3 inLocalAxes = glm::transpose(glm::mat3_cast(localRotation_)) *
                                  glm::mat3(parent_->worldToLocal()) * glm::mat3_cast(worldRotation);
    // Under a parent scaled 2, a world scale of 1 becomes a local 0.5.
    localScale_ = Vec3(inLocalAxes[0][0], inLocalAxes[1][1], inLocalAxes[2][2]) * worldScale;
}

}  // namespace eyrie
