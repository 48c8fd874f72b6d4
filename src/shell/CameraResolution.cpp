/*
 * Sets an orthographic camera's half-height from the screen's width / height ratio when the
 * component awakes. Awake picks the map or play table by the active scene's name and reads it
 * through Lookup; in other scenes the camera keeps its size. Later changes of screen size are not
 * followed.
 */
#include "shell/CameraResolution.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

CameraResolution::CameraResolution()
    : XMap{0.461f, 0.486f, 0.562f, 0.586f, 0.6f, 0.625f, 0.66f, 0.7f},
      YMap{5.421f, 5.138f, 4.448f, 4.266f, 4.166f, 4.0f, 3.749f, 3.571f},
      XPlay{0.4615f, 0.4864f, 0.5555f, 0.562f, 0.5625f, 0.5859f, 0.6f, 0.625f, 0.64f, 0.6428f, 0.6578f, 0.6666f, 0.7f, 0.75f},
      YPlay{4.88f, 4.84f, 5.5f, 5.96f, 6.06f, 6.04f, 5.95f, 5.8f, 5.79f, 5.88f, 5.89f, 5.98f, 5.91f, 6.02f} {}

float CameraResolution::Lookup(const std::vector<float>& X, const std::vector<float>& Y, float r) {
  if (X.empty() || X.size() != Y.size()) return 5.f;
  if (r <= X.front()) return Y.front();
  if (r > X.back()) return Y.back();
  size_t b = 1;
  while (b < X.size() && X[b] < r) ++b;
  // Here X[b - 1] < r <= X[b], so the divisor is above zero even if the table repeats a point. On
  // the map table, r = 0.5 lies between 0.486 and 0.562 and gives 5.138 - 0.014 * 0.69 / 0.076,
  // about 5.011.
  return Y[b - 1] + (r - X[b - 1]) * (Y[b] - Y[b - 1]) / (X[b] - X[b - 1]);
}

void CameraResolution::Awake() {
  Camera* cam = GetComponent<Camera>();
  // A camera on this object goes first; the main camera is the fallback.
  if (!cam) cam = Camera::main;
  if (!cam || Screen::height <= 0) return;
  const float r = static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
  const std::string& scene = SceneManager::GetActiveSceneName();
  if (scene.find("MapScene") != std::string::npos)
    cam->orthographicSize = Lookup(XMap, YMap, r);
  else if (scene.find("PlayScene") != std::string::npos)
    cam->orthographicSize = Lookup(XPlay, YPlay, r);
}
