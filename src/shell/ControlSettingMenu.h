#pragma once
// The settings and satisfaction menus' buttons, and the support e-mail they compose.
#include <string>

#include "platform/engine/Component.h"

class ControlSettingMenu : public Component {
 public:
  /// Hides the menu (a menu opened as a popup closes as one).
  void OnClickBtn_Close();
  /// A support e-mail titled "… - Feedback" / "… - Unsatisfied".
  void OnClickBtn_SendFeedback();
  void OnClickBtn_SendUnsatisfied();
  /// Click sound; the game's store page.
  void OnClick_Satisfied();

  /// Opens "mailto:" + address + "?subject=" + subject + "&body=" + body, each escaped, with
  /// the device's URL opener.
  static void SendEmail(const std::string& email, const std::string& subject, const std::string& body);
  /// Percent-encodes as a web form does, then writes each "+" (a space) as "%20".
  static std::string MyEscapeURL(const std::string& url);
  /// The subject of a support e-mail of this kind ("Feedback", "Unsatisfied").
  static std::string Subject(const std::string& kind);
  /// The body: room to write, then the level, scene, game, version and device.
  static std::string EmailBody();
};
