// Resources by name and what the device layer reports and refuses.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/backend/headless/Harness.h"
#include "platform/device/Device.h"
#include "platform/device/Paths.h"
#include "platform/res/Resources.h"

namespace fs = std::filesystem;

namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  Harness h;
  std::vector<fs::path> saved = Resources::SearchPath();
  void TearDown() override { Resources::SetSearchPath(saved); }
  void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
};

TEST_F(ResourcesTest, NamesResolveThroughTheSearchPathInOrder) {
  fs::path a = h.dataDir() / "a", b = h.dataDir() / "b";
  Write(b / "Maps/12.txt", "from b");
  Write(b / "Maps/13.txt", "b13");
  Write(a / "Maps/12.txt", "from a");
  Resources::SetSearchPath({a, b});
  EXPECT_EQ(Resources::LoadText("Maps/12"), "from a");
  EXPECT_EQ(Resources::LoadText("Maps/13"), "b13");
  EXPECT_FALSE(Resources::LoadText("Maps/14").has_value());
  h.OverlayResource("Maps/12", "overlay");
  EXPECT_EQ(Resources::LoadText("Maps/12"), "overlay");
}

TEST_F(ResourcesTest, NamesThatLeaveTheFoldersAreRefused) {
  fs::path root = h.dataDir() / "res";
  Write(root / "Maps/1.txt", "inside");
  Write(h.dataDir() / "secret.txt", "outside");
  Resources::SetSearchPath({root});
  for (const char* bad : {"../secret", "Maps/../../secret", "/etc/passwd", "", "..", "Maps/.."}) {
    EXPECT_FALSE(Resources::IsSafeName(bad)) << bad;
    EXPECT_FALSE(Resources::LoadText(bad).has_value()) << bad;
  }
  for (const char* bad : {"Maps/../1", "a/b/..", "\\etc\\passwd", "../"})
    EXPECT_FALSE(Resources::IsSafeName(bad)) << bad;
  // Dots that are not a whole part stay inside.
  for (const char* good : {"Maps/1", "..a", "Maps/..1", "a..b/c", "Maps/./1", "Maps//1", "art/x.svg"})
    EXPECT_TRUE(Resources::IsSafeName(good)) << good;
  EXPECT_EQ(Resources::LoadText("Maps/1"), "inside");
  EXPECT_EQ(Resources::Find("Maps/1.txt"), root / "Maps/1.txt");
  EXPECT_FALSE(Resources::Find("Maps").has_value());  // a folder is no resource
}

// The game and the tests look at the folders every time; a process that declares its
// resources unchanging keeps each answer, hit or miss, until it switches or the search path
// changes. Either way the answers for the same files are the same.
TEST_F(ResourcesTest, UnchangingResourcesAreLookedUpOnceAndForgottenWithTheSearchPath) {
  fs::path a = h.dataDir() / "ua", b = h.dataDir() / "ub";
  Write(a / "Maps/1.txt", "one");
  Write(b / "Maps/1.txt", "b one");
  fs::create_directories(a / "Maps/3.txt");  // a folder is no resource
  struct Case { bool unchanging; const char* text1; bool found2; };
  for (const Case& c : {Case{false, "one again", true}, Case{true, "one", false}}) {
    SCOPED_TRACE(c.unchanging);
    Write(a / "Maps/1.txt", "one");
    fs::remove(a / "Maps/2.txt");
    Resources::SetSearchPath({a, b});
    Resources::SetUnchanging(c.unchanging);
    EXPECT_EQ(Resources::LoadText("Maps/1"), "one");
    EXPECT_EQ(Resources::Find("Maps/1.txt"), a / "Maps/1.txt");
    EXPECT_FALSE(Resources::Find("Maps/2.txt").has_value());
    EXPECT_FALSE(Resources::Find("Maps/3.txt").has_value());
    EXPECT_FALSE(Resources::LoadText("../Maps/1").has_value());
    // The files change under the process.
    Write(a / "Maps/1.txt", "one again");
    Write(a / "Maps/2.txt", "two");
    EXPECT_EQ(Resources::LoadText("Maps/1"), c.text1);
    EXPECT_EQ(Resources::Find("Maps/2.txt").has_value(), c.found2);
    h.OverlayResource("Maps/1", "overlay");  // an overlay still comes first
    EXPECT_EQ(Resources::LoadText("Maps/1"), "overlay");
    Resources::ClearOverlays();
    // A new search path is looked at afresh.
    Resources::SetSearchPath({b, a});
    EXPECT_EQ(Resources::LoadText("Maps/1"), "b one");
    EXPECT_EQ(Resources::LoadText("Maps/2"), "two");
    Resources::AddSearchPath(a);
    Resources::SetSearchPath({a});
    EXPECT_EQ(Resources::LoadText("Maps/1"), "one again");
  }
  Resources::SetUnchanging(false);
}

// A harness makes its data folder at once, or (a simulated run) only when something asks
// for it; the folder is private and goes with the harness either way.
TEST(HarnessDataFolder, MadeAtOnceOrWhenFirstAskedAndRemovedAtTheEnd) {
  for (bool eager : {true, false}) {
    SCOPED_TRACE(eager);
    fs::path dir;
    {
      Harness::Options o;
      o.settingsOnDisk = false;
      o.makeDataDir = eager;
      Harness h(o);
      dir = h.dataDir();
      EXPECT_EQ(fs::is_directory(dir), eager);
      EXPECT_EQ(Paths::DataDir(), dir);
      ASSERT_TRUE(fs::is_directory(dir));
      EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
      std::ofstream(dir / "kept.txt") << "x";
    }
    EXPECT_FALSE(fs::exists(dir));
  }
}

TEST(DeviceTest, LanguageFromLocale) {
  struct Case { const char* locale; const char* language; };
  const Case cases[] = {
      {"de_DE.UTF-8", "German"}, {"en_US.UTF-8", "English"}, {"pt_BR", "Portuguese"},
      {"zh_CN.UTF-8", "Chinese (simplified)"}, {"zh_TW.UTF-8", "Chinese (traditional)"},
      {"zh_HK", "Chinese (traditional)"}, {"sr_RS@latin", "Serbo-Croatian"}, {"nb_NO.UTF-8", "Norwegian"},
      {"he_IL", "Hebrew"}, {"fo_FO", "Faroese"}, {"xx_YY", "Unknown"}, {"", "Unknown"}};
  for (const Case& c : cases) EXPECT_EQ(Device::LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(DeviceTest, UrlsOutsideTheAllowListAreNeverHandedOver) {
  Harness h;
  std::vector<std::string> opened;
  Device::SetUrlOpener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  EXPECT_TRUE(Device::OpenURL("https://example.org/app?id=1"));
  EXPECT_TRUE(Device::OpenURL("mailto:help@example.org?subject=Hi"));
  EXPECT_TRUE(Device::OpenURL("market://details?id=com.lustrane.jewels"));
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "no-scheme", "https://x\n--flag", "; rm -rf ~"})
    EXPECT_FALSE(Device::OpenURL(bad)) << bad;
  EXPECT_EQ(opened.size(), 3u);
}

TEST(DeviceTest, DataFolderFollowsOverrideThenEnvironment) {
  fs::path tmp = fs::temp_directory_path() / ("lustrane-paths-" + std::to_string(::getpid()));
  Paths::SetDataDir(tmp / "override");
  EXPECT_EQ(Paths::DataDir(), tmp / "override");
  EXPECT_TRUE(fs::is_directory(tmp / "override"));
  Paths::SetDataDir({});
  ::setenv("LUSTRANE_DATA_DIR", (tmp / "env").c_str(), 1);
  EXPECT_EQ(Paths::DataDir(), tmp / "env");
  ::unsetenv("LUSTRANE_DATA_DIR");
  ::setenv("XDG_DATA_HOME", (tmp / "xdg").c_str(), 1);
  EXPECT_EQ(Paths::DataDir(), tmp / "xdg" / "lustrane");
  ::unsetenv("XDG_DATA_HOME");
  fs::remove_all(tmp);
}

}  // namespace
