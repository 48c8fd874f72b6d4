// The app-list client against a local HTTPS server: the stored and built-in lists, the
// version rule, the pools and their pictures, the panels, the update check, and every bad
// answer refused with the stored list kept.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <unistd.h>
#include <fstream>
#include <nlohmann/json.hpp>

#include "TlsTestServer.h"
#include "platform/backend/headless/Harness.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/net/Http.h"
#include "platform/render/RuntimeArt.h"
#include "platform/res/Resources.h"
#include "platform/services/HouseAds.h"
#include "platform/store/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/GameConfigSetting.h"
#include "scenes/HouseAdsView.h"
#include "scenes/PromoPanels.h"
#include "services/LanguageHelp.h"
#include "services/AGAssetsStorage.h"
#include "services/AdsGameController.h"
#include "services/ControllerServer.h"
#include "services/DataManager.h"
#include "services/GameConfigAds.h"
#include "services/MGAssetsStorage.h"
#include "services/MGItemManager.h"
#include "services/MoreGameController.h"
#include "services/NAVAssetsStorage.h"
#include "services/UpdateGameController.h"

using nlohmann::json;

namespace {

// The tests run the app-list client against a TLS server inside the test process: the fixture
// serves a version, a list and pictures, the controllers fetch them over stepped frames, and the
// tests read the pools, the stored settings, the panels and the log. Answers are set up before
// Launch, which works network and frames together until the downloads end. Restart ends a run but
// keeps the stored settings, so the next Launch meets what the last one saved. Server handlers run
// on other threads, so the values they share with the tests have a mutex. Two derived fixtures
// reuse this for the update check and the house ads.
std::string Png(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_FillRect(s, nullptr, 0xff3366ff);
  // The memory stream cannot grow, so the buffer starts at 1 MiB and is cut afterwards to the
  // bytes really written.
  std::string out(1 << 20, '\0');
  SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  // The 0 leaves the stream open after saving; its position is still needed to learn the length.
  IMG_SavePNG_RW(s, rw, 0);
  out.resize(static_cast<size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return out;
}

// Builds only the start of a PNG, enough to announce a size with no pixel data behind it. The
// explicit lengths 16 and 9 are needed because the bytes contain zeros, which would end a C
// string. Sizes go in highest byte first: 20000 is 0x4E20 and becomes 00 00 4E 20.
std::string PngHeader(uint32_t w, uint32_t h) {
  std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {w, h})
    for (int sh = 24; sh >= 0; sh -= 8) b += static_cast<char>((v >> sh) & 0xff);
  return b + std::string("\x08\x06\0\0\0\0\0\0\0", 9);
}

class CrossPromotion : public ::testing::Test {
 protected:
  // Comes before the server, which is given a directory inside the harness's data folder.
  std::unique_ptr<Harness> h = std::make_unique<Harness>();
  std::unique_ptr<TlsTestServer> srv;
  // Guards what the handlers read or change: the version and its status, the list, the request
  // count, the pictures and the icon hold.
  std::mutex m;
  // Newer than the built-in list's 2.9, so an online Launch downloads the list unless a test
  // changes this.
  std::string version = R"({"version":{"ver":3.0}})";
  std::string list;
  int versionStatus = 200;
  // Raised on a server thread; tests read it through ListRequests, which takes the lock.
  int listRequests = 0;
  std::map<std::string, std::string> pictures;
  // While set, icon requests wait (at most 10 s) until it is cleared.
  bool holdIcons = false;
  std::condition_variable iconsReleased;
  std::vector<std::string> log;

  void SetUp() override {
    // The same id that MakeList gives to entry 1, which makes that entry the game's own.
    Device::SetPackageId("com.lustrane.jewels");
    srv = std::make_unique<TlsTestServer>(h->dataDir() / "tls");
    // The client needs this file to accept the test server's certificate, so it is set before any
    // request.
    Http::SetCaFile(srv->caFile().string());
    auto& s = srv->server();
    s.Get("/GetVersion.php", [this](const httplib::Request&, httplib::Response& r) {
      std::lock_guard lock(m);
      r.status = versionStatus;
      r.set_content(version, "application/json");
    });
    s.Get("/GetListApp.php", [this](const httplib::Request&, httplib::Response& r) {
      std::lock_guard lock(m);
      ++listRequests;
      r.set_content(list, "application/json");
    });
    // Points at the same port with the plain http scheme, so that only the scheme can be the
    // reason for a refusal.
    s.Get("/to-http", [this](const httplib::Request&, httplib::Response& r) {
      r.set_redirect("http://127.0.0.1:" + std::to_string(srv->port()) + "/GetVersion.php");
    });
    s.Get(R"(/pictures/(.+))", [this](const httplib::Request& q, httplib::Response& r) {
      // A unique_lock, because the wait below has to let go of the mutex; other handlers and
      // ReleaseIcons need it in the meantime.
      std::unique_lock lock(m);
      const std::string name = q.matches[1];
      if (name.find("_icon.") != std::string::npos)
        iconsReleased.wait_for(lock, std::chrono::seconds(10), [this] { return !holdIcons; });
      // A picture nobody registered answers 404, so a test names only the pictures it wants to
      // arrive.
      auto it = pictures.find(name);
      if (it == pictures.end()) r.status = 404;
      else r.set_content(it->second, "image/png");
    });
    // Built after the server, because every picture address in the list contains its address.
    list = MakeList(6, 2);
    Log::SetListener([this](Log::Level, std::string_view l) { log.emplace_back(l); });
  }
  void TearDown() override {
    // Goes first: a handler still waiting for its icon would otherwise hold up the server's
    // shutdown for as long as 10 s.
    ReleaseIcons();
    Log::SetListener({});
    // Client requests end before the server they talk to is destroyed.
    Http::CancelAll();
    srv.reset();
    // The file setting is shared by the process and would otherwise still name this test's
    // certificate in the next one.
    Http::SetCaFile("");
  }

  // A list of n apps; the last `promoted` are in both pools; entry 1 is this game.
  std::string MakeList(int n, int promoted, const std::string& ownCode = "1") {
    json data = json::array();
    // Indices count from 1. With n = 6 and promoted = 2, the condition i > 4 picks App 5 and App
    // 6.
    for (int i = 1; i <= n; ++i) {
      std::string stem = "app" + std::to_string(i);
      // Every member is a text, even the index and the two flags, because the reader refuses a
      // list whose flag is a number.
      json e = {{"index", std::to_string(i)},
                {"icon_url", srv->Url("/pictures/" + stem + "_icon.png")},
                {"name", "App " + std::to_string(i)},
                {"description", "Description " + std::to_string(i)},
                {"package", i == 1 ? "com.lustrane.jewels" : "com.example.app" + std::to_string(i)},
                {"ss_url", srv->Url("/pictures/" + stem + "_ss.png")},
                {"ads_power", i > n - promoted ? "1" : "0"},
                {"ads_native", i > n - promoted ? "1" : "0"}};
      if (i == 1) e["version_code"] = ownCode, e["version"] = "1.2.3";
      data.push_back(e);
    }
    return json{{"data", data}}.dump();
  }

  // The surviving controllers, started against the test server (or offline), until every
  // picture download has ended.
  ControllerServer* Launch(bool online = true) {
    GameObject::Create("GameConfigSetting")->AddComponent<GameConfigSetting>();
    auto* c = GameObject::Create("ControllerServer")->AddComponent<ControllerServer>();
    // Set before the first frame, so that the start sequence already uses the test server.
    if (online) c->SetBaseAddress(srv->Url("/"));
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    h->Step(1);
    // Waits for both the requests in flight and the controller's own download count. The time
    // limit turns a stuck download into a failed expectation instead of a hang.
    while (std::chrono::steady_clock::now() < end && (Http::InFlight() > 0 || c->m_iDownloading > 0)) {
      Http::Poll(10);
      h->Step(1);
    }
    h->Step(2);
    return c;
  }
  // A new run over the same data folder.
  void Restart() {
    // Requests are dropped first, so that no late answer reaches the run being ended. Pointers
    // from the earlier Launch must not be used after this.
    Http::CancelAll();
    Engine::Reset();
    h->Step(1);
  }
  void ReleaseIcons() {
    {
      // The flag changes under the lock the waiting handlers test it with, so none can miss the
      // change; the lock is released before the wake-up so they can go on at once.
      std::lock_guard lock(m);
      holdIcons = false;
    }
    iconsReleased.notify_all();
  }
  // Frames (polling the network) until `done`, at most 15 s.
  bool StepUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The condition is tested before the clock, so one that already holds returns true without
    // running a frame.
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Http::Poll(10);
      h->Step(1);
    }
    return true;
  }
  // Compares only the beginning of a line, so a test can leave out a tail that varies, such as
  // which app was chosen.
  bool Logged(const std::string& prefix) const {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
  // A run that has not created the storage yet counts as an empty pool.
  size_t ExitPool() const { return AGAssetsStorage::Instance ? AGAssetsStorage::Instance->m_pStructItem.size() : 0; }
  int ListRequests() {
    std::lock_guard lock(m);
    return listRequests;
  }
};

TEST_F(CrossPromotion, AFirstLaunchOfflineStoresAndUsesTheBuiltInList) {
  Launch(false);
  EXPECT_EQ(Settings::GetString("OpenApp_FirstTime"), "No");
  // The built-in list's own version is stored with it; a server has to announce more than 2.9 to
  // replace it.
  EXPECT_FLOAT_EQ(Settings::GetFloat("Version"), 2.9f);
  ASSERT_NE(MGAssetsStorage::Instance, nullptr);
  const auto& mg = MGAssetsStorage::Instance->m_pStructItem;
  ASSERT_EQ(mg.size(), 17u);
  EXPECT_EQ(ExitPool(), 4u);
  EXPECT_EQ(NAVAssetsStorage::Instance->m_pStructItem.size(), 4u);
  // Every entry is filled, with the pictures shipped with the game.
  for (const auto& e : mg) {
    EXPECT_FALSE(e.strName.empty());
    EXPECT_EQ(e.spriteIcon.rfind("promo_", 0), 0u) << e.spriteIcon;
  }
  for (const auto& e : AGAssetsStorage::Instance->m_pStructItem) EXPECT_EQ(e.spriteSS.rfind("promo_", 0), 0u);
  // This game is listed but never promoted to itself.
  EXPECT_TRUE(std::any_of(mg.begin(), mg.end(), [](const MGAppItemInfo& e) { return e.strPack == "com.lustrane.jewels"; }));
  for (const auto& e : AGAssetsStorage::Instance->m_pStructItem) EXPECT_NE(e.strPack, "com.lustrane.jewels");
}

TEST_F(CrossPromotion, TheOwnEntryIsLeftOutOfThePoolsWhenItIsPromoted) {
  Device::SetPackageId("com.lustrane.gemtide");  // one of the four promoted apps
  Launch(false);
  // Four promoted apps less the game itself. The full list below keeps all 17, so the own entry is
  // dropped from the pools only.
  EXPECT_EQ(ExitPool(), 3u);
  EXPECT_EQ(MGAssetsStorage::Instance->m_pStructItem.size(), 17u);
}

TEST_F(CrossPromotion, ANewerServerListIsDownloadedStoredAndUsedWithItsPictures) {
  // Only these two pictures exist on the server; every other address in the list answers 404.
  pictures["app5_ss.png"] = Png(64, 32);
  pictures["app2_icon.png"] = Png(16, 16);
  Launch();
  EXPECT_EQ(ListRequests(), 1);
  EXPECT_FLOAT_EQ(Settings::GetFloat("Version"), 3.0f);
  // Compared as parsed JSON, so spacing and member order do not matter.
  EXPECT_EQ(json::parse(Settings::GetString("DataListApp")), json::parse(list));
  ASSERT_EQ(MGAssetsStorage::Instance->m_pStructItem.size(), 6u);
  EXPECT_EQ(ExitPool(), 2u);
  // The pool keeps the list's order, so index 0 is App 5 and index 1 is App 6.
  const auto& ag = AGAssetsStorage::Instance->m_pStructItem;
  EXPECT_TRUE(RuntimeArt::IsRuntimeName(ag[0].spriteSS));  // app5: downloaded
  EXPECT_EQ(ag[1].spriteSS, "promo_default");              // app6: 404, nothing shipped
  EXPECT_TRUE(RuntimeArt::IsRuntimeName(MGAssetsStorage::Instance->m_pStructItem[1].spriteIcon));
  EXPECT_EQ(ag[0].strName, "App 5");
  EXPECT_EQ(ag[0].strPack, "com.example.app5");
}

TEST_F(CrossPromotion, AVersionNotNewerDownloadsNoList) {
  // An equal version is not newer, so 2.9 against the stored 2.9 downloads nothing. The second
  // answer gives its number as a text, which is also accepted as a version.
  for (std::string v : {R"({"version":{"ver":2.9}})", R"({"version":{"ver":"1.5"}})"}) {
    SCOPED_TRACE(v);
    version = v;
    Launch();
    EXPECT_EQ(ListRequests(), 0);
    EXPECT_FLOAT_EQ(Settings::GetFloat("Version"), 2.9f);
    EXPECT_EQ(MGAssetsStorage::Instance->m_pStructItem.size(), 17u);
    Restart();
  }
}

// What each bad answer did: the stored (built-in) list stays and is used.
TEST_F(CrossPromotion, BadAnswersAreRefusedAndTheStoredListStays) {
  // Well-formed JSON with well-formed entries, so the number of entries is the only ground for
  // refusing it.
  std::string many = "{\"data\":[";
  for (int i = 0; i < 10000; ++i) many += std::string(i ? "," : "") + R"({"name":"x","package":"com.a.b"})";
  many += "]}";
  struct Case {
    const char* what;
    std::string version;
    std::string list;
    std::string logged;
  };
  // The first four fail at the version answer and never reach a list, so theirs stays empty. The
  // others announce 3.0 to get past the version rule and have the list itself refused.
  const std::vector<Case> cases = {
      {"ver missing", R"({"version":{}})", "", "cross-promotion: the version answer does not read"},
      {"ver an object", R"({"version":{"ver":{"a":1}}})", "", "cross-promotion: the version answer does not read"},
      {"ver words", R"({"version":{"ver":"three"}})", "", "cross-promotion: the version answer does not read"},
      {"version not JSON", "<html>", "", "cross-promotion: the version answer does not read"},
      {"truncated list", R"({"version":{"ver":3.0}})", R"({"data":[{"name":"A")", "cross-promotion: the list answer is refused (not JSON)"},
      {"list not an object", R"({"version":{"ver":3.0}})", "[1,2]", "cross-promotion: the list answer is refused (not an object)"},
      {"member of the wrong type", R"({"version":{"ver":3.0}})", R"({"data":[{"name":"A","ads_power":1}]})",
       "cross-promotion: the list answer is refused (member \"ads_power\" is not a text)"},
      {"entry not an object", R"({"version":{"ver":3.0}})", R"({"data":["A"]})",
       "cross-promotion: the list answer is refused (an entry that is not an object)"},
      {"10,000 entries", R"({"version":{"ver":3.0}})", many, "cross-promotion: the list answer is refused (10000 entries, at most 100)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The server is already running, so both answers are exchanged together under the lock.
      std::lock_guard lock(m);
      version = c.version;
      list = c.list;
    }
    // Several cases expect the same line, so one left over from the case before would hide a
    // missing refusal.
    log.clear();
    Launch();
    EXPECT_TRUE(Logged(c.logged)) << c.logged;
    // A refused list must not raise the stored version. If 3.0 were stored here, the following
    // cases would find nothing newer and never download their list.
    EXPECT_FLOAT_EQ(Settings::GetFloat("Version"), 2.9f);
    EXPECT_EQ(Settings::GetString("DataListApp"), DataManager::strDefaultData());
    EXPECT_EQ(MGAssetsStorage::Instance->m_pStructItem.size(), 17u);
    Restart();
  }
}

TEST_F(CrossPromotion, TransportFailuresFallBackAsTheRulesSay) {
  // The version request fails: the stored list serves.
  versionStatus = 500;
  Launch();
  EXPECT_EQ(MGAssetsStorage::Instance->m_pStructItem.size(), 17u);
  Restart();
  // A redirect to plain http is refused like any failure.
  versionStatus = 200;
  // Built by hand and not through Launch, because the version address must lead to the redirect
  // while the list address stays good.
  auto* c = GameObject::Create("ControllerServer")->AddComponent<ControllerServer>();
  c->strUrlVersion = srv->Url("/to-http");
  c->strUrlDataListApp = srv->Url("/GetListApp.php");
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  h->Step(1);
  while (Http::InFlight() && std::chrono::steady_clock::now() < end) {
    Http::Poll(10);
    h->Step(1);
  }
  h->Step(2);
  EXPECT_TRUE(Logged("cross-promotion: version request refused_scheme"));
  // The list address would have answered, so a count of 0 shows that a failed version request
  // stops the sequence.
  EXPECT_EQ(ListRequests(), 0);
}

// A list read again (every run reads the stored one) gives the same list, under the reader's
// own entry limit each time.
TEST(CrossPromotionList, AListReadAgainIsTheSameAndStillBounded) {
  // Lives on the stack with no game object: reading a list needs neither the engine nor a frame.
  ControllerServer reader;
  auto list = [](int n, const char* name) {
    std::string t = R"({"data":[)";
    for (int i = 0; i < n; ++i) t += std::string(i ? "," : "") + R"({"name":")" + name + R"(","package":"com.a.b"})";
    return t + "]}";
  };
  const std::string a = list(3, "a"), b = list(2, "b");
  // The order reads a text after a different one and also directly after itself, so a remembered
  // result may neither leak into another text nor go stale.
  for (const std::string* t : {&a, &b, &a, &a}) {
    std::shared_ptr<const nlohmann::json> out;
    std::string why;
    ASSERT_TRUE(reader.ReadList(*t, out, why)) << why;
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, nlohmann::json::parse(*t));
  }
  // The list with 3 entries read well a moment ago and must now be refused, so the limit applies
  // on every read. The one with 2 still passes: the limit is inclusive.
  reader.maxListEntries = 2;
  std::shared_ptr<const nlohmann::json> out;
  std::string why;
  EXPECT_FALSE(reader.ReadList(a, out, why));
  EXPECT_FALSE(out);
  EXPECT_TRUE(reader.ReadList(b, out, why)) << why;
  // A text that does not read is refused again when read again, whatever read in between.
  for (const std::string* t : {&a, &b}) {
    SCOPED_TRACE(*t);
    // Starts empty, stays so after the first refusal, then takes list b and still holds it after
    // the second refusal.
    std::shared_ptr<const nlohmann::json> kept;
    EXPECT_FALSE(reader.ReadList("{\"data\": [", kept, why));
    EXPECT_EQ(why, "not JSON");
    EXPECT_TRUE(reader.ReadList(b, kept, why));
    EXPECT_FALSE(reader.ReadList("{\"data\": [", kept, why));
    EXPECT_EQ(*kept, nlohmann::json::parse(b));  // a refused read leaves what was there
  }
}

// A picture address finds the picture shipped under its file's stem, or none; the same
// whether the resources may change (the game) or are kept unchanging (the simulator), where a
// new search path is looked at afresh.
TEST(CrossPromotionPicture, AnAddressFindsThePictureShippedForItsStem) {
  struct Case { const char* url; const char* shipped; };
  // The file name is what follows the last slash, or the whole text without one, and its stem ends
  // at the first dot: gemtide_ss.v2.png gives gemtide_ss, while ..png has nothing before its first
  // dot. The prefix promo_ is then put in front of the stem.
  const Case cases[] = {{"https://x.example/a/glimwick_icon.png", "promo_glimwick_icon"},
                        {"gemtide_ss.png", "promo_gemtide_ss"},
                        {"https://x.example/gemtide_ss.v2.png", "promo_gemtide_ss"},
                        {"https://x.example/nothing_here.png", ""},
                        {"https://x.example/..png", ""},
                        {"https://x.example/b c.png", ""},
                        {"https://x.example/../../etc/passwd", ""},
                        {"", ""}};
  // Search path and unchanging flag belong to the whole process, so both are put back at the end.
  const auto saved = Resources::SearchPath();
  // The process id in the name keeps test runs side by side out of each other's folder.
  const std::filesystem::path extra =
      std::filesystem::temp_directory_path() / ("lustrane-promo-" + std::to_string(::getpid()));
  std::filesystem::create_directories(extra / "art");
  // The unnamed stream closes at the end of this statement, so the file is complete before
  // anything looks for it.
  std::ofstream(extra / "art/promo_newpic.svg") << "<svg/>";
  for (bool unchanging : {false, true}) {
    SCOPED_TRACE(unchanging);
    // The first pass leaves the extra folder in the path; without this reset the second would find
    // the new picture too early.
    Resources::SetSearchPath(saved);
    Resources::SetUnchanging(unchanging);
    // The second round asks the same questions again, so an answer remembered from the first has
    // to be the same, misses included.
    for (int round = 0; round < 2; ++round)
      for (const Case& c : cases) EXPECT_EQ(ControllerServer::ShippedPicture(c.url), c.shipped) << c.url;
    // Asked on purpose before the folder joins the path: this miss must not be remembered once the
    // path changes.
    EXPECT_EQ(ControllerServer::ShippedPicture("https://x.example/newpic.png"), "");
    auto more = saved;
    more.push_back(extra);
    Resources::SetSearchPath(more);
    EXPECT_EQ(ControllerServer::ShippedPicture("https://x.example/newpic.png"), "promo_newpic");
    EXPECT_EQ(ControllerServer::ShippedPicture("glimwick_icon.png"), "promo_glimwick_icon");
  }
  Resources::SetUnchanging(false);
  Resources::SetSearchPath(saved);
  std::filesystem::remove_all(extra);
}

// A valid id has at least two parts joined by single dots, each starting with a letter and going
// on with letters, digits or underscores. The whole may have 150 characters: "a." plus 148 passes,
// "a." plus 149 makes 151 and fails. Even a line break at the end is refused.
TEST(CrossPromotionPackage, OnlyDottedIdentifiersOpenAStorePage) {
  struct Case { std::string id; bool valid; };
  for (const Case& c : {Case{"com.lustrane.jewels", true}, Case{"a.b", true}, Case{"Com.A_1.b2", true},
                        Case{"a", false}, Case{"", false}, Case{"a.", false}, Case{".a.b", false}, Case{"a..b", false},
                        Case{"a.1b", false}, Case{"1a.b", false}, Case{"a._b", false}, Case{"a.b-c", false},
                        Case{"a.b&x=1", false}, Case{"../../etc", false}, Case{"a.b\n", false},
                        Case{"a." + std::string(148, 'b'), true}, Case{"a." + std::string(149, 'b'), false}}) {
    EXPECT_EQ(ControllerServer::IsValidPackage(c.id), c.valid) << c.id;
  }
}

TEST_F(CrossPromotion, BadPicturesAndPackagesAreRefused) {
  pictures["app5_ss.png"] = "<html>not a picture</html>";
  // Announces 400 million pixels in a few bytes, so it must be refused by its header and not by
  // its download size.
  pictures["app6_ss.png"] = PngHeader(20000, 20000);
  json l = json::parse(MakeList(6, 2));
  // Indices 4 and 5 count from 0 and are App 5 and App 6, the two promoted entries.
  l["data"][4]["package"] = "com.example.app5&evil=1";
  l["data"][5]["package"] = "../../etc";
  list = l.dump();
  Launch();
  const auto& ag = AGAssetsStorage::Instance->m_pStructItem;
  // A bad picture or package does not remove the entry: it stays in the pool with the default
  // picture and an empty package.
  ASSERT_EQ(ag.size(), 2u);
  EXPECT_EQ(ag[0].spriteSS, "promo_default");
  EXPECT_EQ(ag[1].spriteSS, "promo_default");
  EXPECT_TRUE(Logged("cross-promotion: picture refused (not_an_image)"));
  EXPECT_TRUE(Logged("cross-promotion: picture refused (too_many_pixels)"));
  EXPECT_EQ(ag[0].strPack, "");
  EXPECT_EQ(ag[1].strPack, "");
  EXPECT_TRUE(Logged("cross-promotion: package id 'com.example.app5&evil=1' refused"));
  std::vector<std::string> opened;
  Device::SetUrlOpener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  // The id is checked again at the moment of opening. The single recorded address below shows that
  // the refused one never reached the opener.
  EXPECT_FALSE(ControllerServer::Instance->OpenStorePage("com.x;rm -rf"));
  EXPECT_TRUE(ControllerServer::Instance->OpenStorePage("com.example.app4"));
  EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.example.app4"});
}

TEST_F(CrossPromotion, TheMoreGamesListShowsPlaceholdersUntilItsEntriesArePrepared) {
  // The list is written straight into the settings, as if an earlier run had downloaded it.
  Settings::SetString("DataListApp", MakeList(5, 1));
  Settings::SetFloat("Version", 3.f);
  GameObject* canvas = GameObject::Create("Canvas");
  auto* mg = GameObject::Create("MoreGameController", &canvas->transform)->AddComponent<MoreGameController>();
  GameObject* content = GameObject::Create("Content", &canvas->transform);
  mg->m_pRectContent = content->AddComponent<RectTransform>();
  // A row carries only the name text, the one part this test reads.
  mg->prefMGItem = Template{"Row", [](GameObject& o) {
                              o.AddComponent<RectTransform>();
                              auto* it = o.AddComponent<MGItemManager>();
                              it->m_txName = GameObject::Create("Name", &o.transform)->AddComponent<Text>();
                            }};
  h->Step(1);
  // The row count comes from the stored list, so five placeholder rows appear before any entry is
  // prepared.
  mg->OpenMoreGame();  // no pools in this run yet
  h->Step(1);
  ASSERT_EQ(content->transform.childCount(), 5);
  // 170 for each of the five rows plus a fixed 110 makes 960.
  EXPECT_FLOAT_EQ(mg->m_pRectContent->sizeDelta.y, 5 * 170.f + 110.f);
  EXPECT_EQ(content->transform.GetChild(0)->gameObject->GetComponent<MGItemManager>()->m_txName->text, "App Name Loading...");
  // Marks the first launch as done; otherwise Launch would store the built-in list of 17 over
  // these five entries.
  Settings::SetString("OpenApp_FirstTime", "No");
  Launch(false);  // the stored list, prepared now
  mg->OpenMoreGame();
  h->Step(1);
  // Opening a second time must leave five rows, not add five more to the placeholders.
  ASSERT_EQ(content->transform.childCount(), 5);
  EXPECT_EQ(content->transform.GetChild(2)->gameObject->GetComponent<MGItemManager>()->m_txName->text, "App 3");
}

TEST_F(CrossPromotion, AnEmptyPoolNeverOpensTheExitPanel) {
  auto* ag = GameObject::Create("AdsGame")->AddComponent<AdsGameController>();
  GameObject* panel = GameObject::Create("Panel");
  // Starts hidden, so an active panel can only mean that OpenAdsGame opened it.
  panel->SetActive(false);
  ag->objAdsGameComponent = panel;
  h->Step(1);
  // No controller has run yet, so there is no pool at all and the call must leave the panel alone.
  ag->OpenAdsGame();
  EXPECT_FALSE(panel->activeSelf());
  Launch(false);
  ag->OpenAdsGame();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(ag->m_strName.empty());
}

// Spaces around the number are ignored and a second dash ends it, so "1.2-3-4" gives 3. No dash,
// nothing after it, a word, or a number too large for an int all give 0.
TEST(VersionCodeTest, TheCodeIsTheTextBetweenTheFirstTwoDashes) {
  struct Case {
    std::string text;
    int code;
  };
  for (const Case& c : {Case{"1.2.3 - 45", 45}, Case{" 1.0 -  7 ", 7}, Case{"1.2-3-4", 3}, Case{"1.0", 0},
                        Case{"1.0 - ", 0}, Case{"1.0 - x", 0}, Case{"1.0 - 99999999999", 0}})
    EXPECT_EQ(UpdateGameController::VersionCode(c.text), c.code) << c.text;
}

// Makes no request itself: the announced version is written straight into the controller. It
// shares the base fixture for the harness and for Restart, which lets several launches follow one
// another over the same settings.
class UpdateCheck : public CrossPromotion {
 protected:
  // One launch's update check with this game at 1.2.3 - 45 and the server announcing `code`.
  std::pair<bool, bool> Check(int code) {
    auto* cfg = GameObject::Create("GameConfigSetting")->AddComponent<GameConfigSetting>();
    cfg->strAppVersion_AND = "1.2.3 - 45";
    auto* c = GameObject::Create("ControllerServer")->AddComponent<ControllerServer>();
    // The same version text as the game's own, so only the code can make the server's version
    // newer.
    c->m_strServerVersion_AND = "1.2.3";
    c->m_iServerVersionCode_AND = code;
    GameObject* btn = GameObject::Create("Button");
    GameObject* popup = GameObject::Create("Popup");
    btn->SetActive(false);
    popup->SetActive(false);
    auto* u = GameObject::Create("Update")->AddComponent<UpdateGameController>();
    u->objBtnUpdateGame = btn;
    u->objPopupUpdate = popup;
    u->txNumberUpdate = GameObject::Create("N")->AddComponent<Text>();
    u->txPULastVersion = GameObject::Create("L")->AddComponent<Text>();
    // No frame runs: the start sequence never replaces the announced version.
    u->CheckUpdate();
    // The texts are copied out before Restart ends the run that owns them.
    number = u->txNumberUpdate->text;
    last = u->txPULastVersion->text;
    // First the button, then the popup.
    std::pair<bool, bool> shown{btn->activeSelf(), popup->activeSelf()};
    Restart();
    return shown;
  }
  std::string number, last;
};

// Code 45 against 45 shows nothing; 47 shows both, with 47 - 45 = 2 on the button. The popup
// leaves the key 1.2.3_47 in the settings, so the next launch at 47 shows only the button. Code 48
// has no key yet and brings the popup back.
TEST_F(UpdateCheck, TheButtonShowsHowFarBehindAndThePopupOncePerVersion) {
  EXPECT_EQ(Check(45), std::make_pair(false, false));
  EXPECT_EQ(Check(47), std::make_pair(true, true));
  EXPECT_EQ(number, "2");
  EXPECT_EQ(last, "1.2.3 - 47");
  EXPECT_EQ(Settings::GetInt("1.2.3_47"), 1);
  EXPECT_EQ(Check(47), std::make_pair(true, false));  // the next launch: the button only
  EXPECT_EQ(Check(48), std::make_pair(true, true));
}

// ---- house ads

class HouseAdsTest : public CrossPromotion {
 protected:
  std::shared_ptr<HouseAds> house = std::make_shared<HouseAds>();
  void SetUp() override {
    CrossPromotion::SetUp();
    // A function and not a copy of the list: the pools are still empty here and fill only during a
    // run.
    house->catalogue = [] { return ControllerServer::PromotedApps(); };
    ServiceRegistry::Provide<IAdsService>(house);
    // The hook is static and could outlive this fixture, so it holds the house ads weakly and does
    // nothing once they are gone.
    ControllerServer::OnAction_EntryFilled = [w = std::weak_ptr<HouseAds>(house)] {
      if (auto a = w.lock()) a->CatalogueChanged();
    };
    Settings::SetInt("MAX_UNLOCK", 5000);
  }
  void TearDown() override {
    // An empty function rather than none, so a later call still has something to run.
    ControllerServer::OnAction_EntryFilled = [] {};
    CrossPromotion::TearDown();
  }
};

// A newer picture of an app reaches the banner on screen at once and a prepared card at its show.
TEST_F(HouseAdsTest, ANewerPictureReachesTheShowingBannerAndThePreparedCard) {
  std::vector<HousePromo> apps{{"App 5", "promo_default", "promo_default", "com.example.app5"},
                               {"App 6", "promo_default", "promo_default", "com.example.app6"}};
  // Captured by reference, so the changes made to the apps further down are what the house ads
  // read next.
  house->catalogue = [&] { return apps; };
  std::vector<std::string> drawn;
  // Records every drawing of the banner, which lets the test count redraws as well as see the
  // latest icon.
  house->view.showBanner = [&](const HousePromo& p) { drawn.push_back(p.name + " " + p.icon); };
  house->Load(AdFormat::Banner, "", {}, {});
  // The banner took the first app, so this card takes the second. The two then get different
  // updates, and a mix-up between them would show.
  const int card = house->Load(AdFormat::Interstitial, "", {}, {});
  h->Step(1);
  ASSERT_TRUE(house->CanShow(card));
  ASSERT_EQ(drawn, std::vector<std::string>{"App 5 promo_default"});
  // The card took App 6: the picture of each arrives; App 5's icon does not stand in for App 6's.
  apps[0].icon = "@pic/5";
  apps[1].picture = "@pic/6";
  apps[1].icon = "";
  house->CatalogueChanged();
  house->CatalogueChanged();  // once a frame however often it is called
  h->Step(1);
  // Two calls before one frame add a single drawing.
  EXPECT_EQ(drawn, (std::vector<std::string>{"App 5 promo_default", "App 5 @pic/5"}));
  house->Show(card);
  ASSERT_NE(house->CardPromo(), nullptr);
  EXPECT_EQ(house->CardPromo()->name, "App 6");
  EXPECT_EQ(house->CardPromo()->picture, "@pic/6");
  EXPECT_EQ(house->CardPromo()->icon, "promo_default");  // a missing picture never blanks one
}

// The house ads, counting the banner loads asked of them.
struct CountingAds : IAdsService {
  // Every call is passed on, so ad numbers and answers are those of the house ads and only the
  // banner loads are counted on the way.
  std::shared_ptr<HouseAds> inner;
  int bannerLoads = 0;
  explicit CountingAds(std::shared_ptr<HouseAds> a) : inner(std::move(a)) {}
  int Load(AdFormat f, const std::string& unit, const std::vector<std::string>& k, AdHandlers hs) override {
    if (f == AdFormat::Banner) ++bannerLoads;
    return inner->Load(f, unit, k, std::move(hs));
  }
  bool CanShow(int ad) const override { return inner->CanShow(ad); }
  void Show(int ad) override { inner->Show(ad); }
  void Hide(int ad) override { inner->Hide(ad); }
  void Destroy(int ad) override { inner->Destroy(ad); }
};

// With a server, the ads load before the pictures arrive: the banner takes an app as soon as
// one is prepared and its icon when that arrives, all on the same ad.
TEST_F(HouseAdsTest, PicturesThatArriveLaterReachTheBannerWithoutAReload) {
  // The two apps that the default list of six promotes.
  for (const std::string stem : {"app5", "app6"}) {
    pictures[stem + "_icon.png"] = Png(8, 8);
    pictures[stem + "_ss.png"] = Png(16, 8);
  }
  HouseAdsView* view = HouseAdsView::Create(house);
  // Provided before GameConfigAds is created, so that its loads go through the counter.
  auto counting = std::make_shared<CountingAds>(house);
  ServiceRegistry::Provide<IAdsService>(counting);
  GameObject::Create("GameConfigSetting")->AddComponent<GameConfigSetting>();
  auto* ads = GameObject::Create("GameConfigAds")->AddComponent<GameConfigAds>();
  h->Step(3);
  ads->ShowBanner(true);
  h->Step(1);
  // No app-list controller exists yet, so there is no app to offer and the first banner load
  // fails. That load must remain the only one up to the end of the test.
  ASSERT_TRUE(Logged("Banner view failed to load an ad with error : no promoted app prepared"));
  EXPECT_FALSE(house->BannerShown());
  ASSERT_EQ(counting->bannerLoads, 1);

  // The newer list, its wide pictures first; the icons are held back.
  {
    std::lock_guard lock(m);
    holdIcons = true;
  }
  auto* c = GameObject::Create("ControllerServer")->AddComponent<ControllerServer>();
  c->SetBaseAddress(srv->Url("/"));
  // The storage may not exist on the first frames, hence the null test. Waiting for both wide
  // pictures makes sure that only the icons are still outstanding.
  ASSERT_TRUE(StepUntil([] {
    auto* ag = AGAssetsStorage::Instance;
    return ag && ag->m_pStructItem.size() == 2 && !ag->m_pStructItem[0].spriteSS.empty() &&
           !ag->m_pStructItem[1].spriteSS.empty();
  }));
  h->Step(2);
  ASSERT_TRUE(house->BannerShown());
  EXPECT_EQ(counting->bannerLoads, 1);
  EXPECT_TRUE(Logged("Banner view loaded an ad with response : house ad: App "));
  // A copy, compared after the icons arrive, to show that the banner kept its app and changed only
  // the picture.
  const std::string name = house->BannerPromo()->name;
  EXPECT_TRUE(name == "App 5" || name == "App 6") << name;
  EXPECT_EQ(house->BannerPromo()->icon, "");
  EXPECT_EQ(view->bannerName->text, name);

  ReleaseIcons();
  // Both counts at zero mean that the last icon has been fetched and handled.
  ASSERT_TRUE(StepUntil([c] { return Http::InFlight() == 0 && c->m_iDownloading == 0; }));
  h->Step(2);
  EXPECT_EQ(counting->bannerLoads, 1);
  ASSERT_TRUE(house->BannerShown());
  EXPECT_EQ(house->BannerPromo()->name, name);
  EXPECT_EQ(house->BannerPromo()->icon.rfind("@pic/", 0), 0u) << house->BannerPromo()->icon;
  // The view must follow as well: the sprite on screen is the new icon, not just the one in the
  // ad's data.
  EXPECT_EQ(view->bannerIcon->sprite, house->BannerPromo()->icon);
}

// No app-list controller is created in this test, so the catalogue stays empty for all three kinds
// of ad.
TEST_F(HouseAdsTest, WithNoAppPreparedEveryAdFailsToLoad) {
  GameObject::Create("GameConfigSetting")->AddComponent<GameConfigSetting>();
  auto* ads = GameObject::Create("GameConfigAds")->AddComponent<GameConfigAds>();
  h->Step(3);
  EXPECT_FALSE(ads->CheckAds_RewardAvailable());
  EXPECT_FALSE(ads->CheckAdsFull_Available());
  EXPECT_TRUE(Logged("Rewarded ad failed to load an ad with error : no promoted app prepared"));
  ads->ShowBanner(true);
  h->Step(2);
  EXPECT_FALSE(house->BannerShown());
}

TEST_F(HouseAdsTest, TheRewardedPromotionPaysWhenTheCountdownEndsAndSkipsWhenClosedEarly) {
  Launch(false);
  auto* ads = GameObject::Create("GameConfigAds")->AddComponent<GameConfigAds>();
  h->Step(3);
  ASSERT_TRUE(ads->CheckAds_RewardAvailable());
  ads->ShowBanner(true);
  EXPECT_TRUE(house->BannerShown());
  int ok = 0, skip = 0;
  ads->ShowRewardVideoAds([&] { ++ok; }, [&] { ++skip; });
  ASSERT_TRUE(house->CardOpen());
  h->Step(1);
  // The ticks add up to 4.9 s and then 5.1 s, so the reward falls between them, while the card is
  // still open.
  house->Tick(4.9f);
  EXPECT_EQ(ok, 0);
  house->Tick(0.2f);
  EXPECT_EQ(ok, 1);
  house->CloseCard();
  // Outlasts the 1.5 s close check: closing after the reward must neither pay a second time nor
  // count as a skip.
  h->RunSeconds(2.f);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(skip, 0);
  ASSERT_TRUE(ads->CheckAds_RewardAvailable());  // the next one loaded on close
  ads->ShowRewardVideoAds([&] { ++ok; }, [&] { ++skip; });
  h->Step(1);
  // Closed after 2 s, before the countdown ends, so the close check reports a skip. The counters
  // carry on from the first round, so ok stays at 1.
  house->Tick(2.f);
  house->CloseCard();
  h->RunSeconds(2.f);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(skip, 1);
}

TEST_F(HouseAdsTest, AnInterstitialIsACardWithAPictureAndClosesToTheNextOne) {
  Launch(false);
  auto* ads = GameObject::Create("GameConfigAds")->AddComponent<GameConfigAds>();
  h->Step(3);
  std::vector<std::string> opened;
  // Takes the place of the store opener, so the click is recorded and no page opens.
  house->openStore = [&](const std::string& p) { opened.push_back(p); };
  ads->ShowInterstitialAds(ShowAdsMenu::Win);
  ASSERT_TRUE(house->CardOpen());
  ASSERT_NE(house->CardPromo(), nullptr);
  EXPECT_FALSE(house->CardPromo()->picture.empty());
  EXPECT_FALSE(house->CardRewarded());
  house->Click(false);
  EXPECT_EQ(opened.size(), 1u);
  house->CloseCard();
  // Gives the closing and the load of the following interstitial the frames they need.
  h->Step(3);
  EXPECT_FALSE(house->CardOpen());
  EXPECT_TRUE(ads->CheckAdsFull_Available());
}

// The ads' and panels' own words come from the language files, like every other screen's.
TEST_F(HouseAdsTest, TheAdsAndPanelsSpeakThePlayersLanguage) {
  // Loaded before any panel or ad is built, so their words are taken from the German texts from
  // the beginning.
  LanguageHelp::LoadUiTexts("German");
  Launch(false);
  HouseAdsView* view = HouseAdsView::Create(house);
  GameObject* canvas = GameObject::Create("Canvas");
  AddMoreGamePanel(canvas);
  AddAdsGamePanel(canvas);
  AddUpdateGame(canvas, {0.f, 0.f});
  AddAdsNativePanel(canvas, {0.f, 0.f});
  auto* ads = GameObject::Create("GameConfigAds")->AddComponent<GameConfigAds>();
  h->Step(3);
  // Opens a rewarded card, because the countdown text is one of the things checked.
  ads->ShowRewardVideoAds([] {}, [] {});
  h->Step(2);
  std::vector<std::string> shown;
  for (GameObject* root : {canvas, view->gameObject})
    for (Text* t : root->GetComponentsInChildren<Text>(true)) shown.push_back(t->text);
  // Compares whole texts, so a short word such as GET is not found inside a longer one.
  auto has = [&](const std::string& word) { return std::find(shown.begin(), shown.end(), word) != shown.end(); };
  for (const char* word : {"LADEN", "ANZEIGE", "INSTALLIEREN", "MEHR SPIELE", "SCHON GEHEN?", "BEENDEN",
                           "NEUE VERSION", "JETZT AKTUALISIEREN", "NEIN DANKE", "deine", "neueste", "SPIELEN"})
    EXPECT_TRUE(has(word)) << word;
  ASSERT_TRUE(view->countdown);
  // Only the beginning is compared, because the number of seconds after it changes.
  EXPECT_EQ(view->countdown->text.rfind("Belohnung in ", 0), 0u) << view->countdown->text;
  for (const char* english : {"GET", "SPONSORED", "INSTALL", "MORE GAMES", "LEAVING?", "NEW VERSION", "PLAY IT"})
    EXPECT_FALSE(has(english)) << english;
  house->CloseCard();
  // The loaded texts are shared by the process, so English is put back for the tests that follow.
  LanguageHelp::LoadUiTexts("English");
}

}  // namespace
