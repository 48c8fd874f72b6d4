#pragma once
// The cross-promotion client: at launch it compares the server's list version with the stored
// one, downloads a newer list, and prepares the three pools (exit panel, result-screen panel,
// more-games list) with their pictures. Every answer is untrusted: a version or list that does
// not read is refused with a log line and the stored list stays. With no server address
// (the default) nothing is requested and the pictures shipped with the game are used.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/services/HouseAds.h"

#include "platform/engine/SingletonComponent.h"

class ControllerServer : public SingletonComponent<ControllerServer> {
 public:
  /// The one live instance (surviving scene loads).
  inline static ControllerServer*& Instance = live;

  /// Picture used when a download fails and nothing is shipped for it. Default "promo_default".
  std::string m_spriteDefault = "promo_default";
  /// The server's two addresses (base + "GetVersion.php" / "GetListApp.php"); "" = offline.
  std::string strUrlVersion, strUrlDataListApp;
  /// The base the two addresses are under (relative picture addresses resolve against it).
  std::string strUrlBase;
  /// The store page of an app is this + its package. Default "market://details?id=".
  std::string strStoreUrlPrefix = "market://details?id=";
  /// The parsed list in use (none before one read). Read only: a list read again (every
  /// run reads the stored one) is shared, not parsed again.
  std::shared_ptr<const nlohmann::json> m_JsonDataAppList;
  /// The newest version of this game as the list announces it.
  std::string m_strServerVersion_AND = "1.1.01";
  int m_iServerVersionCode_AND = 1;
  std::string m_strServerVersion_IOS = "1.1.01";
  int m_iServerVersionCode_IOS = 1;
  /// Longest list accepted; a longer one is refused. Default 100 entries.
  size_t maxListEntries = 100;
  /// Picture downloads in flight.
  int m_iDownloading = 0;
  /// Called each time an entry of a pool is filled (its picture arrived, or the shipped or
  /// default one stands in), so what shows the apps can take the newest. Default nothing.
  inline static std::function<void()> OnAction_EntryFilled = [] {};

  /// Sets both addresses from a base address ("" = offline).
  void SetBaseAddress(const std::string& base);

  void Start() override;

  /// The start sequence.
  Routine IEStart();
  /// Makes the three pools from m_JsonDataAppList and starts the picture downloads.
  void PrepareLoadInfoListApp();
  /// Waits 3 s, then opens the more-games panel.
  Routine IEWaitToActiveMG();
  /// The other apps of the prepared pools as house ads: name, icon, wide picture, package.
  static std::vector<HousePromo> PromotedApps();
  /// Opens the store page of a package when it is one a store address can take.
  bool OpenStorePage(const std::string& package) const;

  /// Reads a list answer: an object with a "data" array of at most maxListEntries objects whose
  /// members are all texts. `why` says what was wrong.
  bool ReadList(const std::string& text, std::shared_ptr<const nlohmann::json>& out, std::string& why) const;
  /// Reads "version" → "ver" (a number or a text holding one).
  static bool ReadVersion(const std::string& text, float& ver);
  /// A package identifier a store address can take ("com.maker.game").
  static bool IsValidPackage(const std::string& package);
  /// The picture shipped for a picture address ("…/glimwick_icon.png" → "promo_glimwick_icon"),
  /// or "" when none is.
  static std::string ShippedPicture(const std::string& url);

 private:
  Routine IEDownload(std::string url, int pool, int slot, std::string name, std::string pack, std::string description);
  void Fill(int pool, int slot, const std::string& sprite, const std::string& name, const std::string& pack,
            const std::string& description);
  bool online() const { return !strUrlVersion.empty(); }
};
