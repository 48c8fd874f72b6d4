#pragma once
// Where the game keeps its data: --data-dir, then LUSTRANE_DATA_DIR, then the XDG data folder.
#include <filesystem>

namespace Paths {
/// The data folder (created on first use).
std::filesystem::path DataDir();
/// Overrides the data folder (the --data-dir option, tests). Empty: back to the default.
void SetDataDir(const std::filesystem::path& dir);
}  // namespace Paths
