#pragma once
// Pictures made at run time (downloaded icons and promotion pictures), drawn like art: a
// sprite or image named by the name Add() gives ("@pic/3") draws these pixels. The total
// is capped, so a server cannot fill the memory with pictures.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace RuntimeArt {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom
  uint64_t serial = 0;        // changes when a name is reused
};

/// Keeps a picture and returns its sprite name, or "" when the total cap would be passed.
std::string Add(int width, int height, std::vector<uint8_t> rgba);
/// The picture of a sprite name, or nullptr.
const Picture* Find(const std::string& name);
/// Whether a sprite name belongs to this store.
bool IsRuntimeName(const std::string& name);
/// Forgets one picture.
void Remove(const std::string& name);
/// Forgets every picture.
void Clear();
/// Bytes of pixels held.
size_t TotalBytes();
/// Most bytes of pixels held at once. Default 64 MiB.
void SetCapacity(size_t bytes);

}  // namespace RuntimeArt
