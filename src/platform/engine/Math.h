/*
 * Plain value types for positions and colours, with the arithmetic and interpolation helpers that
 * work on them. Operations return new values and leave their operands unchanged. A Vector2
 * converts to a Vector3 implicitly with z 0, while going back takes an explicit xy().
 */
#pragma once
// Small value types shared by the engine and the game.
#include <algorithm>
#include <cmath>

/// A 2-D point or direction in board or screen units.
struct Vector2 {
  float x = 0.f, y = 0.f;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vector2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

/// A 3-D point; z orders drawing (smaller z is nearer the camera).
struct Vector3 {
  float x = 0.f, y = 0.f, z = 0.f;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0.f) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.f) {}
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vector3&) const = default;
  constexpr Vector2 xy() const { return {x, y}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

/// Linear colour with alpha, each channel 0..1.
struct Color {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
  static constexpr Color Black() { return {0.f, 0.f, 0.f, 1.f}; }
  static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }
  /// From 0xRRGGBB and an alpha.
  static constexpr Color Hex(unsigned rgb, float a = 1.f) {
    // The masks drop bits above the low 24. Hex(0xFF8000) gives r 1, g 128/255 (about 0.502) and b
    // 0.
    return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, a};
  }
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
// The upper bound is applied last, so hi wins if lo is greater than hi.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// With t outside 0..1 this runs past the ends: from 2 to 6 at t 1.5 it gives 8, where Lerp stops
// at 6.
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vector3 Lerp(Vector3 a, Vector3 b, float t) { t = Clamp01(t); return a + (b - a) * t; }
inline float MoveTowards(float cur, float target, float maxDelta) {
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}
inline Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
  Vector3 d = target - cur;
  float len = d.Length();
  // The zero test matters when maxDelta is negative: equal points would otherwise reach the
  // division below.
  if (len <= maxDelta || len == 0.f) return target;
  // From the origin to (3, 4, 0) with maxDelta 2.5, len is 5 and the step is (1.5, 2, 0).
  return cur + d * (maxDelta / len);
}
}  // namespace Mathf
