// The settings and satisfaction menus: the support e-mail and its escaping, the store page,
// the music and sound buttons that really mute, the hint switch and the paged help.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/headless/Harness.h"
#include "platform/device/Device.h"
#include "platform/device/UrlText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/store/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "progress/DataLoader.h"
#include "progress/GameConfigSetting.h"
#include "scenes/GameScenes.h"
#include "scenes/ShellPopups.h"
#include "shell/ButtonActionController.h"
#include "shell/ControlSettingMenu.h"
#include "shell/HelpManager.h"
#include "shell/MusicController.h"
#include "shell/SoundController.h"
#include "shell/SoundMusicButtonControll.h"
#include "shell/SpriteToggle.h"

namespace {

// Letters, digits and "-", "_", ".", "*" stay as they are; other bytes become a percent sign and
// two hex digits. Text is escaped byte by byte in UTF-8, so "ö" gives two groups, %C3%B6. A space
// is %20 and not the "+" of form encoding, which a mail program would show as a plus.
TEST(MailEscape, FormEncodingWithSpacesAsPercentTwenty) {
  struct Case {
    const char *in, *out;
  };
  for (Case c : {Case{"[KAV Feedback] Lustrane - Feedback", "%5BKAV%20Feedback%5D%20Lustrane%20-%20Feedback"},
                 Case{"a+b", "a%2Bb"}, Case{"50% & more?", "50%25%20%26%20more%3F"}, Case{"line\nnext", "line%0Anext"},
                 Case{"Größe", "Gr%C3%B6%C3%9Fe"}, Case{"keep-_.*", "keep-_.*"}, Case{"", ""},
                 Case{"don't", "don%27t"}}) {
    EXPECT_EQ(ControlSettingMenu::MyEscapeURL(c.in), c.out) << c.in;
  }
}

// An address keeps "@" and "+", which belong in it. "?" would start the mail's header fields and
// "," would add a recipient, so both are escaped and stay part of the one address.
TEST(MailEscape, AddressesCannotBringTheirOwnHeadersOrRecipients) {
  struct Case {
    const char *in, *out;
  };
  for (Case c : {Case{"support@lustrane.example", "support@lustrane.example"},
                 Case{"a@b.c?bcc=evil@x.y", "a@b.c%3Fbcc%3Devil@x.y"}, Case{"a@b.c,evil@x.y", "a@b.c%2Cevil@x.y"},
                 Case{"first.last+tag@mail.example", "first.last+tag@mail.example"},
                 Case{"a b@c&d", "a%20b@c%26d"}}) {
    EXPECT_EQ(UrlText::EscapeMailAddress(c.in), c.out) << c.in;
  }
  // A whole URL keeps its structure, so ":", "/", "?" and "=" pass through. A "%" that already
  // starts an escape is kept, as in "a%20b", which avoids escaping twice; a lone one, as in
  // "100%", becomes %25.
  for (Case c : {Case{"market://details?id=", "market://details?id="},
                 Case{"https://store.example/app page?id=", "https://store.example/app%20page?id="},
                 Case{"https://s.example/\"><x", "https://s.example/%22%3E%3Cx"},
                 Case{"https://s.example/a%20b", "https://s.example/a%20b"},
                 Case{"https://s.example/100%", "https://s.example/100%25"}}) {
    EXPECT_EQ(UrlText::EscapeUrl(c.in), c.out) << c.in;
  }
}

// Loads a scene with the persistent controllers and a popup canvas, and records URLs in place of
// opening them. The menus' actions can then be checked by the exact link they ask for.
class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::Register("Menus", [] {
      AddPersistentControllers();
      ShellPopups::AddPopupCanvas();
    });
    // Returning true tells the caller that the link was opened, while nothing leaves the test.
    Device::SetUrlOpener([this](const std::string& url) {
      urls.push_back(url);
      return true;
    });
    h.LoadScene("Menus");
    h.Step(1);
  }
  void TearDown() override { SceneManager::Reset(false); }
  Harness h;
  std::vector<std::string> urls;
};

TEST_F(Menus, TheFeedbackMailCarriesTheGameAndDeviceAndEveryPartIsEscaped) {
  // Both values are picked to be traceable: 37 has to turn up in the mail body, and the address
  // carries a space and a query that must come out escaped in the head.
  DataLoader::m_iCurrentLevel = 37;
  GameConfigSetting::instance->strSupportEmail = "help desk@lustrane.example?cc=x";
  GameObject* menu = ShellPopups::OpenByName("settings");
  menu->GetComponent<ControlSettingMenu>()->OnClickBtn_SendFeedback();
  ASSERT_EQ(urls.size(), 1u);
  const std::string& url = urls[0];
  const std::string head = "mailto:help%20desk@lustrane.example%3Fcc%3Dx?subject=%5BKAV%20Feedback%5D%20Lustrane%20-%20Feedback&body=";
  // Fatal on purpose: the checks below cut the URL at the length of the head, which means
  // something only if the URL begins with it.
  ASSERT_EQ(url.substr(0, head.size()), head);
  const std::string rule(33, '-');
  // Model, system and version are read from the same sources as the mail uses, so the text matches
  // on whatever machine runs the test. The scene name is the one registered in SetUp.
  const std::string body = "PLEASE WRITE YOUR ISSUE HERE!(Please attach your screenshot if you have. It will help us easy "
                           "detect the error)\n\n\n\n\n\n\n\n\n\n"
                           "The following information can help us solve your problems. Please don't delete it.\n" +
                           rule + "\nCurrent Level: 37\nCurrent Scene: Menus\nGame Name: Lustrane\n"
                           "Game package: com.lustrane.jewels\nVersion: " + GameConfigSetting::instance->strAppVersion_AND +
                           "\nModel: " + Device::Model() +
                           "\nSystem Version: " + Device::OperatingSystem() + "\n" + rule + "\n";
  EXPECT_EQ(ControlSettingMenu::EmailBody(), body);
  EXPECT_EQ(url.substr(head.size()), ControlSettingMenu::MyEscapeURL(body));
  // Nothing of the body arrives raw: no space, line feed, "&" or "?" after the query starts.
  const std::string q = url.substr(head.size());
  // What follows the head is the escaped body alone. A raw "&" would end it early, and a raw "+"
  // would mean that a space was not written as %20.
  EXPECT_EQ(q.find_first_of(" \n&?+"), std::string::npos);
  // The finished link must also pass the device's own check of which URLs may be opened.
  EXPECT_TRUE(Device::IsAllowedUrl(url));

  // Emptied so that the next mail is again the only entry, at index 0.
  urls.clear();
  menu->GetComponent<ControlSettingMenu>()->OnClickBtn_SendUnsatisfied();
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_NE(urls[0].find("?subject=%5BKAV%20Feedback%5D%20Lustrane%20-%20Unsatisfied&body="), std::string::npos);
}

TEST_F(Menus, SatisfiedOpensTheStorePageWithAnEscapedPackageAndCloseHidesTheMenu) {
  // The package is a value inside the query, so its "&" and "=" are escaped to %26 and %3D. The
  // store URL in front of it keeps its "?" and "=" and only has its space escaped.
  Device::SetPackageId("com.lustrane.jewels&ref=x");
  GameConfigSetting::instance->strStoreUrl = "https://store.example/apps details?id=";
  // Held as a Ref because the menu is destroyed before the last check.
  Ref<GameObject> menu(ShellPopups::OpenByName("satisfied"));
  AudioDevice::ClearRecordedCalls();
  menu->GetComponent<ControlSettingMenu>()->OnClick_Satisfied();
  EXPECT_EQ(urls, std::vector<std::string>{"https://store.example/apps%20details?id=com.lustrane.jewels%26ref%3Dx"});
  EXPECT_EQ(AudioDevice::RecordedCalls(), std::vector<std::string>{"oneshot click"});
  menu->GetComponent<ControlSettingMenu>()->OnClickBtn_Close();
  // Longer than the popup's half second closing delay. The empty Ref afterwards means that the
  // menu was destroyed and not merely made inactive.
  h.RunSeconds(0.6f);
  EXPECT_FALSE(menu);
}

TEST_F(Menus, TheAudioButtonsFollowTheStoreAndReallyMuteThePlayers) {
  // In the store 1 means off and 0 means on. It is set before the menu opens, since the buttons
  // read it when they start; SOUND is left unset, which counts as on.
  Settings::SetInt("MUSIC", 1);
  GameObject* menu = ShellPopups::OpenByName("settings");
  h.Step(1);  // the buttons show the stored state when they start
  auto* ctl = menu->GetComponentInChildren<SoundMusicButtonControll>();
  auto* nav = ButtonActionController::Click;
  MusicController* m = MusicController::Music;
  SoundController* s = SoundController::Sound;
  // ButtonSprite holds music on, music off, sound on and sound off, at 0 to 3.
  EXPECT_EQ(ctl->Music->sprite, nav->ButtonSprite[1]);
  EXPECT_EQ(ctl->Sound->sprite, nav->ButtonSprite[2]);
  EXPECT_TRUE(m->audiosource->mute);
  EXPECT_FALSE(s->audiosource->mute);

  ctl->BMusic();
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(Settings::GetInt("MUSIC", -1), 0);
  EXPECT_FALSE(m->audiosource->mute);
  EXPECT_EQ(ctl->Music->sprite, nav->ButtonSprite[0]);
  ctl->BMusic();  // twice: back where it was
  EXPECT_EQ(Settings::GetInt("MUSIC", -1), 1);
  EXPECT_TRUE(m->audiosource->mute);
  EXPECT_EQ(ctl->Music->sprite, nav->ButtonSprite[1]);

  // Switching sound off makes no click; switching it on does.
  AudioDevice::ClearRecordedCalls();
  ctl->BSound();
  EXPECT_EQ(Settings::GetInt("SOUND", -1), 1);
  EXPECT_TRUE(s->audiosource->mute);
  EXPECT_EQ(ctl->Sound->sprite, nav->ButtonSprite[3]);
  ASSERT_EQ(AudioDevice::RecordedCalls().size(), 1u);
  // The one recorded entry is marked as muted, so the press on the way to "off" is not heard.
  EXPECT_NE(AudioDevice::RecordedCalls()[0].find("muted"), std::string::npos);
  AudioDevice::ClearRecordedCalls();
  ctl->BSound();
  EXPECT_FALSE(s->audiosource->mute);
  // An entry without the muted mark shows that the player was unmuted before the click was played,
  // so the order of those two steps matters.
  EXPECT_EQ(AudioDevice::RecordedCalls(), std::vector<std::string>{"oneshot click"});

  // The stored switch is what SetButtonState applies, whoever changed it.
  Settings::SetInt("SOUND", 1);
  Settings::SetInt("MUSIC", 0);
  ctl->SetButtonState();
  EXPECT_TRUE(s->audiosource->mute);
  EXPECT_FALSE(m->audiosource->mute);
}

TEST_F(Menus, TheHintSwitchStartsOnAtFirstLaunchAndStoresEachPress) {
  // The test rests on the key being absent: only then does the switch starting on, and writing 1,
  // show the first-launch default.
  ASSERT_FALSE(Settings::HasKey("UseHint"));
  GameObject* menu = ShellPopups::OpenByName("settings");
  h.Step(1);
  auto* sw = menu->GetComponentInChildren<SpriteToggle>();
  ASSERT_NE(sw, nullptr);
  EXPECT_TRUE(sw->bIsOn());
  EXPECT_EQ(Settings::GetInt("UseHint", -1), 1);
  EXPECT_EQ(sw->m_pImage->sprite, sw->m_pSpriteOn);
  sw->OnButtonClick_Hint();
  EXPECT_EQ(Settings::GetInt("UseHint", -1), 0);
  // The image follows the switch in the next frame, so a step comes before each look at the
  // sprite.
  h.Step(1);
  EXPECT_EQ(sw->m_pImage->sprite, sw->m_pSpriteOff);
  sw->ToggleChange();  // flips the look, not the store
  h.Step(1);
  EXPECT_EQ(sw->m_pImage->sprite, sw->m_pSpriteOn);
  EXPECT_EQ(Settings::GetInt("UseHint", -1), 0);

  // A stored "off" is what the next menu shows.
  GameObject* again = ShellPopups::OpenByName("settings");
  h.Step(1);
  EXPECT_FALSE(again->GetComponentInChildren<SpriteToggle>()->bIsOn());
}

// Uses the menu scene of its base and adds a help viewer built by hand, so paging can be tried
// with any number of pages, even none.
class Help : public Menus {
 protected:
  // A viewer of `pages` pages with its dots.
  HelpManager* Viewer(int pages) {
    // Pages are named "page0", "page1" and so on, each with one dot as a child. Everything is
    // filled in before the step, because the viewer shows its first page when it starts.
    GameObject* o = GameObject::Create("Help");
    auto* hm = o->AddComponent<HelpManager>();
    hm->ImgGUI = o->AddComponent<Image>();
    for (int i = 0; i < pages; ++i) {
      hm->arrSpriteGUI.push_back("page" + std::to_string(i));
      GameObject* dot = GameObject::Create("Dot", &o->transform);
      hm->arrObjShowCurPage.emplace_back(dot->AddComponent<Toggle>());
    }
    h.Step(1);
    return hm;
  }
  // Counting the lit dots shows that the previous one was switched off, which looking at the
  // current dot alone would miss.
  static int LitDots(HelpManager* hm) {
    return static_cast<int>(std::count_if(hm->arrObjShowCurPage.begin(), hm->arrObjShowCurPage.end(),
                                          [](const Ref<Toggle>& t) { return t->isOn; }));
  }
};

TEST_F(Help, PagingWrapsAtBothEndsAndOnePageStaysPut) {
  HelpManager* one = Viewer(1);
  EXPECT_EQ(one->ImgGUI->sprite, "page0");
  one->OnClickButton_Next();
  one->OnClickButton_Pre();
  EXPECT_EQ(one->curNum, 0);

  HelpManager* three = Viewer(3);
  EXPECT_EQ(three->curNum, 0);
  // From page 0 back wraps to 2, the last of three; the next press forward wraps to 0, and two
  // more reach 2 again.
  three->OnClickButton_Pre();
  EXPECT_EQ(three->curNum, 2);
  EXPECT_EQ(three->ImgGUI->sprite, "page2");
  EXPECT_TRUE(three->arrObjShowCurPage[2]->isOn);
  EXPECT_EQ(LitDots(three), 1);
  three->OnClickButton_Next();
  EXPECT_EQ(three->curNum, 0);
  three->OnClickButton_Next();
  three->OnClickButton_Next();
  EXPECT_EQ(three->curNum, 2);
  EXPECT_EQ(LitDots(three), 1);

  // With no pages there is nothing to wrap around, so the index must stay at 0 and no sprite or
  // dot may be looked up.
  HelpManager* none = Viewer(0);
  none->OnClickButton_Next();
  EXPECT_EQ(none->curNum, 0);
}

// Steps through the real help popup from its first page. At each stop exactly one page object is
// active, it is the one at the current index, and it shows some of the game's own art.
TEST_F(Help, TheShippedPagesTeachEveryPieceWithTheGamesArtOnePageAtATime) {
  GameObject* popup = ShellPopups::OpenByName("help");
  h.Step(1);
  auto* hm = popup->GetComponent<HelpManager>();
  const auto& keys = ShellPopups::HelpPageKeys();
  // Fatal if the counts differ, because the loop uses one index for both the pages and their keys.
  ASSERT_EQ(hm->PageCount(), static_cast<int>(keys.size()));
  for (const char* k : {"swap", "runs", "bomb", "magic", "lightning", "time", "layers", "lock", "ice", "star", "clock"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
  for (int i = 0; i < hm->PageCount(); ++i) {
    int shown = 0;
    // Adds up the active flags, so a page left on after paging would make the sum 2.
    for (auto& p : hm->arrObjPage) shown += p->activeSelf();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(hm->arrObjPage[i]->activeSelf());
    EXPECT_FALSE(hm->arrSpriteGUI[i].empty());
    // Art of the game's own on every page.
    bool art = false;
    // rfind with position 0 can match only at the very start, so it tests for a name prefix. One
    // image with such a name is enough for the page.
    for (Image* im : hm->arrObjPage[i]->GetComponentsInChildren<Image>())
      art |= im->sprite.rfind("jewel_", 0) == 0 || im->sprite.rfind("ui_timebar", 0) == 0;
    EXPECT_TRUE(art) << keys[i];
    hm->OnClickButton_Next();
  }
  // One press for each page has been made, so the last one wrapped back to the first.
  EXPECT_EQ(hm->curNum, 0);
}

}  // namespace
