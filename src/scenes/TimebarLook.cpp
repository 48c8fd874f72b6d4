/*
 * Repaints the bar every frame from the shared Timer. Classic mode writes only the score line and
 * leaves early, so the fill's colour and the label's visibility stay as they were. Otherwise a
 * single flag, warn, picks the sprite, the label's visibility and the colour together.
 */
#include "scenes/TimebarLook.h"

#include <cmath>
#include <string>
#include <string_view>

#include "board/GameController.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "play/Timer.h"
#include "progress/PLayerInfo.h"
#include "services/LanguageHelp.h"

void TimebarLook::Update() {
  Timer* t = Timer::timer;
  if (!t || !fill || !label) return;
  if (classic) {
    const int level = PLayerInfo::MapPlayer ? PLayerInfo::MapPlayer->Level() : 1;
    const int score = PLayerInfo::Info ? PLayerInfo::Info->Score : 0;
    label->text = std::to_string(score) + " / " + std::to_string(level * Timer::ClassicBaseScore);
    return;
  }
  const bool playing = GameController::action && GameController::action->GameState == GameController::PLAYING;
  // Exactly 30 s left does not warn yet, and neither does 0 s or a Timer whose warning object is
  // inactive.
  const bool warn = playing && t->GameTime > 0.f && t->GameTime < kWarnSeconds && t->objTimebarWarn &&
                    t->objTimebarWarn->activeSelf();
  label->gameObject->SetActive(warn);
  // Most frames the name is the one already there: compared (lengths first), not copied again.
  using namespace std::string_view_literals;
  if (const std::string_view sprite = warn ? "ui_timebar_fill_warn"sv : "ui_timebar_fill"sv; fill->sprite != sprite)
    fill->sprite = sprite;
  // White undoes the last pulse, which may have left the fill dimmed.
  if (!warn) {
    fill->color = Color::White();
    return;
  }
  // The red fill brightens and dims about once a second; it is never hidden.
  const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(Time::time) * 2.f * 3.14159265f * 1.2f);
  // pulse runs from 0 to 1, so v stays between 0.75 and 1.
  const float v = 0.75f + 0.25f * pulse;
  fill->color = Color{v, v, v, 1.f};
  // Rounded up: 29.2 shows 30 and 0.4 shows 1, so 0 never appears during the warning.
  label->text = LanguageHelp::Get("time_seconds", "{0} s", std::to_string(static_cast<int>(std::ceil(t->GameTime))));
}
