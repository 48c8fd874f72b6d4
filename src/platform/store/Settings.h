#pragma once
// The process-wide settings store the game calls. Main thread only. The engine opens it at
// start-up, calls EndFrame() once a frame and Close() at quit (which writes out and waits).
// Before Open() values are kept in memory only, so nothing fails, but nothing lasts either.
#include <filesystem>
#include <string>

#include "platform/store/SettingsStore.h"

namespace Settings {

/// Opens the store in folder, closing (and writing out) any store open before.
void Open(const std::filesystem::path& folder);
/// Opens a store that keeps values in memory only, on purpose (a run whose data folder is
/// thrown away): nothing is written, and nothing is warned.
void OpenInMemory();
/// Writes out, waits for the writer and closes.
void Close();
/// True while a store backed by a folder is open.
bool IsOpen();
/// The open store, or the in-memory one when none is open.
SettingsStore& Store();

int GetInt(const std::string& key, int def = 0);
float GetFloat(const std::string& key, float def = 0.f);
std::string GetString(const std::string& key, const std::string& def = "");
void SetInt(const std::string& key, int value);
void SetFloat(const std::string& key, float value);
void SetString(const std::string& key, const std::string& value);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
/// Explicit write-out; true once everything is durable.
bool Save();
void EndFrame();
void Flush();

}  // namespace Settings
