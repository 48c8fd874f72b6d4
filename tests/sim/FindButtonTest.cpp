// The simulator finds a button by its name or the last parts of its path: only an active,
// enabled, interactable button with a rect, the first in scene order.
#include <gtest/gtest.h>

#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "sim/SimSession.h"

namespace {

// Builds a small tree of panels and buttons, then checks which object a lookup by name returns.
// Make hangs each object on its parent at once, so siblings stand in the order of the calls.
// Leaving out the rect or the button breaks one condition at a time. The panel is hidden last,
// because that changes the answers the table relies on.
GameObject* Make(const char* name, GameObject* parent, bool button = true, bool rect = true) {
  GameObject* o = GameObject::Create(name, parent ? &parent->transform : nullptr);
  if (rect) o->AddComponent<RectTransform>();
  if (button) o->AddComponent<Button>();
  return o;
}

TEST(FindButton, ByNameOrPathEndOnlyALiveButtonWithARect) {
  Harness h;
  GameObject* root = Make("Canvas", nullptr, false);
  GameObject* help = Make("MenuHelp", root, false);
  GameObject* pause = Make("Pause", root, false);
  // Two buttons share this name. Help was made before Pause, so the bare name gives this one, and
  // reaching the other takes a longer path or a search under Pause.
  GameObject* helpClose = Make("Close", help);
  GameObject* pauseClose = Make("Close", pause);
  GameObject* plain = Make("Resume", pause, false);         // no button
  GameObject* noRect = Make("Retry", pause, true, false);   // no rect
  GameObject* off = Make("Next", pause);
  GameObject* grey = Make("Home", pause);
  GameObject* disabled = Make("Share", pause);
  Make("Inner", Make("Deep", help, false));
  // Each of these three keeps its rect and its button, so a null result can come only from the one
  // switch turned off here.
  off->SetActive(false);
  grey->GetComponent<Button>()->interactable = false;
  disabled->GetComponent<Button>()->SetEnabled(false);
  (void)plain, (void)noRect;

  struct Case { const char* name; GameObject* under; GameObject* found; };
  const Case cases[] = {
      {"Close", nullptr, helpClose},           // the first in scene order
      {"Pause/Close", nullptr, pauseClose},
      {"Canvas/Pause/Close", nullptr, pauseClose},
      {"MenuHelp/Close", nullptr, helpClose},
      {"Close", pause, pauseClose},
      {"MenuHelp/Close", pause, nullptr},       // under another panel
      {"Other/Close", nullptr, nullptr},
      {"X/Canvas/Pause/Close", nullptr, nullptr},
      {"Resume", nullptr, nullptr},
      {"Retry", nullptr, nullptr},
      {"Next", nullptr, nullptr},
      {"Home", nullptr, nullptr},
      {"Share", nullptr, nullptr},
      {"Deep/Inner", nullptr, help->transform.GetChild(1)->GetChild(0)->gameObject},
      {"Deep", nullptr, nullptr},
      {"", nullptr, nullptr},
      {"Pause/", nullptr, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(SimSession::FindButton(c.name, c.under), c.found) << c.name;
  // Hiding the panel must hide what is below it: Inner is no longer found, though its own active
  // flag was never touched.
  help->SetActive(false);
  EXPECT_EQ(SimSession::FindButton("Close"), pauseClose);
  EXPECT_EQ(SimSession::FindButton("Deep/Inner"), nullptr);
}

}  // namespace
