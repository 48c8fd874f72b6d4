#include "platform/anim/MoveClip.h"

#include "platform/anim/Animation.h"
#include "platform/engine/GameObject.h"

void PlayMoveClip(GameObject* obj, Vector3 from, Vector3 to, float duration, bool holdZ, float z, bool decor) {
  Animation* anim = obj->GetComponent<Animation>();
  if (!anim) anim = obj->AddComponent<Animation>();
  anim->playAutomatically = false;
  anim->SetEnabled(true);
  AnimationClip clip("Moveto");
  clip.Curve("", AnimProperty::LocalPositionX, {{0.f, from.x}, {duration, to.x}});
  clip.Curve("", AnimProperty::LocalPositionY, {{0.f, from.y}, {duration, to.y}});
  if (holdZ) clip.Curve("", AnimProperty::LocalPositionZ, {{0.f, z}, {duration, z}});
  // The player must reach the target before it goes off, so the switch is a step at the end.
  clip.SetPlayerEnabled(duration, false);
  clip.Decor(decor);
  anim->AddClip(std::move(clip));
  anim->Play("Moveto");
}
