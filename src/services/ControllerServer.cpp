/*
 * Takes the cross-promotion list from the settings or the server and turns it into three pools of
 * apps. Start launches IEStart, which settles on a list, and PrepareLoadInfoListApp sizes the
 * pools and starts an IEDownload for each slot. Each download ends in Fill, which writes its slot
 * and fires OnAction_EntryFilled, so a slot stays blank until then. The pools must be sized before
 * the downloads start, because slots are handed out by index. The parsed document and the entries
 * read from it are cached at file level and shared as const.
 */
#include "services/ControllerServer.h"

#include <charconv>
#include <cmath>

#include "platform/device/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/net/Http.h"
#include "platform/net/ImageDecoder.h"
#include "platform/net/NetSettings.h"
#include "platform/render/RuntimeArt.h"
#include "platform/res/Resources.h"
#include "platform/store/Settings.h"
#include "services/AGAssetsStorage.h"
#include "services/DataManager.h"
#include "services/MGAssetsStorage.h"
#include "services/MoreGameController.h"
#include "services/NAVAssetsStorage.h"

using nlohmann::json;

namespace {
// Tells Fill which pool a slot number belongs to; each pool counts its slots from 0.
enum Pool { kAG = 0, kNAV = 1, kMG = 2 };

// The integer of a text ("3"), or `def` when it holds none.
int IntOf(const json& e, const char* key, int def = 0) {
  auto it = e.find(key);
  if (it == e.end() || !it->is_string()) return def;
  const std::string& s = it->get_ref<const std::string&>();
  int v = def;
  // The whole text must be a number: "12" gives 12, while "12a", "" and a value too large for int
  // give `def`.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() ? v : def;
}

// A missing member and one that is not a text both read as "", so callers only test for empty.
std::string TextOf(const json& e, const char* key) {
  auto it = e.find(key);
  return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An entry of the list as the pools read it.
struct EntryText {
  std::string package, version, versionCode, name, description, ssUrl, iconUrl;
  // A code of -1 means absent or unreadable. A power or native of 0 keeps the entry out of the
  // pool it stands for.
  int code = -1, power = 0, native = 0;
};
using Entries = std::vector<EntryText>;

// The entries of a list document, read once for the document last asked about (every run
// prepares the pools from the same stored list).
std::shared_ptr<const Entries> EntriesOf(const std::shared_ptr<const json>& list) {
  // Holding the document itself keeps its address from being reused, so equal pointers do mean the
  // same list. Testing `kept` as well covers the first call, when a null list would equal the
  // still empty keptList.
  static std::shared_ptr<const json> keptList;
  static std::shared_ptr<const Entries> kept;
  if (kept && keptList == list) return kept;
  auto out = std::make_shared<Entries>();
  // A null list, as before any successful read, gives no entries. The entries are not checked
  // again here because ReadList has done it.
  if (list && list->is_object() && list->contains("data"))
    for (const json& e : (*list)["data"])
      out->push_back({TextOf(e, "package"), TextOf(e, "version"), TextOf(e, "version_code"), TextOf(e, "name"),
                      TextOf(e, "description"), TextOf(e, "ss_url"), TextOf(e, "icon_url"),
                      IntOf(e, "version_code", -1), IntOf(e, "ads_power"), IntOf(e, "ads_native")});
  keptList = list;
  kept = std::move(out);
  return kept;
}
}  // namespace

void ControllerServer::SetBaseAddress(const std::string& base) {
  // Clearing strUrlVersion is what makes online() false.
  if (base.empty()) {
    strUrlVersion.clear();
    strUrlDataListApp.clear();
    strUrlBase.clear();
    return;
  }
  // The base always ends in a slash, so file names can be appended directly: "base/promo" becomes
  // "base/promo/" and then "base/promo/GetVersion.php".
  std::string b = base.back() == '/' ? base : base + "/";
  strUrlBase = b;
  strUrlVersion = b + "GetVersion.php";
  strUrlDataListApp = b + "GetListApp.php";
}

void ControllerServer::Start() {
  // A duplicate component stops here, so the sequence runs only for the live instance.
  if (Instance != this) return;
  // An address set before Start takes precedence over the one in NetSettings.
  if (strUrlVersion.empty()) SetBaseAddress(NetSettings::AppListUrl());
  StartCoroutine(IEStart());
}

bool ControllerServer::ReadVersion(const std::string& text, float& ver) {
  // With exceptions turned off, bad text gives a discarded document instead of a throw. `ver` is
  // written only on success: {"version":{"ver":"2.9"}} gives 2.9.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return false;
  auto v = doc.find("version");
  if (v == doc.end() || !v->is_object()) return false;
  auto r = v->find("ver");
  if (r == v->end()) return false;
  double d = 0;
  if (r->is_number()) {
    d = r->get<double>();
  } else if (r->is_string()) {
    const std::string& s = r->get_ref<const std::string&>();
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
  } else {
    return false;
  }
  // from_chars also accepts "inf" and "nan", which must not be stored as a version: no comparison
  // with NaN is true, and nothing is newer than infinity.
  if (!std::isfinite(d) || std::fabs(d) > 1e6) return false;
  ver = static_cast<float>(d);
  return true;
}

namespace {
// The last list text parsed and its document: the stored list is read at every start (the
// simulator's every run), and a document is as costly to copy as to parse. Main thread only.
struct LastList {
  std::string text;
  std::shared_ptr<const json> doc;
};
LastList g_lastList;

std::shared_ptr<const json> Parsed(const std::string& text) {
  // Only the latest text is kept, including one that failed to parse. Documents handed out earlier
  // stay valid through their own shared pointers.
  if (!g_lastList.doc || g_lastList.text != text)
    g_lastList = {text, std::make_shared<const json>(json::parse(text, nullptr, false))};
  return g_lastList.doc;
}
}  // namespace

// `out` is assigned only after all checks pass, so a refused text leaves the caller's current list
// in place. The form `return why = ..., false` uses the comma operator to set the reason and
// return false.
bool ControllerServer::ReadList(const std::string& text, std::shared_ptr<const json>& out, std::string& why) const {
  std::shared_ptr<const json> parsed = Parsed(text);
  const json& doc = *parsed;
  if (doc.is_discarded()) return why = "not JSON", false;
  if (!doc.is_object()) return why = "not an object", false;
  auto d = doc.find("data");
  if (d == doc.end() || !d->is_array()) return why = "no \"data\" list", false;
  // The size is tested before the loop, so an overlong list is refused without visiting its
  // entries.
  if (d->size() > maxListEntries)
    return why = std::to_string(d->size()) + " entries, at most " + std::to_string(maxListEntries), false;
  for (const json& e : *d) {
    if (!e.is_object()) return why = "an entry that is not an object", false;
    // One member of another type refuses the whole list: "ads_power": 3 fails where "ads_power":
    // "3" passes.
    for (auto it = e.begin(); it != e.end(); ++it)
      if (!it->is_string()) return why = "member \"" + it.key().substr(0, 40) + "\" is not a text", false;
  }
  out = std::move(parsed);
  return true;
}

bool ControllerServer::IsValidPackage(const std::string& package) {
  // Dotted segments of letters, digits and underscores, each starting with a letter; two at least.
  if (package.size() > 150) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  int segments = 0;
  bool atStart = true;
  // "com.maker.game" counts three segments and passes. "com..game" fails because a dot cannot
  // start a segment, "com." because atStart is still set at the end, and "game" because it has one
  // segment.
  for (char c : package) {
    if (atStart) {
      if (!letter(c)) return false;
      atStart = false;
      ++segments;
    } else if (c == '.') {
      atStart = true;
    } else if (!letter(c) && !digit(c) && c != '_') {
      return false;
    }
  }
  return !atStart && segments >= 2;
}

bool ControllerServer::OpenStorePage(const std::string& package) const {
  // The id is appended to the address unescaped, so it is checked first; a valid one holds no '/',
  // '?' or '&' that could alter the address.
  if (!IsValidPackage(package)) {
    Log::Warn("store page: refused package id '" + package.substr(0, 60) + "'");
    return false;
  }
  return Device::OpenURL(strStoreUrlPrefix + package);
}

// The look-up is one of Resources::Find's kept answers while the resources are unchanging.
std::string ControllerServer::ShippedPicture(const std::string& url) {
  size_t slash = url.find_last_of('/');
  std::string file = slash == std::string::npos ? url : url.substr(slash + 1);
  // The stem ends at the first dot, so "icon.v2.png" gives "icon" and a query after the extension
  // is dropped with it. Without a dot the whole name is used.
  size_t dot = file.find('.');
  std::string stem = file.substr(0, dot);
  if (stem.empty() || stem.size() > 64) return "";
  // These characters cannot form a path, so the look-up stays within "art/".
  for (char c : stem)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return "";
  std::string name = "promo_" + stem;
  return Resources::Find("art/" + name + ".svg") ? name : "";
}

Routine ControllerServer::IEStart() {
  // Runs before any request, so the branches below have a stored list to fall back on even at the
  // first launch.
  if (Settings::GetString("OpenApp_FirstTime", "Yes") == "Yes") {
    Settings::SetString("OpenApp_FirstTime", "No");
    DataManager::SaveDefaultDataListApp();
  }
  std::string why;
  HttpOptions small;
  // 16 << 10 is 16384 bytes, ample for an answer that holds one number.
  small.maxBody = 16u << 10;
  HttpResult ver;
  ver.status = "offline";
  if (online()) ver = co_await Http::Get(strUrlVersion, small);
  float v = 0;
  if (!ver.ok() || !ReadVersion(ver.body, v)) {
    // No network, or a version that does not read: the stored list serves.
    if (ver.ok()) Log::Warn("cross-promotion: the version answer does not read; the stored list is used");
    else if (online()) Log::Warn("cross-promotion: version request " + ver.status);
    if (!ReadList(DataManager::GetClientDataListApp(), m_JsonDataAppList, why))
      Log::Warn("cross-promotion: the stored list does not read (" + why + ")");
    PrepareLoadInfoListApp();
    co_return;
  }
  // Only a strictly newer version leads to a download; an equal one uses the stored list.
  if (DataManager::CompareVersionApp(v)) {
    Log::Info("--- Go here for update");
    HttpResult list = co_await Http::Get(strUrlDataListApp);
    if (!list.ok()) {
      Log::Info("Error when request data from server!");
      co_return;
    }
    std::shared_ptr<const json> parsed;
    if (!ReadList(list.body, parsed, why)) {
      // Never replace the stored list by an answer that did not read; it serves this run.
      Log::Warn("cross-promotion: the list answer is refused (" + why + "); the stored list is used");
      ReadList(DataManager::GetClientDataListApp(), m_JsonDataAppList, why);
      PrepareLoadInfoListApp();
      co_return;
    }
    m_JsonDataAppList = std::move(parsed);
    // Saved only after the list has read, together with the version that announced it, so the next
    // launch does not fetch the same list again.
    DataManager::SaveServerData2Client(v, list.body);
    PrepareLoadInfoListApp();
    co_return;
  }
  if (!ReadList(DataManager::GetClientDataListApp(), m_JsonDataAppList, why))
    Log::Warn("cross-promotion: the stored list does not read (" + why + ")");
  PrepareLoadInfoListApp();
}

void ControllerServer::PrepareLoadInfoListApp() {
  const std::shared_ptr<const Entries> entries = EntriesOf(m_JsonDataAppList);
  const Entries& data = *entries;
  const std::string own = Device::PackageId();
  // This pass counts and the second one hands out slots. Both must use the same conditions, or
  // slot numbers would not match the sizes assigned in between. The game's own entry supplies the
  // announced version here and is left out of both counts.
  int a = 0, b = 0;
  for (const EntryText& e : data) {
    if (e.package == own) {
      if (!e.version.empty()) m_strServerVersion_AND = e.version.substr(0, 32);
      if (!e.versionCode.empty()) {
        if (e.code >= 0) m_iServerVersionCode_AND = e.code;
        else Log::Warn("cross-promotion: version_code '" + e.versionCode.substr(0, 20) + "' is not a whole number");
      }
      continue;
    }
    if (e.power > 0) ++a;
    if (e.native > 0) ++b;
  }
  Log::Info("Create AG: " + std::to_string(a));
  Log::Info("Create NAV: " + std::to_string(b));
  // A pool object is created only when none is live. Instance must be set by the time AddComponent
  // returns, since it is used just below.
  if (!AGAssetsStorage::Instance) GameObject::Create("AGAssetsStorage")->AddComponent<AGAssetsStorage>();
  if (!NAVAssetsStorage::Instance) GameObject::Create("NAVAssetsStorage")->AddComponent<NAVAssetsStorage>();
  if (!MGAssetsStorage::Instance) GameObject::Create("MGAssetsStorage")->AddComponent<MGAssetsStorage>();
  // assign also blanks what an earlier preparation left, which a resize would keep.
  AGAssetsStorage::Instance->m_pStructItem.assign(a, {});
  NAVAssetsStorage::Instance->m_pStructItem.assign(b, {});
  MGAssetsStorage::Instance->m_pStructItem.assign(data.size(), {});
  AGAssetsStorage::Instance->m_bPrepared = NAVAssetsStorage::Instance->m_bPrepared = MGAssetsStorage::Instance->m_bPrepared = true;
  // Take three entries: the game itself, A with power 1 and B with power 1 and native 1. Then kAG
  // uses slots 0 and 1, kNAV slot 0, and kMG slots 0 to 2, as the more-games pool takes the own
  // entry too.
  int ia = 0, ib = 0, im = 0;
  for (const EntryText& e : data) {
    std::string name = e.name.substr(0, 80), pack = e.package, desc = e.description.substr(0, 200);
    if (!pack.empty() && !IsValidPackage(pack)) {
      Log::Warn("cross-promotion: package id '" + pack.substr(0, 60) + "' refused; the entry opens no store page");
      pack.clear();
    }
    // Compares e.package as the counting pass did, not `pack`, which may have been emptied above.
    const bool other = e.package != own;
    if (other && e.power > 0) StartCoroutine(IEDownload(e.ssUrl, kAG, ia++, name, pack, desc));
    if (other && e.native > 0) StartCoroutine(IEDownload(e.ssUrl, kNAV, ib++, name, pack, desc));
    StartCoroutine(IEDownload(e.iconUrl, kMG, im++, name, pack, desc));
  }
}

// The texts are taken by value because the coroutine can outlive the loop variables it was started
// with.
Routine ControllerServer::IEDownload(std::string url, int pool, int slot, std::string name, std::string pack,
                                     std::string description) {
  std::string sprite;
  // A relative address (the built-in list's) is a picture of the server the list comes from.
  if (!url.empty() && url.find("://") == std::string::npos && !strUrlBase.empty() && url[0] != '/') url = strUrlBase + url;
  // Anything but an https address skips the download and goes on to the fallbacks below.
  if (online() && url.rfind("https://", 0) == 0) {
    ++m_iDownloading;
    HttpOptions opt;
    opt.maxBody = ImageLimits{}.maxBytes;
    HttpResult r = co_await Http::Get(url, opt);
    --m_iDownloading;
    if (r.ok()) {
      DecodedImage img = ImageDecoder::Decode(r.body);
      if (img.ok()) sprite = RuntimeArt::Add(img.width, img.height, std::move(img.rgba));
      else Log::Warn("cross-promotion: picture refused (" + img.status + "): " + url.substr(0, 120));
    } else {
      Log::Warn("cross-promotion: picture " + r.status + ": " + url.substr(0, 120));
    }
  }
  // The order is downloaded picture, shipped picture, default picture. A failed download still
  // reaches Fill, so its slot does not stay blank.
  if (sprite.empty()) sprite = ShippedPicture(url);
  if (sprite.empty()) sprite = m_spriteDefault;
  Fill(pool, slot, sprite, name, pack, description);
}

void ControllerServer::Fill(int pool, int slot, const std::string& sprite, const std::string& name, const std::string& pack,
                            const std::string& description) {
  // A pool may have been destroyed or resized while the picture was loading, so its existence and
  // size are tested at the moment of writing.
  if (pool == kAG && AGAssetsStorage::Instance && slot < static_cast<int>(AGAssetsStorage::Instance->m_pStructItem.size()))
    AGAssetsStorage::Instance->m_pStructItem[slot] = {sprite, name, pack};
  if (pool == kNAV && NAVAssetsStorage::Instance && slot < static_cast<int>(NAVAssetsStorage::Instance->m_pStructItem.size()))
    NAVAssetsStorage::Instance->m_pStructItem[slot] = {sprite, name, pack};
  // Here the description comes before the package, unlike in the other two pools.
  if (pool == kMG && MGAssetsStorage::Instance && slot < static_cast<int>(MGAssetsStorage::Instance->m_pStructItem.size()))
    MGAssetsStorage::Instance->m_pStructItem[slot] = {sprite, name, description, pack};
  if (OnAction_EntryFilled) OnAction_EntryFilled();
}

std::vector<HousePromo> ControllerServer::PromotedApps() {
  std::vector<HousePromo> out;
  const std::string own = Device::PackageId();
  // This pool comes first because it holds the icons. Slots not yet filled have no name and are
  // passed over.
  if (MGAssetsStorage::Instance)
    for (const MGAppItemInfo& e : MGAssetsStorage::Instance->m_pStructItem)
      if (!e.strName.empty() && e.strPack != own) out.push_back({e.strName, e.spriteIcon, "", e.strPack});
  // Wide pictures come from the exit pool (the apps the maker promotes most).
  if (AGAssetsStorage::Instance)
    for (const AGAppItemInfo& a : AGAssetsStorage::Instance->m_pStructItem) {
      // A placeholder is no use as a wide picture, so these entries add nothing.
      if (a.spriteSS.empty() || a.spriteSS == "promo_default") continue;
      bool found = false;
      for (HousePromo& p : out)
        if (p.package == a.strPack && p.name == a.strName) p.picture = a.spriteSS, found = true;
      // An app may be known only from this pool, for instance while its more-games slot is still
      // blank; it is then added without an icon.
      if (!found) out.push_back({a.strName, "", a.spriteSS, a.strPack});
    }
  return out;
}

Routine ControllerServer::IEWaitToActiveMG() {
  co_await WaitForSeconds(3.f);
  if (MoreGameController::Instance) MoreGameController::Instance->OpenMoreGame();
}
