#pragma once
// The player's language: which strings file the device language reads ("values-de/strings"),
// the rate-dialog texts read from it at launch, and the game's own words on its screens.
// Strings files are small XML documents of <string name="…">text</string> elements; anything
// wrong with one (missing, empty, not XML, too big, a name missing, markup in a text) leaves the
// affected texts at their defaults and says why in one log line.
#include <map>
#include <string>
#include <vector>

#include "platform/engine/SingletonComponent.h"

class LanguageHelp : public SingletonComponent<LanguageHelp> {
 public:
  /// The one live instance, surviving scene loads.
  inline static LanguageHelp*& Instance = live;
  /// A strings file larger than this is not read. 64 KiB.
  static constexpr size_t kMaxFileBytes = 64 * 1024;
  /// A text longer than this (bytes) keeps its default: no panel holds it.
  static constexpr size_t kMaxTextBytes = 1024;
  /// Folder of the rate-dialog files and of the game's own words.
  static constexpr const char* kRateFolder = "rategame/languages/";
  static constexpr const char* kUiFolder = "languages/";
  /// The rate-dialog texts, by name: the five of the map popup and the menu's "never".
  static const std::vector<std::string>& RateTextNames();

  /// "values" + the language's suffix + "/strings" ("values-de/strings"; "values/strings" for
  /// English and every language without a file).
  static std::string ConvertToLangugeFileName(const std::string& language);
  /// The suffix alone ("-de", "" for the default).
  static std::string Suffix(const std::string& language);

  /// What a strings file gave: its valid texts, and what was wrong (empty when nothing).
  struct Read {
    std::map<std::string, std::string> texts;
    std::string problem;
  };
  /// Reads a strings file (`file` without ".xml", under the resources) for `names` (every
  /// name in the file when empty). Pure apart from the file read; logs nothing. While the
  /// resources are unchanging (Resources::SetUnchanging) each file is read once.
  static Read ReadStrings(const std::string& file, const std::vector<std::string>& names = {});
  /// Parses the text of a strings file the same way.
  static Read ParseStrings(const std::string& xml, const std::vector<std::string>& names = {});

  /// Reads the rate texts of "rategame/languages/" + `fileName` into the configuration; the
  /// texts the file lacks keep their values. Returns whether the file read without a problem.
  static bool ReadRateTexts(const std::string& fileName);
  /// The rate texts in the device language (at launch).
  static void readXmlLanguage();

  /// Loads the game's own words for `language` (English defaults beneath).
  static void LoadUiTexts(const std::string& language);
  /// A word of the game's screens in the loaded language, or `def` (its English form).
  static std::string Get(const std::string& name, const std::string& def);
  /// The same with "{0}" replaced by `arg`.
  static std::string Get(const std::string& name, const std::string& def, const std::string& arg);
  /// The language the words were loaded for ("" before any).
  static const std::string& UiLanguage();


 private:
  static Read ReadStringsNow(const std::string& file, const std::vector<std::string>& names);

 protected:
  /// Loads the words and the rate texts.
  void AwakeInstance() override;
};
