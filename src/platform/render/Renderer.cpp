/*
 * Builds each frame's sorted list of sprite and text commands and hands it to the backend.
 * CollectFrame walks the scene through the main camera, then runs the collectors, whose Submit
 * calls join the same queue; it sorts small keys and moves the commands into the final list in
 * that order. Present passes on that list, which stays readable until the next collection.
 * InstallHooks ties both steps to the engine's draw hook and adds pointer dispatch to its input
 * hook. The state is global to the file and has no locking.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/PointerSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"

namespace Renderer {

namespace {
// Sort keys stay small so ordering a frame moves 16 bytes an item, not whole commands.
struct Key {
  int layer;
  int order;
  float z;
  uint32_t seq;  // index into g_pending: hierarchy, then submission order
};

std::vector<DrawCommand> g_list;
std::vector<DrawCommand> g_pending;
std::vector<Key> g_keys;

// The key is pushed first, while the size of g_pending is still the index the command is about to
// get.
void Queue(DrawCommand&& cmd, int layer, int order, float z) {
  g_keys.push_back({layer, order, z, static_cast<uint32_t>(g_pending.size())});
  g_pending.push_back(std::move(cmd));
}
// Not owned: whoever sets it keeps it alive until it is replaced or set to null.
RenderBackend* g_backend = nullptr;
std::map<std::string, std::function<void()>> g_collectors;

// A 2D affine map plus the z chain, built down the hierarchy once per frame, the same
// composition Transform::TransformPoint applies.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty
  float sz = 1, tz = 0;
  Vector3 Apply(Vector3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, sz * p.z + tz}; }
  // Returns the map that applies `t` first and this one after, so a child's points go through its
  // own scale, turn and position and then its parent's. The z chain has only scale and offset, as
  // the turn is about z.
  Affine Then(const Transform& t) const {
    float r = t.localRotationZ * Mathf::PI / 180.f;
    float cs = std::cos(r), sn = std::sin(r);
    // Local part: rotate(scale(p)) + pos.
    float la = cs * t.localScale.x, lb = sn * t.localScale.x;
    float lc = -sn * t.localScale.y, ld = cs * t.localScale.y;
    Affine m;
    m.a = a * la + c * lb;
    m.b = b * la + d * lb;
    m.c = a * lc + c * ld;
    m.d = b * lc + d * ld;
    m.tx = a * t.localPosition.x + c * t.localPosition.y + tx;
    m.ty = b * t.localPosition.x + d * t.localPosition.y + ty;
    m.sz = sz * t.localScale.z;
    m.tz = sz * t.localPosition.z + tz;
    return m;
  }
};

void AddSprite(const SpriteRenderer& sr, const GameObject& obj, const Affine& m, const Camera& cam) {
  // The box's centre measured from the pivot: size 2 x 1 with pivot (0, 0.5) gives (1, 0), one
  // unit to the right of the object.
  Vector3 lc{(0.5f - sr.pivot.x) * sr.size.x, (0.5f - sr.pivot.y) * sr.size.y, 0.f};
  Vector3 wc = m.Apply(lc);
  // Half-axes of the box in world units.
  float ex = m.a * sr.size.x * 0.5f, ey = m.b * sr.size.x * 0.5f;
  float fx = m.c * sr.size.y * 0.5f, fy = m.d * sr.size.y * 0.5f;
  float ppu = cam.pixelsPerUnit();
  // Lengths of the transformed axes, so they carry the scale of the whole parent chain but neither
  // turn nor sign. A collapsed axis gives 0 and the sprite is dropped.
  float w = 2.f * std::sqrt(ex * ex + ey * ey) * ppu;
  float h = 2.f * std::sqrt(fx * fx + fy * fy) * ppu;
  if (w <= 0.f || h <= 0.f) return;
  Vector3 sc = cam.WorldToScreenPoint(wc);
  // Camera screen points have y upwards, while draw commands count y down from the top.
  float cx = sc.x, cy = static_cast<float>(Screen::height) - sc.y;
  // Off-screen boxes are not on screen: skip them (the bounding circle keeps rotated ones).
  float reach = 0.5f * std::sqrt(w * w + h * h);
  if (cx + reach < 0.f || cy + reach < 0.f || cx - reach > Screen::width || cy - reach > Screen::height) return;
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Sprite;
  cmd.sprite = sr.sprite;
  cmd.object = obj.name;
  cmd.x = cx - w * 0.5f;
  cmd.y = cy - h * 0.5f;
  cmd.w = w;
  cmd.h = h;
  // A negative determinant is a mirror: the art flips horizontally first, then turns, so the
  // turn is that of the mirrored x axis.
  bool mirrored = (ex * fy - ey * fx) < 0.f;
  // For example, a y scale of -1 with no turn is mirrored: the result is a half turn plus a
  // horizontal flip, which together make the vertical flip wanted.
  cmd.rotation = (mirrored ? std::atan2(-ey, -ex) : std::atan2(ey, ex)) * 180.f / Mathf::PI;
  cmd.color = sr.color;
  // Two horizontal flips cancel, so a flipped sprite on a mirrored object is drawn unflipped.
  cmd.flipX = sr.flipX != mirrored;
  cmd.flipY = sr.flipY;
  cmd.layer = sr.sortingLayer;
  Queue(std::move(cmd), SortingLayerIndex(sr.sortingLayer), sr.sortingOrder, wc.z);
}

void AddWorldText(const TextRenderer& tr, const GameObject& obj, const Affine& m, const Camera& cam) {
  Vector3 wc = m.Apply({0.f, 0.f, 0.f});
  // Length of the transformed y axis, so the text height follows the vertical scale. A height of
  // 0.5 at scale 1 and 108 pixels a unit becomes a 54-pixel font.
  float scale = std::sqrt(m.c * m.c + m.d * m.d);
  int px = static_cast<int>(std::lround(tr.height * scale * cam.pixelsPerUnit()));
  if (px <= 0) return;
  Vector2 size = MeasureText(tr.text, px, tr.bold);
  Vector3 sc = cam.WorldToScreenPoint(wc);
  float cx = sc.x, cy = static_cast<float>(Screen::height) - sc.y;
  // Tests with the full size where half would reach the edge, so text is dropped only when well
  // outside.
  if (cx + size.x < 0.f || cy + size.y < 0.f || cx - size.x > Screen::width || cy - size.y > Screen::height) return;
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Text;
  cmd.text = tr.text;
  cmd.object = obj.name;
  cmd.x = cx - size.x * 0.5f;
  cmd.y = cy - size.y * 0.5f;
  cmd.w = size.x;
  cmd.h = size.y;
  cmd.color = tr.color;
  cmd.fontPx = px;
  cmd.bold = tr.bold;
  cmd.layer = tr.sortingLayer;
  Queue(std::move(cmd), SortingLayerIndex(tr.sortingLayer), tr.sortingOrder, wc.z);
}

// An inactive or dying object takes its whole subtree out of the frame. An object's own components
// are queued before its children, so on equal keys children draw over their parent.
void Walk(GameObject* obj, const Affine& parent, const Camera& cam) {
  if (!obj->activeInHierarchy() || obj->destroyPending()) return;
  Affine m = parent.Then(obj->transform);
  for (auto& c : obj->components()) {
    auto* sr = dynamic_cast<SpriteRenderer*>(c.get());
    if (sr && sr->enabled() && !sr->destroyPending_ && !sr->sprite.empty() && sr->color.a > 0.f)
      AddSprite(*sr, *obj, m, cam);
    else if (auto* tr = c->type_ == &typeid(TextRenderer) ? static_cast<TextRenderer*>(c.get()) : nullptr;
             tr && tr->enabled() && !tr->destroyPending_ && !tr->text.empty() && tr->color.a > 0.f)
      AddWorldText(*tr, *obj, m, cam);
  }
  for (size_t i = 0; i < obj->children_.size(); ++i) Walk(obj->children_[i].get(), m, cam);
}

// Runs the engine's input step, then the pointer dispatch.
struct PointerReadInput {
  std::function<void()> inner;
  void operator()() const {
    // Input is read first, so that Dispatch sees this frame's pointer rather than the last one's.
    if (inner) inner();
    PointerSystem::Dispatch();
  }
};

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): a two-byte letter counts
// once.
size_t CodePoints(const std::string& s, size_t from, size_t to) {
  size_t n = 0;
  for (size_t i = from; i < to; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

// The position in this list is the draw rank, back to front. The fallback in SortingLayerIndex
// relies on "Default" staying at index 1.
const std::vector<std::string>& SortingLayers() {
  static const std::vector<std::string> layers = {"Background", "Default", "Board", "Jewel", "Effect", "UI", "Top"};
  return layers;
}

int SortingLayerIndex(const std::string& name) {
  const auto& layers = SortingLayers();
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i] == name) return static_cast<int>(i);
  // Holds the last unknown name, so the same one asked for frame after frame is logged once.
  static std::string warned;
  if (warned != name) {
    warned = name;
    Log::Warn("unknown sorting layer '" + name + "', drawn as Default");
  }
  return 1;
}

const std::vector<DrawCommand>& DrawList() { return g_list; }

void CollectFrame() {
  // Anything submitted before this point is dropped, so submissions belong inside a collector.
  g_pending.clear();
  g_keys.clear();
  if (Camera* cam = Camera::main; cam && cam->isActiveAndEnabled())
    for (GameObject* root : GameObject::Roots()) Walk(root, Affine{}, *cam);
  // Called in key order, after the scene walk: on equal layer, order and z, submitted commands
  // draw over the scene's. A collector must not remove itself here, as the loop still stands on
  // its entry.
  for (auto& [key, collect] : g_collectors)
    if (collect) collect();
  std::sort(g_keys.begin(), g_keys.end(), [](const Key& a, const Key& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    // Larger z is farther from the camera and is drawn first.
    if (a.z != b.z) return a.z > b.z;
    // The sequence number is unique, so no two keys tie and the order is the same on every run,
    // though std::sort is not stable.
    return a.seq < b.seq;
  });
  g_list.resize(g_keys.size());
  // Each command is moved out exactly once, because each key holds a different index.
  for (size_t i = 0; i < g_keys.size(); ++i) g_list[i] = std::move(g_pending[g_keys[i].seq]);
}

void Present() {
  if (g_backend) g_backend->Present(g_list, ClearColor());
}

Color ClearColor() { return Camera::main ? Camera::main->backgroundColor : Color::Black(); }

void Submit(DrawCommand cmd, int sortingOrder, float z) {
  // Looked up before the command is moved into the queue; a command without a layer goes to "UI".
  int layer = SortingLayerIndex(cmd.layer.empty() ? std::string("UI") : cmd.layer);
  if (cmd.layer.empty()) cmd.layer = "UI";
  Queue(std::move(cmd), layer, sortingOrder, z);
}

void AddCollector(const std::string& key, std::function<void()> collect) { g_collectors[key] = std::move(collect); }
void RemoveCollector(const std::string& key) { g_collectors.erase(key); }

void SetBackend(RenderBackend* backend) { g_backend = backend; }
RenderBackend* Backend() { return g_backend; }

Vector2 MeasureText(const std::string& text, int fontPx, bool bold) {
  if (g_backend) return g_backend->MeasureText(text, fontPx, bold);
  // Headless: DejaVu Sans averages about 0.6 em a glyph (bold a little wider), 1.17 em a line.
  size_t widest = 0, lines = 1, start = 0;
  // Runs one step past the end so that the last line is closed too. Empty text still measures one
  // line high, and a trailing newline adds a line.
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\n') {
      widest = std::max(widest, CodePoints(text, start, i));
      if (i < text.size()) ++lines;
      start = i + 1;
    }
  // "ab", newline, "cde" at 16 pixels, not bold: the widest line has 3 characters, so 9.6 * 3
  // rounds up to 29 wide, and two lines of 19 make 38 high.
  float em = static_cast<float>(fontPx) * (bold ? 0.66f : 0.6f);
  return {std::ceil(em * static_cast<float>(widest)), std::ceil(1.17f * fontPx) * static_cast<float>(lines)};
}

namespace {
bool g_fullRate = false;
}

void RequestFullRate() { g_fullRate = true; }

// Reading clears the flag, so several requests between two reads count as one and must be repeated
// to last.
bool TakeFullRateRequest() {
  bool was = g_fullRate;
  g_fullRate = false;
  return was;
}

void InstallHooks() {
  auto& hooks = Engine::GetHooks();
  hooks.draw = [] {
    CollectFrame();
    Present();
  };
  // Wraps the existing hook only once. Wrapping again on a second call would run Dispatch twice a
  // frame and deliver each press twice.
  if (!hooks.readInput.target<PointerReadInput>()) hooks.readInput = PointerReadInput{hooks.readInput};
  PointerSystem::Reset();
  g_list.clear();
}

// Names in draw order, back to front, from the last collected frame; an object with several
// commands appears several times.
std::vector<std::string> DrawnObjects() {
  std::vector<std::string> out;
  for (auto& c : g_list) out.push_back(c.object);
  return out;
}

std::vector<std::string> DrawnSprites() {
  std::vector<std::string> out;
  for (auto& c : g_list)
    if (c.kind == DrawCommand::Kind::Sprite) out.push_back(c.sprite);
  return out;
}

}  // namespace Renderer
