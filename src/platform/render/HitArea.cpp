#include "platform/render/HitArea.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/engine/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

namespace {
// Every hit area alive, in no particular order: point tests look at these instead of walking
// every object of the scene.
std::vector<HitArea*>& Listed() {
  // Never destroyed: objects still in the scene at exit take their areas off it afterwards.
  static auto* list = new std::vector<HitArea*>();
  return *list;
}
}  // namespace

HitArea::HitArea() : listed_(Listed().size()) { Listed().push_back(this); }

HitArea::~HitArea() {
  auto& list = Listed();
  list[listed_] = list.back();
  list[listed_]->listed_ = listed_;
  list.pop_back();
}

namespace {
// One step down the parents: from the scale and point in the parent's units (the world's at a
// root) to `c`'s own, x and y only, as Transform::lossyScale() and InverseTransformPoint() do.
void StepDown(const Transform& c, bool root, Vector2& s, Vector2& v) {
  auto div = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
  s = root ? Vector2{c.localScale.x, c.localScale.y} : Vector2{s.x * c.localScale.x, s.y * c.localScale.y};
  Vector2 d{v.x - c.localPosition.x, v.y - c.localPosition.y};
  if (const float degrees = -c.localRotationZ; degrees != 0.f) {
    const float r = degrees * Mathf::PI / 180.f;
    const float cs = std::cos(r), sn = std::sin(r);
    d = {d.x * cs - d.y * sn, d.x * sn + d.y * cs};
  }
  v = {div(d.x, c.localScale.x), div(d.y, c.localScale.y)};
}

// The x and y of Transform::lossyScale() and of Transform::InverseTransformPoint(world) in one
// walk up the parents, with the same operations in the same order. False for a chain deeper
// than it keeps.
bool ScaleAndLocal(const Transform& t, Vector2 world, Vector2& scale, Vector2& local) {
  constexpr int kMax = 24;
  const Transform* chain[kMax];
  int n = 0;
  for (const Transform* p = &t; p; p = p->parent()) {
    if (n == kMax) return false;
    chain[n++] = p;
  }
  Vector2 s, v = world;
  for (int i = n - 1; i >= 0; --i) StepDown(*chain[i], i == n - 1, s, v);
  scale = s;
  local = v;
  return true;
}

// One point test's walk down to many areas: siblings share their parents' part of it (whether
// the scene walk reaches them, their scale and the point in their units), so it is worked out
// once for the last few parents met. The steps are ScaleAndLocal's, in the same order.
class SharedWalk {
 public:
  explicit SharedWalk(Vector2 world) : world_(world) {}
  // Whether a walk of the scene reaches `obj` (it and every parent active, none being
  // destroyed); then its scale and the point in its units.
  bool Reach(const GameObject* obj, Vector2& s, Vector2& v) {
    const GameObject* p = obj->parent_;
    if (p) {
      if (!Parent(p, s, v)) return false;
    } else {
      v = world_;
    }
    if (!obj->activeInHierarchy() || obj->destroyPending()) return false;
    StepDown(obj->transform, !p, s, v);
    return true;
  }

 private:
  struct Kept {
    const GameObject* obj;
    bool reached;
    Vector2 s, v;
  };
  bool Parent(const GameObject* p, Vector2& s, Vector2& v) {
    for (int i = 0; i < used_; ++i)
      if (kept_[i].obj == p) {
        s = kept_[i].s;
        v = kept_[i].v;
        return kept_[i].reached;
      }
    const bool reached = Reach(p, s, v);
    kept_[next_] = {p, reached, s, v};
    next_ = (next_ + 1) % kKept;
    used_ = std::max(used_, next_ == 0 ? kKept : next_);
    return reached;
  }
  static constexpr int kKept = 8;
  Kept kept_[kKept];
  int used_ = 0, next_ = 0;
  Vector2 world_;
};
}  // namespace

bool HitArea::OverlapPoint(Vector2 world) const {
  if (shape == Shape::Box) {
    // In local units the box is axis-aligned whatever the rotation and scale.
    Vector2 s, p;
    if (ScaleAndLocal(*transform, world, s, p)) {
      if (s.x == 0.f || s.y == 0.f) return false;  // a collapsed object covers nothing
      return std::fabs(p.x - offset.x) <= size.x * 0.5f && std::fabs(p.y - offset.y) <= size.y * 0.5f;
    }
  }
  Vector3 s = transform->lossyScale();
  if (s.x == 0.f || s.y == 0.f) return false;  // a collapsed object covers nothing
  if (shape == Shape::Circle) {
    Vector3 c = transform->TransformPoint(Vector3(offset.x, offset.y, 0.f));
    float r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
    float dx = world.x - c.x, dy = world.y - c.y;
    return dx * dx + dy * dy <= r * r;
  }
  // In local units the box is axis-aligned whatever the rotation and scale. The local x and y
  // do not depend on the depth given, so none is worked out.
  Vector3 p = transform->InverseTransformPoint(Vector3(world.x, world.y, 0.f));
  return std::fabs(p.x - offset.x) <= size.x * 0.5f && std::fabs(p.y - offset.y) <= size.y * 0.5f;
}

namespace Physics2D {

namespace {
struct Hit {
  HitArea* area;
  int layer;
  int order;
  float z;
  size_t seq;
};

// Whether a walk of the scene from its roots reaches the object: it and every parent active and
// not being destroyed.
bool Reached(const GameObject* obj) {
  for (const GameObject* o = obj; o; o = o->parent_)
    if (!o->activeInHierarchy() || o->destroyPending()) return false;
  return true;
}

// The object's place in a depth-first walk of the scene: sibling indices from its root down.
std::vector<int> PlaceOf(const GameObject* obj) {
  std::vector<int> place;
  for (const GameObject* o = obj; o; o = o->parent_) place.push_back(o->transform.GetSiblingIndex());
  std::reverse(place.begin(), place.end());
  return place;
}

int ComponentIndex(const HitArea* area) {
  const auto& list = area->gameObject->components();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == area) return static_cast<int>(i);
  return -1;
}
}  // namespace

std::vector<HitArea*> OverlapPointAll(Vector2 world) {
  struct Found {
    HitArea* area;
    std::vector<int> place;
    int component;
  };
  std::vector<Found> found;
  SharedWalk walk(world);
  for (HitArea* area : Listed()) {
    if (!area->gameObject || !area->enabled() || area->destroyPending_) continue;
    if (area->shape != HitArea::Shape::Box) {
      if (Reached(area->gameObject) && area->OverlapPoint(world)) found.push_back({area, {}, 0});
      continue;
    }
    // HitArea::OverlapPoint's box test on the shared walk's scale and point.
    Vector2 s, p;
    if (!walk.Reach(area->gameObject, s, p) || s.x == 0.f || s.y == 0.f) continue;
    if (std::fabs(p.x - area->offset.x) <= area->size.x * 0.5f && std::fabs(p.y - area->offset.y) <= area->size.y * 0.5f)
      found.push_back({area, {}, 0});
  }
  // In the order a walk of the scene meets them (objects depth first, components in order), so
  // the sort below sees the same sequence and ties fall the same way.
  if (found.size() > 1) {
    for (Found& f : found) {
      f.place = PlaceOf(f.area->gameObject);
      f.component = ComponentIndex(f.area);
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
      if (a.place != b.place) return a.place < b.place;
      return a.component < b.component;
    });
  }
  // Same order as drawing: an object's sprite renderer gives its layer and order; the walk's
  // order breaks ties (areas of one object tie).
  std::vector<Hit> hits;
  hits.reserve(found.size());
  size_t seq = 0;
  const GameObject* last = nullptr;
  for (const Found& f : found) {
    HitArea* area = f.area;
    GameObject* obj = area->gameObject;
    if (obj != last) ++seq;
    last = obj;
    int layer = Renderer::SortingLayerIndex("Default"), order = 0;
    if (!area->sortingLayer.empty()) {
      layer = Renderer::SortingLayerIndex(area->sortingLayer);
      order = area->sortingOrder;
    } else if (auto* sr = obj->GetComponent<SpriteRenderer>()) {
      layer = Renderer::SortingLayerIndex(sr->sortingLayer);
      order = sr->sortingOrder;
    }
    hits.push_back({area, layer, order, obj->transform.position().z, seq});
  }
  // Nearest first: the reverse of draw order.
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.layer != b.layer) return a.layer > b.layer;
    if (a.order != b.order) return a.order > b.order;
    if (a.z != b.z) return a.z < b.z;
    return a.seq > b.seq;
  });
  std::vector<HitArea*> out;
  out.reserve(hits.size());
  for (auto& h : hits) out.push_back(h.area);
  return out;
}

HitArea* OverlapPoint(Vector2 world) {
  auto all = OverlapPointAll(world);
  return all.empty() ? nullptr : all.front();
}

}  // namespace Physics2D
