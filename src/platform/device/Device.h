#pragma once
// What the game asks of the device: language, model, OS text, package id, URLs, quitting,
// and the pause and quit moments at which the settings store is written out.
#include <functional>
#include <string>

namespace Device {
/// The device language by name as the game's language table knows it ("German",
/// "Chinese (simplified)", "English", …), "Unknown" when the locale names none.
std::string Language();
/// Language name for a locale string such as "de_DE.UTF-8" or "zh_TW".
std::string LanguageFromLocale(const std::string& locale);
/// Overrides the language (tests, the --lang option). Empty: back to the locale.
void SetLanguage(const std::string& name);
/// Device model text ("Desktop x86_64").
std::string Model();
/// Operating-system text ("Linux 6.1.0 …").
std::string OperatingSystem();
/// Package identifier; a setting. Default "com.lustrane.jewels".
std::string PackageId();
void SetPackageId(const std::string& id);
/// True on a phone; false on the desktop.
bool IsMobilePlatform();

/// Whether a URL's scheme is on the allow-list (http, https, mailto, market).
bool IsAllowedUrl(const std::string& url);
/// Opens a URL with the desktop's opener, without a shell; refused schemes are logged.
/// Returns whether it was handed over.
bool OpenURL(const std::string& url);
/// Replaces the opener (tests record URLs instead of opening them).
void SetUrlOpener(std::function<bool(const std::string&)> opener);

/// Asks the application to quit at the end of the frame.
void Quit();
bool QuitRequested();
void ClearQuit();

/// Registers a callback for the pause moment (app minimised or losing focus) and the quit moment.
void OnPause(std::function<void()> f);
void OnQuit(std::function<void()> f);
/// The backends call these at those moments.
void NotifyPause();
void NotifyQuit();
/// Drops registered callbacks and overrides (engine reset).
void Reset();
}  // namespace Device
