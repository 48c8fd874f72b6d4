/*
 * Turns strings files into checked texts for two users: the rate texts, copied into
 * GameConfigSetting, and the words of the game's screens, kept in a map that Get looks up. Both
 * loaders go through ReadStrings, which answers from kept reads while the resources are unchanging
 * and otherwise has ReadStringsNow fetch the file and ParseStrings check it. What was wrong
 * travels back as text in Read::problem, and the two loaders log it. The word map is loaded by the
 * first Get or by AwakeInstance, whichever comes first.
 */
#include "services/LanguageHelp.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <pugixml.hpp>

#include "platform/device/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/res/Resources.h"
#include "progress/GameConfigSetting.h"

namespace {

// Built on first use, so it is ready however early a caller asks. English is absent on purpose of
// the lookup: a name not found here gets no suffix and so reads the plain "values" folder.
const std::map<std::string, std::string>& SuffixTable() {
  static const std::map<std::string, std::string> t = {
      {"Afrikaans", "-af"},  {"Arabic", "-ar"},      {"Basque", "-eu"},     {"Belarusian", "-be"},
      {"Bulgarian", "-bg"},  {"Catalan", "-ca"},     {"Chinese", "-zh-rcn"}, {"Chinese (simplified)", "-zh-rcn"},
      {"Chinese (traditional)", "-zh-rtw"},         {"Czech", "-cs"},      {"Danish", "-da"},
      {"Dutch", "-nl"},      {"Estonian", "-et"},    {"Finnish", "-fi"},    {"French", "-fr"},
      {"German", "-de"},     {"Greek", "-el"},       {"Hungarian", "-hu"},  {"Icelandic", "-is"},
      {"Indonesian", "-id"}, {"Italian", "-it"},     {"Japanese", "-ja"},   {"Korean", "-ko"},
      {"Latvian", "-lv"},    {"Lithuanian", "-lt"},  {"Norwegian", "-no"},  {"Polish", "-pl"},
      {"Portuguese", "-pt"}, {"Romanian", "-ro"},    {"Russian", "-ru"},    {"Serbo-Croatian", "-hr"},
      {"Slovak", "-sk"},     {"Slovenian", "-sl"},   {"Spanish", "-es"},    {"Swedish", "-sv"},
      {"Thai", "-th"},       {"Turkish", "-tr"},     {"Ukrainian", "-uk"},  {"Vietnamese", "-vi"}};
  return t;
}

// Valid UTF-8 without control characters other than line feeds and tabs.
bool CleanUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) return false;
      ++i;
      continue;
    }
    // The lead byte tells how many continuation bytes follow: C3 (as in "é", C3 A9) gives 1. Zero
    // marks a byte that cannot start a character, such as a stray continuation byte, C0, C1 or
    // anything from F5 up.
    size_t n = c >= 0xC2 && c < 0xE0 ? 1 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xF0 && c < 0xF5 ? 3 : 0;
    // i + n is the index of the character's last byte, so it must lie inside the string. With C3
    // alone in a one-byte string, 0 + 1 >= 1 rejects the cut-off character before the loop below
    // reads past the end.
    if (n == 0 || i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

// The resource strings file's escapes: \' \" \n \\ and surrounding white space trimmed.
std::string Unescape(const std::string& raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is kept as it is.
    if (raw[i] == '\\' && i + 1 < raw.size()) {
      char n = raw[++i];
      // Apart from n and t, an escaped character stands for itself, which covers quotes and the
      // backslash.
      out += n == 'n' ? '\n' : n == 't' ? '\t' : n;
    } else {
      out += raw[i];
    }
  }
  // Trimming comes after unescaping, so an escaped line feed at either end goes too. A text of
  // white space alone becomes empty, which ParseStrings then reports.
  size_t a = out.find_first_not_of(" \t\r\n"), b = out.find_last_not_of(" \t\r\n");
  return a == std::string::npos ? std::string() : out.substr(a, b - a + 1);
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + v[i];
  return s;
}

// The words now loaded. g_uiLoaded is separate from the map because a failed load can leave the
// map empty, and Get must not read the files again for every word.
std::map<std::string, std::string> g_ui;
std::string g_uiLanguage;
bool g_uiLoaded = false;

}  // namespace

// A name added here also needs its own line in ReadRateTexts, or its text is read and then
// dropped.
const std::vector<std::string>& LanguageHelp::RateTextNames() {
  static const std::vector<std::string> names = {"common_give_5_start_prompt3", "dialog_rate_title3",
                                                 "dialog_rate_dislike3", "dialog_rate_nothanks3",
                                                 "dialog_rate_fivestar3", "dialog_rate_never3"};
  return names;
}

std::string LanguageHelp::Suffix(const std::string& language) {
  auto it = SuffixTable().find(language);
  return it == SuffixTable().end() ? std::string() : it->second;
}

std::string LanguageHelp::ConvertToLangugeFileName(const std::string& language) {
  return "values" + Suffix(language) + "/strings";
}

// A fault of the whole file returns at once with no texts. A fault of one name only leaves that
// name out, so a result can hold both good texts and a problem.
LanguageHelp::Read LanguageHelp::ParseStrings(const std::string& xml, const std::vector<std::string>& names) {
  Read r;
  if (xml.find_first_not_of(" \t\r\n") == std::string::npos) {
    r.problem = "empty";
    return r;
  }
  // ReadStringsNow passes on at most one byte more than the limit, which is just enough to trip
  // this check.
  if (xml.size() > kMaxFileBytes) {
    r.problem = "larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
    return r;
  }
  pugi::xml_document doc;
  // No entity or doctype processing beyond the XML basics: the file is data, nothing more.
  pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default & ~pugi::parse_doctype);
  if (!res) {
    r.problem = std::string("not XML (") + res.description() + " at byte " + std::to_string(res.offset) + ")";
    return r;
  }
  pugi::xml_node root = doc.document_element();
  std::vector<std::string> wanted = names;
  // With no names given, each distinct non-empty name in the file is wanted once, in file order.
  if (wanted.empty())
    for (pugi::xml_node s : root.children("string"))
      if (std::string n = s.attribute("name").value(); !n.empty() && std::find(wanted.begin(), wanted.end(), n) == wanted.end())
        wanted.push_back(n);
  std::vector<std::string> missing, markup, bad;
  for (const std::string& name : wanted) {
    // The first element of the name, as the path "string[@name='…']" finds it.
    pugi::xml_node node = root.find_child_by_attribute("string", "name", name.c_str());
    if (!node) {
      missing.push_back(name);
      continue;
    }
    bool plain = true;
    std::string raw;
    // A text can arrive in several pieces: a comment in the middle splits it in two, and the
    // pieces are joined here. Any other child, such as a <b> element, makes the text count as
    // markup.
    for (pugi::xml_node c : node.children()) {
      if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
        raw += c.value();
      else if (c.type() != pugi::node_comment)
        plain = false;
    }
    std::string text = Unescape(raw);
    // Markup is tested first because raw lacks whatever stood inside the child elements, so its
    // length and content say nothing about the full text.
    if (!plain) {
      markup.push_back(name);
    } else if (text.empty() || text.size() > kMaxTextBytes || !CleanUtf8(text)) {
      bad.push_back(name);
    } else {
      r.texts[name] = text;
    }
  }
  // Lists and groups share one separator: a and b missing and c with markup gives "missing a, b,
  // markup in c".
  std::vector<std::string> parts;
  if (!missing.empty()) parts.push_back("missing " + Join(missing));
  if (!markup.empty()) parts.push_back("markup in " + Join(markup));
  if (!bad.empty()) parts.push_back("empty, too long or not UTF-8: " + Join(bad));
  if (!parts.empty()) r.problem = Join(parts);
  return r;
}

namespace {
// Reads kept while the resources are unchanging (the simulator reads the rate texts every run).
std::map<std::string, LanguageHelp::Read, std::less<>> g_kept;
unsigned g_keptFrom = 0;  // Resources::KeptAnswers() when they were read
}  // namespace

LanguageHelp::Read LanguageHelp::ReadStrings(const std::string& file, const std::vector<std::string>& names) {
  if (!Resources::Unchanging()) return ReadStringsNow(file, names);
  // A different counter means the kept reads belong to an earlier state of the resources, so they
  // are all dropped before the lookup.
  if (g_keptFrom != Resources::KeptAnswers()) {
    g_kept.clear();
    g_keptFrom = Resources::KeptAnswers();
  }
  // The zero byte before each name keeps the parts apart, so "a" with "bc" and "ab" with "c" get
  // different keys. A read of every name has the bare file name as its key.
  std::string key = file;
  for (const std::string& n : names) key += '\0' + n;
  auto it = g_kept.find(key);
  // Failed reads are kept as well: a missing file stays "missing" until the map is cleared.
  if (it == g_kept.end()) it = g_kept.emplace(std::move(key), ReadStringsNow(file, names)).first;
  return it->second;
}

LanguageHelp::Read LanguageHelp::ReadStringsNow(const std::string& file, const std::vector<std::string>& names) {
  Read r;
  // A name that IsSafeName refuses is never looked up and gives the same answer as a file that is
  // not found.
  auto path = Resources::IsSafeName(file) ? Resources::Find(file + ".xml") : std::nullopt;
  if (!path) {
    r.problem = "missing";
    return r;
  }
  std::ifstream in(*path, std::ios::binary);
  if (!in) {
    r.problem = "unreadable";
    return r;
  }
  // Never more than one byte past the limit, so a huge file costs nothing.
  std::string text(kMaxFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer leaves the stream in a failed state, which is the normal case
  // here. The byte count, not the stream state, tells what was read.
  text.resize(static_cast<size_t>(in.gcount()));
  return ParseStrings(text, names);
}

bool LanguageHelp::ReadRateTexts(const std::string& fileName) {
  const std::string file = std::string(kRateFolder) + fileName;
  Read r = ReadStrings(file, RateTextNames());
  if (!r.problem.empty()) Log::Warn("language: " + file + ": " + r.problem + "; those texts keep their defaults");
  // Valid texts are applied even when others had a problem. Without a configuration they are
  // dropped, and the result still speaks only of the file.
  if (GameConfigSetting* cfg = GameConfigSetting::instance) {
    for (const auto& [name, text] : r.texts) {
      if (name == "common_give_5_start_prompt3") cfg->common_give_5_start_prompt3 = text;
      if (name == "dialog_rate_title3") cfg->dialog_rate_title3 = text;
      if (name == "dialog_rate_dislike3") cfg->dialog_rate_dislike3 = text;
      if (name == "dialog_rate_nothanks3") cfg->dialog_rate_nothanks3 = text;
      if (name == "dialog_rate_fivestar3") cfg->dialog_rate_fivestar3 = text;
      if (name == "dialog_rate_never3") cfg->dialog_rate_never3 = text;
    }
  }
  return r.problem.empty();
}

void LanguageHelp::readXmlLanguage() { ReadRateTexts(ConvertToLangugeFileName(Device::Language())); }

void LanguageHelp::LoadUiTexts(const std::string& language) {
  g_ui.clear();
  g_uiLanguage = language;
  g_uiLoaded = true;
  // English beneath, so a word missing from a translation still shows in English.
  for (const std::string& file : {std::string("values/strings"), ConvertToLangugeFileName(language)}) {
    Read r = ReadStrings(std::string(kUiFolder) + file);
    if (!r.problem.empty())
      Log::Warn("language: " + std::string(kUiFolder) + file + ": " + r.problem + "; those words stay in English");
    // The later file wins name by name: for German, "values-de/strings" overwrites the English
    // words it has and leaves the rest. r is a copy, so moving its texts out does not empty a kept
    // read.
    for (auto& [name, text] : r.texts) g_ui[name] = std::move(text);
    // Without a suffix both paths are the same file, so the second pass is skipped.
    if (Suffix(language).empty()) break;
  }
}

std::string LanguageHelp::Get(const std::string& name, const std::string& def) {
  // Scenes ask for words while they are built, before any component has woken.
  if (!g_uiLoaded) LoadUiTexts(Device::Language());
  auto it = g_ui.find(name);
  return it == g_ui.end() ? def : it->second;
}

std::string LanguageHelp::Get(const std::string& name, const std::string& def, const std::string& arg) {
  std::string s = Get(name, def);
  // Only the first "{0}" is replaced: "Level {0}" with "5" gives "Level 5". A text without the
  // mark is returned unchanged and the argument is lost.
  if (auto at = s.find("{0}"); at != std::string::npos) s.replace(at, 3, arg);
  return s;
}

const std::string& LanguageHelp::UiLanguage() { return g_uiLanguage; }

void LanguageHelp::AwakeInstance() {
  // An early Get may have loaded the words already. The rate texts are read regardless, and they
  // only take effect if GameConfigSetting::instance is set by now.
  if (!g_uiLoaded) LoadUiTexts(Device::Language());
  readXmlLanguage();
}
