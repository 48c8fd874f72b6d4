// Levels won without a mouse: every swap and every panel through the keyboard cursor, first
// with key events, then with a virtual game controller plugged in while the game runs. The
// events go through the desktop backend's SDL handling, as a player's would.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/backend/sdl/SdlInput.h"
#include "platform/ui/KeyCursor.h"
#include "sim/Bot.h"
#include "sim/SimSession.h"

namespace {

PlayResult PlayWith(int level, uint64_t seed, const std::function<void(NavKey)>& nav) {
  SimSetup setup;
  setup.level = level;
  setup.seed = seed;
  SimSession s(setup);
  KeyCursor::Install();
  auto bot = Bot::Make("greedy");
  PlayOptions opt;
  opt.maxSeconds = 400;
  opt.nav = nav;
  PlayResult r = PlayLevel(s, *bot, opt);
  KeyCursor::Uninstall();
  return r;
}

SDL_Event Key(SDL_Scancode code) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  return e;
}

void Pump(SdlInput& input) {
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PollEvent(&e)) input.Handle(e);
}

}  // namespace

TEST(KeyboardPadPlay, LevelOneWonWithTheKeyboardAlone) {
  SdlInput input;
  int keys = 0;
  // Level 1 opens with its help panel, so a button is pressed by keys before the board.
  PlayResult r = PlayWith(1, 5, [&](NavKey k) {
    static const SDL_Scancode code[] = {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
                                        SDL_SCANCODE_RETURN};
    ASSERT_TRUE(input.Handle(Key(code[static_cast<int>(k)])));
    ++keys;
  });
  EXPECT_TRUE(r.won);
  EXPECT_GT(r.swaps, 0);
  EXPECT_GT(keys, 2 * r.swaps);
}

TEST(KeyboardPadPlay, LevelWonWithAVirtualControllerPluggedInMidRun) {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
  SdlInput input;
  Pump(input);
  ASSERT_EQ(input.controllers(), 0u);
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr);
  Pump(input);
  ASSERT_EQ(input.controllers(), 1u) << "the game opens a controller plugged in while it runs";

  int presses = 0;
  PlayResult r = PlayWith(2, 3, [&](NavKey k) {
    static const SDL_GameControllerButton button[] = {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                                      SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                                                      SDL_CONTROLLER_BUTTON_A};
    SDL_JoystickSetVirtualButton(pad, button[static_cast<int>(k)], 1);
    Pump(input);
    SDL_JoystickSetVirtualButton(pad, button[static_cast<int>(k)], 0);
    Pump(input);
    ++presses;
  });
  EXPECT_TRUE(r.won);
  EXPECT_GT(r.swaps, 0);
  EXPECT_GT(presses, 2 * r.swaps);

  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  Pump(input);
  EXPECT_EQ(input.controllers(), 0u) << "and lets it go when it is pulled out";
  SDL_Quit();
}
