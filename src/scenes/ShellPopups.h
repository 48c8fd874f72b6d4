#pragma once
// Scene content of the shared popups and menus: the popup canvas, the rate popup and menus,
// the settings and satisfaction menus, the help pages and the level target popup.
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

class CameraMovement;

namespace ShellPopups {

/// The canvas popups open on ("CanvasUIPopup"), over every other canvas.
GameObject* AddPopupCanvas();

/// The map's automatic rate popup ("RatePopup").
Template RatePopup();
/// The map's rate menu ("RateMenu", ControlRate).
Template RateMenu();
/// The settings menu ("SettingMenu"): music, sound, hints, help, feedback, rating.
Template SettingMenu();
/// The satisfaction menu ("SatisfiedMenu"): store page or a feedback mail.
Template SatisfiedMenu();
/// The help pages ("HelpPopup").
Template HelpPopup();
/// The level's goal ("TargetPopup"), which closes itself and lets taps through; in classic
/// mode the score the level needs.
Template TargetPopup(int level, bool classic = false);
/// The help pages' keys in order ("swap", "runs", …).
const std::vector<std::string>& HelpPageKeys();

/// The play scene's rate menu (MenuRate) on `canvas`, hidden; returns its object.
GameObject* BuildMenuRate(GameObject* canvas);

/// A music and a sound button under `parent` at their places, driven by a
/// SoundMusicButtonControll on `parent`.
void AudioButtons(GameObject* parent, Vector2 music, Vector2 sound, float side, const std::string& plate);

/// The home screen's share: the popup canvas and a settings button in the top corner.
void AddHomeButtons(GameObject* canvas);
/// The world map's share: the popup canvas, the rate popup and satisfaction menu openers of the
/// map camera, and at the foot of the screen the music and sound buttons, the rate button
/// (opening the rate menu) and the feedback button (the satisfaction menu).
void AddMapButtons(GameObject* canvas, CameraMovement* cm);

/// Opens one of the popups above by name ("rate", "ratemenu", "settings", "satisfied", "help",
/// "target") on the current scene's popup canvas (made when missing), or shows the play scene's
/// rate menu ("menurate"); "help1" … "help11" open the help on that page, and "pause", "revive"
/// "lose" and "hints" stage those play-scene screens once the level is in play. nullptr for other names
/// or without the scene they need.
GameObject* OpenByName(const std::string& name);
/// The names OpenByName knows (the help pages aside), and whether it knows `name`.
const std::vector<std::string>& Names();
bool Knows(const std::string& name);

}  // namespace ShellPopups
