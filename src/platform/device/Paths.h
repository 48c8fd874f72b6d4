#pragma once
// Where the game keeps its data: --data-dir, then LUSTRANE_DATA_DIR, then the XDG data folder.
#include <filesystem>
#include <string>

namespace Paths {
/// The data folder, the player's own: created with mode 0700 when missing, made 0700 when
/// other users may enter it. Empty when there is none to use (HOME unset, not a folder,
/// owned by another user); the reason is logged and kept in DataDirProblem().
std::filesystem::path DataDir();
/// Why the last DataDir() gave none ("" when it gave one).
const std::string& DataDirProblem();
/// Overrides the data folder (the --data-dir option, tests). Empty: back to the default.
void SetDataDir(const std::filesystem::path& dir);
}  // namespace Paths
