#include "platform/render/HitArea.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/engine/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

bool HitArea::OverlapPoint(Vector2 world) const {
  Vector3 s = transform->lossyScale();
  if (s.x == 0.f || s.y == 0.f) return false;  // a collapsed object covers nothing
  if (shape == Shape::Circle) {
    Vector3 c = transform->TransformPoint(Vector3(offset.x, offset.y, 0.f));
    float r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
    float dx = world.x - c.x, dy = world.y - c.y;
    return dx * dx + dy * dy <= r * r;
  }
  // In local units the box is axis-aligned whatever the rotation and scale.
  Vector3 p = transform->InverseTransformPoint(Vector3(world.x, world.y, transform->position().z));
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

// Same order as drawing: an object's sprite renderer gives its layer and order.
void Collect(GameObject* obj, Vector2 world, std::vector<Hit>& out, size_t& seq) {
  if (!obj->activeInHierarchy() || obj->destroyPending()) return;
  ++seq;
  for (auto& c : obj->components()) {
    // HitArea is final: its exact type answers without a dynamic cast (every object is visited).
    if (c->type_ != &typeid(HitArea)) continue;
    auto* area = static_cast<HitArea*>(c.get());
    if (!area->enabled() || area->destroyPending_ || !area->OverlapPoint(world)) continue;
    int layer = Renderer::SortingLayerIndex("Default"), order = 0;
    if (!area->sortingLayer.empty()) {
      layer = Renderer::SortingLayerIndex(area->sortingLayer);
      order = area->sortingOrder;
    } else if (auto* sr = obj->GetComponent<SpriteRenderer>()) {
      layer = Renderer::SortingLayerIndex(sr->sortingLayer);
      order = sr->sortingOrder;
    }
    out.push_back({area, layer, order, obj->transform.position().z, seq});
  }
  for (size_t i = 0; i < obj->children_.size(); ++i) Collect(obj->children_[i].get(), world, out, seq);
}
}  // namespace

std::vector<HitArea*> OverlapPointAll(Vector2 world) {
  std::vector<Hit> hits;
  size_t seq = 0;
  for (GameObject* root : GameObject::Roots()) Collect(root, world, hits, seq);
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
