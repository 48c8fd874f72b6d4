/*
 * Assembles the board side of the play scene: camera, board parents, blocker, controllers and the
 * hint offer. BuildPlayScene creates the plain objects first, then the controllers, whose public
 * fields it fills with pointers to those objects and with pieces from BoardTemplates. The blocker
 * is shared by the game controller and the play UI, so it has to exist before both are wired.
 * BuildHintUI comes last and connects in both directions: it stores its widgets in the Supporter,
 * and its buttons call back into that Supporter.
 */
#include "scenes/PlayScene.h"

#include <string>

#include "board/GameController.h"
#include "board/GribManager.h"
#include "board/JewelSpawner.h"
#include "board/NoMoreMoveController.h"
#include "board/SpawnController.h"
#include "board/StarMove.h"
#include "board/Supporter.h"
#include "platform/render/Camera.h"
#include "platform/render/HitArea.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/BoardTemplates.h"
#include "scenes/BottomInsetFit.h"
#include "scenes/PlayCameraFit.h"
#include "scenes/PlaySceneUI.h"
#include "services/LanguageHelp.h"

namespace {
// A UI element under `parent`.
GameObject* Node(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  // One point serves as both anchors, so size is absolute and pos runs from that point to the
  // element's centre. The hint button, 84 wide at anchor {1, 0} and pos {-62, 56}, spans 20 to 104
  // units from the right edge and 14 to 98 from the bottom.
  GameObject* o = GameObject::Create(name, &parent->transform);
  o->AddComponent<RectTransform>()->Set(anchor, anchor, {0.5f, 0.5f}, pos, size);
  return o;
}

Image* AddImage(GameObject* o, const std::string& sprite, Color color = Color::White()) {
  auto* img = o->AddComponent<Image>();
  img->sprite = sprite;
  img->color = color;
  return img;
}

Text* AddText(GameObject* o, const std::string& text, int size, bool bold = false) {
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->bold = bold;
  t->shadow = true;
  t->bestFit = true;  // a longer translation shrinks instead of spilling out
  return t;
}

std::string W(const std::string& key, const std::string& en) { return LanguageHelp::Get(key, en); }

// call is a pointer to a Supporter method, so one helper serves the different actions of the
// offer. The listener keeps a Ref and tests it at the tap, so a Supporter that is gone by then is
// not called.
GameObject* MakeButton(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                       const std::string& sprite, const std::string& label, void (Supporter::*call)(),
                       Supporter* sp) {
  GameObject* b = Node(name, parent, {0.5f, 0.5f}, pos, size);
  AddImage(b, sprite);
  b->AddComponent<Button>()->AddListener([call, ref = Ref<Supporter>(sp)] {
    if (ref) (ref.get()->*call)();
  });
  if (!label.empty()) {
    // Leaves 12 units free on either side, so a 150-wide button gets a 126-wide label. An empty
    // label makes no child, as for the round close button.
    GameObject* t = Node(name + "Label", b, {0.5f, 0.5f}, {0.f, 2.f}, {size.x - 24.f, size.y});
    AddText(t, label, 24, true);
  }
  return b;
}

// The hint button (bottom right, below the board) and the offer shown when no hint is left.
void BuildHintUI(Supporter* sp) {
  GameObject* canvasObj = GameObject::Create("BoardCanvas");
  auto* canvas = canvasObj->AddComponent<Canvas>();
  canvas->mode = Canvas::Mode::CameraSpace;
  // Under the play UI's canvas, so its pause and result screens cover these.
  canvas->sortingOrder = -1;

  GameObject* hint = Node("HintButton", canvasObj, {1.f, 0.f}, {-62.f, 56.f}, {84.f, 84.f});
  hint->AddComponent<BottomInsetFit>();  // above a banner strip, with the pause button
  AddImage(hint, "ui_button_round_violet");
  hint->AddComponent<Button>()->AddListener([ref = Ref<Supporter>(sp)] {
    if (ref) ref->PlaySuggestionAnim();
  });
  // The icon lies over the button, so it is kept out of raycasts; otherwise it could take the
  // touch meant for the button. The badge is treated the same way.
  AddImage(Node("HintIcon", hint, {0.5f, 0.5f}, {0.f, 2.f}, {54.f, 54.f}), "icon_hint")->raycastTarget = false;
  // Centred 8 units inside the button's top right corner; being 36 wide, it overhangs the top and
  // right edges by 10.
  GameObject* badge = Node("HintCount", hint, {1.f, 1.f}, {-8.f, -8.f}, {36.f, 36.f});
  AddImage(badge, "ui_button_round_red")->raycastTarget = false;
  sp->textHint = AddText(Node("HintCountText", badge, {0.5f, 0.5f}, {0.f, 1.f}, {36.f, 36.f}), "2", 20, true);

  GameObject* table = Node("RequestHintTable", canvasObj, {0.5f, 0.5f}, {0.f, 0.f}, {480.f, 800.f});
  table->GetComponent<RectTransform>()->Stretch();
  AddImage(table, "", Color{0.f, 0.f, 0.f, 0.55f});  // dims the board and takes its touches
  GameObject* panel = Node("Panel", table, {0.5f, 0.5f}, {0.f, 20.f}, {400.f, 300.f});
  AddImage(panel, "ui_panel");
  AddText(Node("Title", panel, {0.5f, 1.f}, {0.f, -40.f}, {360.f, 40.f}), W("hint_title", "More hints"), 30, true);

  // field is the address of the Supporter member that receives the object, which lets one loop
  // build and wire the four messages. They share one spot on the panel, so two shown together
  // would overlap.
  struct Message { const char* name; std::string text; GameObject** field; };
  const Message messages[] = {
      {"ImgContent", W("hint_offer", "Out of hints! Watch a short video to get 10 more."), &sp->ImgContent},
      {"ImgSuccess", W("hint_success", "Well done! 10 more hints are yours."), &sp->ImgSuccess},
      {"ImgSkiped", W("hint_skipped", "The video was skipped, so no hints this time."), &sp->ImgSkiped},
      {"ImgFalse", W("hint_novideo", "No video right now. Please try again later."), &sp->ImgFalse},
  };
  for (const Message& m : messages) {
    GameObject* msg = Node(m.name, panel, {0.5f, 0.5f}, {0.f, 12.f}, {300.f, 120.f});
    AddText(msg, m.text, 22)->wrap = true;
    *m.field = msg;
  }
  // Yes and No sit side by side, from 5 to 155 and from -155 to -5. OK runs from -75 to 75 across
  // both, so it is an alternative to the pair, not a third choice beside them.
  sp->btnYes1 = MakeButton("btnYes1", panel, {80.f, -100.f}, {150.f, 62.f}, "ui_button_pill_green", W("hint_watch", "Watch"),
                           &Supporter::ShowVideoAdsToGetHintTime, sp);
  sp->btnNo1 = MakeButton("btnNo1", panel, {-80.f, -100.f}, {150.f, 62.f}, "ui_button_pill_red", W("hint_no", "No"),
                          &Supporter::closeRequestHintTable, sp);
  sp->btnOK2 = MakeButton("btnOK2", panel, {0.f, -100.f}, {150.f, 62.f}, "ui_button_pill_gold", W("btn_ok", "OK"),
                          &Supporter::closeRequestHintTable, sp);
  // Reaches 202 across and 152 up, just 2 units past the corner of the 400 by 300 panel.
  sp->btnClose1 = MakeButton("btnClose1", panel, {176.f, 126.f}, {52.f, 52.f}, "ui_button_round_red", "",
                             &Supporter::closeRequestHintTable, sp);
  AddImage(Node("CloseIcon", sp->btnClose1, {0.5f, 0.5f}, {0.f, 0.f}, {30.f, 30.f}), "icon_close")->raycastTarget =
      false;
  // The Supporter needs this pointer to reach the table again once it is hidden.
  sp->objRequestHintTable = table;
  table->SetActive(false);
}
}  // namespace

void BuildPlayScene() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  // Placed before the fit is added, because the fit's Awake takes the camera's y as the height it
  // works from. A z of -10 stands back from the board at z 0.
  cam->transform.localPosition = Vector3(0.f, 0.f, -10.f);
  cam->AddComponent<Camera>()->orthographicSize = kPlayCameraSize;
  // The fit rewrites the camera's size from baseSize, so both start from the same value. At aspect
  // 0.5 with no inset it takes the larger of 7 and 3.9 / 0.5, which gives 7.8.
  cam->AddComponent<PlayCameraFit>()->baseSize = kPlayCameraSize;

  // Board pieces use cell coordinates below these parents.
  GameObject* board = GameObject::Create("Board");
  // Shifts the whole board, so a child at local (3, 4) comes out at world (0, -0.3).
  board->transform.localPosition = Vector3(kBoardOriginX, kBoardOriginY, 0.f);
  // The three parents keep the board's origin, so a cell, a border piece and a jewel given the
  // same coordinates line up.
  GameObject* cells = GameObject::Create("Cells", &board->transform);
  GameObject* frame = GameObject::Create("Border", &board->transform);
  GameObject* jewels = GameObject::Create("Jewels", &board->transform);

  GameObject* selector = GameObject::Create("Selector", &board->transform);
  auto* ring = selector->AddComponent<SpriteRenderer>();
  ring->sprite = "selector";
  // On the jewels' layer but at order -1, the ring draws behind renderers there of order 0 or
  // more. At 1.1 it shows 0.05 beyond a one-unit cell on each side.
  ring->sortingLayer = "Jewel";
  ring->sortingOrder = -1;
  ring->size = {1.1f, 1.1f};
  selector->SetActive(false);

  // Covers the board until the level starts, and whenever play must not take touches.
  GameObject* noSelect = GameObject::Create("NoSelect", &board->transform);
  // In cell coordinates the area runs from -1 to 7 across and from -1 to 9 up.
  noSelect->transform.localPosition = Vector3(3.f, 4.f, 0.f);
  noSelect->AddComponent<HitArea>()->size = {8.f, 10.f};
  noSelect->AddComponent<SpriteRenderer>()->sortingLayer = "Top";

  // The star's arrival effect: its parent is the world origin, near the board centre.
  GameObject* starFx = GameObject::Create("StarEffect");
  // A z of -1 brings the star nearer the camera than the board.
  starFx->transform.localPosition = Vector3(0.f, 6.5f, -1.f);
  auto* starSprite = starFx->AddComponent<SpriteRenderer>();
  starSprite->sprite = "fx_win_star";
  starSprite->sortingLayer = "Effect";
  starSprite->size = {1.3f, 1.3f};
  starFx->AddComponent<StarMove>();
  starFx->SetActive(false);

  GameObject* ctl = GameObject::Create("GameController");
  auto* gc = ctl->AddComponent<GameController>();
  gc->Selector = selector;
  gc->NoSelect = noSelect;

  auto* grib = GameObject::Create("GribManager")->AddComponent<GribManager>();
  grib->GribParent = cells;
  grib->BorderParent = frame;
  grib->CellTemplate = BoardTemplates::Cell();
  grib->CellSprite = BoardTemplates::CellSprites();
  grib->border = BoardTemplates::Borders();
  grib->corner = BoardTemplates::Corners();

  auto* spawner = GameObject::Create("JewelSpawner")->AddComponent<JewelSpawner>();
  spawner->JewelParent = jewels;
  spawner->JewelObject = BoardTemplates::Jewel();
  spawner->JewelColor = BoardTemplates::Magic();
  spawner->Star = BoardTemplates::Star();
  spawner->StarEffect = starFx;
  spawner->JewelSprite = BoardTemplates::JewelSprites();

  auto* supporter = GameObject::Create("Supporter")->AddComponent<Supporter>();

  GameObject* cycle = GameObject::Create("DropController");
  // The two scripts share one object and begin switched off. The game controller reaches the drop
  // through gc->drop, and the drop reaches the no-move check through its own pointer.
  auto* drop = cycle->AddComponent<SpawnController>();
  auto* nomove = cycle->AddComponent<NoMoreMoveController>();
  drop->scriptNoMoreMoveC = nomove;
  drop->SetEnabled(false);
  nomove->SetEnabled(false);
  gc->drop = drop;

  // The UI gets the board so that jewel crash effects can live in its cell coordinates, and the
  // blocker so that the Timer handles the same object as the game controller.
  BuildPlaySceneUI(board, noSelect);
  BuildHintUI(supporter);
}
