#pragma once
// Resources by name: "Maps/12" is resources/Maps/12.txt in the first search-path folder that
// has it. Names are relative; ".." and absolute names are refused.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Resources {
/// The text of a resource ("Maps/12" → Maps/12.txt), or nothing when missing or refused.
std::optional<std::string> LoadText(const std::string& name);
/// Full path of a resource file given with its extension ("art/jewel_0.svg").
std::optional<std::filesystem::path> Find(const std::string& file);
/// Whether a name stays inside the resource folders.
bool IsSafeName(const std::string& name);
/// Replaces the folders searched, in order.
void SetSearchPath(std::vector<std::filesystem::path> folders);
/// Appends a folder to the search path.
void AddSearchPath(std::filesystem::path folder);
const std::vector<std::filesystem::path>& SearchPath();
/// The default search path: the LUSTRANE_RESOURCES variable, beside the executable,
/// the install prefix, then the source tree.
std::vector<std::filesystem::path> DefaultSearchPath();
/// Declares that no resource file appears, changes or goes while the process runs (the
/// simulator, which reads the same files for every run): Find and LoadText then keep their
/// answers. Off by default (the game and the tests look at the folders every time); switching,
/// and any change of the search path, forgets the kept answers.
void SetUnchanging(bool on);
bool Unchanging();
/// Changes whenever kept answers are forgotten: what is kept from resources elsewhere is good
/// while it stays the same.
unsigned KeptAnswers();
/// A text that LoadText returns for `name` before any folder is looked at (tests).
void SetOverlay(const std::string& name, std::string text);
void ClearOverlays();
}  // namespace Resources
