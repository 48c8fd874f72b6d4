/*
 * Turns the animator off, or does nothing if amin is empty.
 */
#include "board/glass.h"

#include "platform/anim/Animator.h"

void glass::DisableAnimator() {
  if (amin) amin->SetEnabled(false);
}
