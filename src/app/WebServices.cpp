/*
 * Creates the services that reach the web from the addresses in NetSettings and registers them in
 * the ServiceRegistry. House ads take their catalogue and store links from ControllerServer, which
 * in turn tells them when an entry has been filled.
 */
#include "app/WebServices.h"

#include <memory>

#include "platform/device/Paths.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/net/Http.h"
#include "platform/net/NetSettings.h"
#include "platform/services/DesktopAnalytics.h"
#include "platform/services/HouseAds.h"
#include "platform/services/HttpRemoteConfig.h"
#include "platform/services/StoreReview.h"
#include "services/ControllerServer.h"

void ProvideWebServices() {
  Http::SetCaFile(NetSettings::CaFile());
  ServiceRegistry::Provide<IRemoteConfigService>(std::make_shared<HttpRemoteConfig>(NetSettings::RemoteSettingsUrl()));
  if (NetSettings::AnalyticsOn()) {
    // One object serves both analytics interfaces; with analytics off neither is registered here.
    auto a = std::make_shared<DesktopAnalytics>(Paths::DataDir(), NetSettings::AnalyticsUploadUrl());
    ServiceRegistry::Provide<IEventAnalytics>(a);
    ServiceRegistry::Provide<IProgressionAnalytics>(a);
  }
  ServiceRegistry::Provide<IReviewService>(std::make_shared<StoreReview>(NetSettings::StorePageUrl()));
  auto house = std::make_shared<HouseAds>();
  house->catalogue = [] { return ControllerServer::PromotedApps(); };
  house->openStore = [](const std::string& package) {
    // Instance is tested at the time of the call, so without a ControllerServer the request is
    // dropped.
    if (ControllerServer::Instance) ControllerServer::Instance->OpenStorePage(package);
  };
  // Pictures that arrive after the first loads reach the ads already prepared or showing.
  ControllerServer::OnAction_EntryFilled = [w = std::weak_ptr<HouseAds>(house)] {
    if (auto h = w.lock()) h->CatalogueChanged();
  };
  ServiceRegistry::Provide<IAdsService>(house);
}
