/*
 * Gathers the showcase, game and promo registrations so that start-up needs one call.
 */
#include "app/Scenes.h"

#include "app/Showcase.h"
#include "scenes/GameScenes.h"
#include "scenes/PromoShots.h"

void RegisterScenes() {
  RegisterShowcase();
  RegisterGameScenes();
  RegisterPromoShots();
}
