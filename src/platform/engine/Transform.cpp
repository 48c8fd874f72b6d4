/*
 * Places objects in a tree by walking parent links, and edits that tree. Only local values are
 * stored, so world values are worked out afresh on each call by recursing up to the root. The
 * parent link and the child lists live in GameObject, and the lists own the objects, so
 * reparenting and reordering move the owning pointer from place to place.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace {
Vector3 Rotate(Vector3 v, float degrees) {
  if (degrees == 0.f) return v;
  float r = degrees * Mathf::PI / 180.f;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

Transform* Transform::parent() const {
  return gameObject->parent_ ? &gameObject->parent_->transform : nullptr;
}

// Scale, then rotation, then offset, then the same in the parent. With scale 2, rotation 90 and
// position (5, 0, 0), the point (1, 0, 0) becomes (2, 0, 0), (0, 2, 0) and finally (5, 2, 0).
Vector3 Transform::TransformPoint(Vector3 p) const {
  Vector3 scaled{p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
  Vector3 local = Rotate(scaled, localRotationZ) + localPosition;
  Transform* par = parent();
  return par ? par->TransformPoint(local) : local;
}

// Undoes TransformPoint in reverse order: the parents first, then offset, rotation and scale. An
// axis scaled to 0 cannot be undone and gives 0.
Vector3 Transform::InverseTransformPoint(Vector3 w) const {
  Transform* par = parent();
  Vector3 local = par ? par->InverseTransformPoint(w) : w;
  Vector3 d = Rotate(local - localPosition, -localRotationZ);
  auto div = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
  return {div(d.x, localScale.x), div(d.y, localScale.y), div(d.z, localScale.z)};
}

Vector3 Transform::position() const {
  Transform* par = parent();
  return par ? par->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 p) {
  Transform* par = parent();
  localPosition = par ? par->InverseTransformPoint(p) : p;
}

Vector3 Transform::lossyScale() const {
  Transform* par = parent();
  if (!par) return localScale;
  Vector3 s = par->lossyScale();
  return {s.x * localScale.x, s.y * localScale.y, s.z * localScale.z};
}

float Transform::rotationZ() const {
  Transform* par = parent();
  return par ? par->rotationZ() + localRotationZ : localRotationZ;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* self = gameObject;
  if (newParent == parent()) return;
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  // World values are read while the old parent is still linked, since they are computed through
  // it.
  Vector3 worldPos = position();
  Vector3 worldScale = lossyScale();
  float worldRot = rotationZ();

  auto& from = World::OwnerList(self);
  auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == self; });
  if (self->parent_) self->parent_->TouchSubtree();
  // The owning pointer is taken out before the erase; erasing it while it still held the object
  // would destroy it.
  std::unique_ptr<GameObject> owned = std::move(*it);
  from.erase(it);
  self->parent_ = newParent ? newParent->gameObject : nullptr;
  (newParent ? newParent->gameObject->children_ : World::roots).push_back(std::move(owned));
  if (newParent) newParent->gameObject->TouchSubtree();

  if (worldPositionStays) {
    localPosition = newParent ? newParent->InverseTransformPoint(worldPos) : worldPos;
    // Each local value is what the new parent leaves over: world scale 6 under a parent of scale 2
    // gives 3, and world rotation 90 under 30 gives 60.
    Vector3 ps = newParent ? newParent->lossyScale() : Vector3{1, 1, 1};
    auto div = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
    localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    localRotationZ = worldRot - (newParent ? newParent->rotationZ() : 0.f);
  }
  // Activity depends on the parents, so it is worked out again; a root counts as having an active
  // parent.
  self->RefreshActive(newParent ? newParent->gameObject->activeInHierarchy() : true);
}

int Transform::childCount() const { return static_cast<int>(gameObject->children_.size()); }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return &gameObject->children_[index]->transform;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    // Takes one name per pass: "a/b" looks up "a", then goes on from that child with "b". The
    // first child of a matching name wins, and an empty path gives this transform.
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    const Transform* next = nullptr;
    for (auto& ch : cur->gameObject->children_)
      if (ch->name == head) { next = &ch->transform; break; }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  auto& list = World::OwnerList(gameObject);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == gameObject) return static_cast<int>(i);
  return -1;
}

void Transform::SetSiblingIndex(int index) {
  auto& list = World::OwnerList(gameObject);
  int cur = GetSiblingIndex();
  if (cur < 0) return;
  // The index counts places after the object has been taken out: moving A to 2 in A, B, C gives B,
  // C, A. Out-of-range values go to the nearest end.
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  std::unique_ptr<GameObject> owned = std::move(list[cur]);
  list.erase(list.begin() + cur);
  list.insert(list.begin() + index, std::move(owned));
  if (gameObject->parent_) gameObject->parent_->TouchSubtree();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(World::OwnerList(gameObject).size()) - 1); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == ancestor) return true;
  return false;
}
