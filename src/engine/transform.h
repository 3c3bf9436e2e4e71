// Where an object is: a local position, local Euler angles in degrees and a local scale, relative to
// its parent. The world matrix is cached and rebuilt only when this or a parent has moved. A scale of
// 0 anywhere in the chain never makes a NaN: what cannot be inverted maps to 0.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace ambrel {

class Object;

class Transform {
 public:
  explicit Transform(Object& owner) : owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  const glm::vec3& LocalPosition() const { return localPosition; }
  // Degrees; turned about z first, then x, then y.
  const glm::vec3& LocalEulerAngles() const { return localEuler; }
  const glm::vec3& LocalScale() const { return localScale; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalEulerAngles(const glm::vec3& degrees);
  void SetLocalScale(const glm::vec3& s);
  void SetLocalPose(const glm::vec3& position, const glm::vec3& eulerDegrees, const glm::vec3& scale);

  glm::vec3 WorldPosition() const;
  void SetWorldPosition(const glm::vec3& p);
  glm::quat WorldRotation() const;
  void SetWorldRotation(const glm::quat& r);
  // The product of the local scales up the chain; ignores the skew that turned parents would add.
  glm::vec3 LossyScale() const;

  const glm::mat4& WorldMatrix() const;
  glm::vec3 WorldToLocal(const glm::vec3& worldPoint) const;
  glm::vec3 LocalToWorld(const glm::vec3& localPoint) const {
    return glm::vec3(WorldMatrix() * glm::vec4(localPoint, 1));
  }

  glm::quat LocalRotation() const;
  // Angles in this class's order for a rotation.
  static glm::vec3 EulerFrom(const glm::quat& rotation);

 private:
  friend class Object;
  friend struct ObjectAccess;
  void MarkDirty();

  Object& owner;
  glm::vec3 localPosition{0};
  glm::vec3 localEuler{0};
  glm::vec3 localScale{1};
  mutable glm::mat4 world{1};
  mutable bool dirty = true;
};

}  // namespace ambrel
