#pragma once
// Small builders for the scenes' UI: rect objects, images, labels, buttons and dimmed panels,
// in reference units of the 480 × 800 canvas.
#include <functional>
#include <string>

#include "platform/engine/Math.h"

class GameObject;
class Image;
class Text;
class Button;

namespace UiKit {

/// A UI object under `parent` with its rect: anchored at `anchor` (pivot the same unless
/// given), placed at `pos`, `size` big.
GameObject* Rect(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size);
GameObject* Rect(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pivot, Vector2 pos, Vector2 size);
/// A UI object filling its parent.
GameObject* Stretch(GameObject* parent, const std::string& name);
/// An image on `obj`.
Image* AddImage(GameObject* obj, const std::string& sprite, bool raycast = false);
/// A label object centred in its parent at `pos`.
Text* Label(GameObject* parent, const std::string& name, const std::string& text, int size, Vector2 pos,
            Vector2 box = {300.f, 40.f}, Color color = Color::White(), bool bold = true);
/// A button of `sprite` with an optional icon and an optional label on it.
Button* MakeButton(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 pos, Vector2 size,
                   const std::string& icon, const std::string& label, std::function<void()> onClick);
/// A full-screen dimmed blocker holding a panel of `sprite` and `size`; returns the panel.
/// The blocker (the panel's parent) is what is shown and hidden.
GameObject* Overlay(GameObject* canvas, const std::string& name, const std::string& sprite, Vector2 size);

/// The colours of the game's UI text.
inline constexpr Color kCream = Color::Hex(0xfff4d6);
inline constexpr Color kGold = Color::Hex(0xffd45c);
inline constexpr Color kDim = Color::Hex(0xc9b8e8);

}  // namespace UiKit
