#pragma once
// Position, scale and rotation of a GameObject relative to its parent, and the child order.
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* const gameObject;
  /// Position relative to the parent. Default origin.
  Vector3 localPosition;
  /// Scale relative to the parent. Default (1, 1, 1).
  Vector3 localScale{1.f, 1.f, 1.f};
  /// Rotation about z in degrees, counter-clockwise. Default 0.
  float localRotationZ = 0.f;

  /// World position (through every parent).
  Vector3 position() const;
  /// Moves the object so its world position is `p`.
  void SetPosition(Vector3 p);
  /// World scale (product of local scales; rotation ignored).
  Vector3 lossyScale() const;
  /// World rotation about z in degrees.
  float rotationZ() const;
  /// World point of a local point.
  Vector3 TransformPoint(Vector3 local) const;
  /// Local point of a world point.
  Vector3 InverseTransformPoint(Vector3 world) const;

  /// Parent transform, or nullptr at the root.
  Transform* parent() const;
  /// Moves this object under `newParent` (nullptr: to the scene root), keeping its world
  /// position when `worldPositionStays`.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const;
  /// Child by index in order.
  Transform* GetChild(int index) const;
  /// Child by name, or by path "a/b/c"; nullptr when missing.
  Transform* Find(std::string_view path) const;
  /// Index among the parent's children.
  int GetSiblingIndex() const;
  /// Moves this object to `index` among its siblings.
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  /// Whether `ancestor` is this transform or above it.
  bool IsChildOf(const Transform* ancestor) const;
};
