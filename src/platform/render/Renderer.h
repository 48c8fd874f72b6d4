#pragma once
// Collects what is drawn each frame into one ordered list of commands, which a backend
// presents: SDL on the desktop, kept for inspection headless.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

class GameObject;

/// One thing to draw, in screen pixels.
struct DrawCommand {
  enum class Kind { Sprite, Text, Fill };
  Kind kind = Kind::Sprite;
  /// Art name (Sprite; "" for a plain Fill).
  std::string sprite;
  /// UTF-8 text (Text).
  std::string text;
  /// Name of the drawing object.
  std::string object;
  /// Box before rotation, screen pixels with y DOWN, top-left corner.
  float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
  /// Degrees counter-clockwise on screen about the box centre.
  float rotation = 0.f;
  /// Tint and alpha.
  Color color = Color::White();
  /// Text size in pixels.
  int fontPx = 0;
  /// Text is bold.
  bool bold = false;
  /// Text alignment in the box: -1 left, 0 centre, 1 right.
  int align = 0;
  /// Fill of an image: 0 none, 1 horizontal, 2 vertical, 3 radial 360.
  int fillMethod = 0;
  /// Part shown, 0..1.
  float fillAmount = 1.f;
  /// Where the fill starts: horizontal 0 left / 1 right; vertical 0 bottom / 1 top;
  /// radial 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  /// Radial fill runs clockwise.
  bool fillClockwise = true;
  /// Mirrored art.
  bool flipX = false, flipY = false;
  /// Sorting layer name.
  std::string layer;
  /// Drawn only inside this box (screen pixels, y down, top-left) when `clip` is set: the
  /// viewport of a UI scroll area.
  bool clip = false;
  float clipX = 0.f, clipY = 0.f, clipW = 0.f, clipH = 0.f;
  bool operator==(const DrawCommand&) const = default;
};

/// What presents the draw list.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  /// Draws the frame's list over a cleared screen and shows it.
  virtual void Present(const std::vector<DrawCommand>& list, Color clear) = 0;
  /// Pixel size of a text as it would be drawn.
  virtual Vector2 MeasureText(const std::string& text, int fontPx, bool bold) = 0;
};

namespace Renderer {
/// The sorting layers, back to front.
const std::vector<std::string>& SortingLayers();
/// Index of a layer in SortingLayers(); unknown names count as "Default".
int SortingLayerIndex(const std::string& name);

/// The last collected frame, in draw order (back to front).
const std::vector<DrawCommand>& DrawList();
/// Rebuilds the draw list from the scene's sprite renderers and the registered collectors.
void CollectFrame();
/// Hands the draw list to the backend (nothing headless).
void Present();
/// Asks the desktop for smooth frames this frame, also when the player has not touched
/// anything for a while (play, where the board and the clock move on their own).
void RequestFullRate();
/// Whether a frame since the last call asked for it; clears the request.
bool TakeFullRateRequest();
/// Colour the screen is cleared to (the main camera's background).
Color ClearColor();

/// Adds a command from a collector, ordered by its layer, then `sortingOrder`, then larger
/// `z` first, then submission order. Sprites of the scene go first in hierarchy order.
void Submit(DrawCommand cmd, int sortingOrder = 0, float z = 0.f);
/// Registers a function that submits commands during CollectFrame (the UI's canvases);
/// the same key replaces an earlier one.
void AddCollector(const std::string& key, std::function<void()> collect);
void RemoveCollector(const std::string& key);

/// The backend that presents; nullptr (the default) keeps the list only.
void SetBackend(RenderBackend* backend);
RenderBackend* Backend();
/// Pixel size of a text: the backend's measure, or a fixed estimate headless.
Vector2 MeasureText(const std::string& text, int fontPx, bool bold = false);

/// Wires drawing and the pointer system into the engine's frame hooks (draw: collect then
/// present; input: pointer dispatch after the input step). Safe to call again.
void InstallHooks();

/// Test helpers: names of the drawing objects / art in draw order.
std::vector<std::string> DrawnObjects();
std::vector<std::string> DrawnSprites();
}  // namespace Renderer
