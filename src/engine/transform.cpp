#include "engine/transform.h"

#include "engine/object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace ambrel {

namespace {

constexpr float kTiny = 1e-12f;

// Euler angles (degrees) turned about z first, then x, then y.
glm::quat FromEuler(const glm::vec3& degrees) {
  glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 ToEuler(const glm::quat& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; the rotation is Ry * Rx * Rz.
  float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0;
  float z = 0;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return glm::degrees(glm::vec3(x, y, z));
}

}  // namespace

glm::quat Transform::LocalRotation() const { return FromEuler(localEuler); }

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition = p;
  MarkDirty();
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  localEuler = degrees;
  MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
  localScale = s;
  MarkDirty();
}

void Transform::SetLocalPose(const glm::vec3& position, const glm::vec3& eulerDegrees, const glm::vec3& scale) {
  localPosition = position;
  localEuler = eulerDegrees;
  localScale = scale;
  MarkDirty();
}

void Transform::MarkDirty() {
  // A dirty transform has only dirty ones below it, so the walk can stop there.
  if (dirty) return;
  dirty = true;
  for (auto& child : owner.children) child->xform.MarkDirty();
}

const glm::mat4& Transform::WorldMatrix() const {
  if (dirty) {
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition) * glm::mat4_cast(LocalRotation()) *
                      glm::scale(glm::mat4(1), localScale);
    world = owner.parent ? owner.parent->xform.WorldMatrix() * local : local;
    dirty = false;
  }
  return world;
}

glm::vec3 Transform::WorldPosition() const { return glm::vec3(WorldMatrix()[3]); }

void Transform::SetWorldPosition(const glm::vec3& p) {
  SetLocalPosition(owner.parent ? owner.parent->xform.WorldToLocal(p) : p);
}

glm::quat Transform::WorldRotation() const {
  glm::quat r = LocalRotation();
  for (Object* p = owner.parent; p; p = p->parent) r = p->xform.LocalRotation() * r;
  return r;
}

void Transform::SetWorldRotation(const glm::quat& r) {
  glm::quat parentRotation = owner.parent ? owner.parent->xform.WorldRotation() : glm::quat(1, 0, 0, 0);
  glm::quat local = glm::inverse(parentRotation) * r;
  // Keep the authored angles when the turn is the same, so that 350 degrees stays 350.
  if (std::abs(glm::dot(local, LocalRotation())) > 0.9999999f) return;
  SetLocalEulerAngles(ToEuler(local));
}

glm::vec3 Transform::LossyScale() const {
  glm::vec3 s = localScale;
  for (Object* p = owner.parent; p; p = p->parent) s *= p->xform.localScale;
  return s;
}

glm::vec3 Transform::WorldToLocal(const glm::vec3& worldPoint) const {
  const glm::mat4& m = WorldMatrix();
  glm::mat3 a(m);
  glm::vec3 d = worldPoint - glm::vec3(m[3]);
  if (std::abs(glm::determinant(a)) > kTiny) return glm::inverse(a) * d;
  // A collapsed axis (scale 0) cannot be inverted: project on each axis and map what is lost to 0.
  glm::vec3 local(0);
  for (int i = 0; i < 3; ++i) {
    float len2 = glm::dot(a[i], a[i]);
    if (len2 > kTiny) local[i] = glm::dot(a[i], d) / len2;
  }
  return local;
}

glm::vec3 Transform::EulerFrom(const glm::quat& rotation) { return ToEuler(rotation); }

}  // namespace ambrel
