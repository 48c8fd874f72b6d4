/*
 * Fills one row of the more-games list and keeps its package, so that a tap can open the store
 * page through ControllerServer.
 */
#include "services/MGItemManager.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/ControllerServer.h"

void MGItemManager::SetItemInfo(int, const std::string& icon, const std::string& name, const std::string& description,
                                const std::string& package) {
  // An empty icon leaves the present sprite in place rather than blanking it.
  if (!icon.empty() && m_ImgIcon) m_ImgIcon->sprite = icon;
  if (m_txName) m_txName->text = name.empty() ? "App Name Loading..." : name;
  if (m_txDescription) m_txDescription->text = description;
  m_strPackage = package;
}

void MGItemManager::OnClickItem() {
  if (m_strPackage.empty() || !ControllerServer::Instance) return;
  ControllerServer::Instance->OpenStorePage(m_strPackage);
}
