/*
 * Runs the level editor: it turns pointer and keys into cards on a table, and the table into
 * layout files and back. Update is the hub: unless a pause, a dialog, a text field or a conversion
 * holds it, it handles the keys and then gives the pointer to the selection, to the fan or to
 * single cards. The cards live in `base`; moving them is followed by a new count of overlaps and
 * layers. Load deals a layout onto the table, CurrentLayout reads the table back and SaveLevel
 * writes it. TestPlay and RunBatch save first and then pass the level to its scene through
 * HandOver.
 */
#include "devtools/editor_controller.h"

#include <fmt/format.h>

#include <imgui.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <glm/trigonometric.hpp>

#include "app/asset_bundles_repo.h"
#include "app/asset_references.h"
#include "app/autoplay.h"
#include "app/button_standard.h"
#include "app/choice_button.h"
#include "app/input_controller.h"
#include "app/input_field_standard.h"
#include "app/loader.h"
#include "app/scene_controller.h"
#include "app/shell_environment.h"
#include "app/sound_controller.h"
#include "devtools/fan_controller.h"
#include "devtools/level_validator.h"
#include "engine/collider.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "engine/tween.h"
#include "state/game_data.h"
#include "state/helpers.h"
#include "state/names.h"
#include "state/record_json.h"
#include "state/state_services.h"

namespace ambrel {

AMBREL_COMPONENT(EditorController);
AMBREL_HANDLER(EditorController, LoadLevelFromPath);
AMBREL_HANDLER(EditorController, SaveLevelFromPathDialog);
AMBREL_HANDLER(EditorController, OpenSaveDialog);
AMBREL_HANDLER(EditorController, OpenOpenDialog);
AMBREL_HANDLER(EditorController, OpenClearDialog);
AMBREL_HANDLER(EditorController, OpenSettingsDialog);
AMBREL_HANDLER(EditorController, OpenThemeDialog);
AMBREL_HANDLER(EditorController, CloseDialogs);
AMBREL_HANDLER(EditorController, SetCardsInDeck);
AMBREL_HANDLER(EditorController, ClearLevel);
AMBREL_HANDLER(EditorController, ChangeThemeFromDialog);
AMBREL_HANDLER(EditorController, NextBackground);
AMBREL_HANDLER(EditorController, SaveCurrentFolderLayoutsLayersData);
AMBREL_HANDLER(EditorController, SetCardsAsSpawningPoints);
AMBREL_HANDLER(EditorController, RemoveSpawningPointsFromCards);
AMBREL_HANDLER(EditorController, RemovePowerupsFromCards);
AMBREL_HANDLER(EditorController, RemoveObstacleFromCards);
AMBREL_HANDLER(EditorController, AddChosenPowerup);
AMBREL_HANDLER(EditorController, AddChosenObstacle);
AMBREL_HANDLER(EditorController, ResetDetails);
AMBREL_HANDLER(EditorController, ClearTweensAfterValidation);
AMBREL_HANDLER(EditorController, PostAnalyzeEditorSettings);
AMBREL_HANDLER(EditorController, TestPlay);
AMBREL_HANDLER(EditorController, RunBatch);
AMBREL_HANDLER(EditorController, StartConversion);

namespace {

namespace fs = std::filesystem;
using EObstacle = CardBase::EObstacle;
using EPowerup = CardBase::EPowerup;

// Cards of hidden layers stay faintly visible, so the table's outline is not lost while the cards
// beneath are worked on.
constexpr float kHiddenAlpha = 0.15f;
// In table units, which a layout stores as whole hundredths: the small move is 10 stored units,
// the big one 100.
constexpr float kSmallMove = 0.1f, kBigMove = 1;
// Shares of a card's distance from the selection's middle, not lengths: at 0.05 a card 2 units
// away moves by 0.1.
constexpr float kSmallSpread = 0.01f, kBigSpread = 0.05f;
constexpr float kOwnTurn = 10, kPointerTurn = 1;
// Three different depths, so that handles lying on one spot, as when a drag has barely begun, keep
// a fixed order.
constexpr float kHandleZ = -5, kMiddleZ = -5.1f, kLastZ = -5.2f;
constexpr float kConversionPause = 0.2f;
constexpr glm::vec2 kHandleSize{0.7f, 0.7f};
// Both the text first shown in the repeats field and the fallback when that field holds no
// positive number.
constexpr int kDefaultRepeats = 10;
constexpr const char* kEditorAtlas = "editor";
// The order matters: AddChosenPowerup casts the choice's value straight to EPowerup, so each name
// must stand at its enum value.
constexpr const char* kPowerupNames[] = {"None", "Deck", "Joker", "Spawner", "Bomb"};
// Bound to EObstacle in the same way, through AddChosenObstacle.
constexpr const char* kObstacleNames[] = {
    "None",   "FreezeLock",   "SpreadingLock", "Blocker",    "CyclingLock", "CyclingReverse", "Bomb",
    "Hammer", "SpreadingKey", "SingleLocks",   "MultiLocks", "SingleKey",   "MultiKey"};

// Takes off one suffix at most: "a.json.json" becomes "a.json".
std::string WithoutSuffix(std::string text, std::string_view suffix) {
  if (text.ends_with(suffix)) text.resize(text.size() - suffix.size());
  return text;
}

std::string Trimmed(const std::string& text) {
  auto begin = text.find_first_not_of(" \t\r\n");
  // A text of blanks alone has no first character to keep, and npos must not reach substr.
  if (begin == std::string::npos) return "";
  auto end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

std::string ContentFolder() {
  ShellEnvironment* shell = ShellEnvironment::Find();
  return shell ? shell->contentFolder : Engine::Current().ContentRoot();
}

// Empty when there is no shell environment; SaveLevel then writes to the content folder only.
std::string SourceContentFolder() {
  ShellEnvironment* shell = ShellEnvironment::Find();
  return shell ? shell->sourceContentFolder : "";
}

// Places a table card at rest where it is shown.
void Place(Card& card, glm::vec2 at, float angle) {
  // The resting pose is what gets measured and stored, the transform is what is seen, so both are
  // set together. Each keeps its own z, and a move on the table leaves the depth alone.
  glm::vec3 z = card.RestPosition();
  card.SetRest({at.x, at.y, z.z}, angle);
  Transform& t = card.object().transform();
  t.SetWorldPosition({at.x, at.y, t.WorldPosition().z});
  t.SetLocalEulerAngles({0, 0, angle});
}

glm::vec2 At(const Card& card) { return {card.RestPosition().x, card.RestPosition().y}; }

// Touches active children only, whereas ShowAllLayers restores inactive ones too: a picture faded
// here and switched off later still comes back at full strength.
void SetImagesAlpha(Object& card, float alpha) {
  for (int i = 0; i < card.ChildCount(); ++i) {
    Object& child = card.Child(i);
    if (!child.ActiveSelf()) continue;
    if (auto* sprite = child.Get<SpriteRenderer>()) sprite->SetAlpha(alpha);
  }
}

}  // namespace

// The table makes its cards through this callback, so they all hang under the editor's own root
// and are handed the editor.
EditorController::EditorController() : base([this](const std::string& name) -> Card& { return MakeCard(name); }) {}
EditorController::~EditorController() = default;

// These values outlive a single editor: one opened after a test play still finds the level's name
// and the challenge text, so starting clean means clearing them by hand.
void EditorController::ResetProcessState() {
  levelFileName.clear();
  challengeSequenceToPlay.reset();
  RunUpdate = true;
}

void EditorController::Fields(FieldVisitor& f) {
  f("cardBackSprite", cardBackSprite);
  f("fanNode", fanNode);
  f("defaultCursor", defaultCursor);
  f("aTexture", aTexture);
  f("backgroundRef", backgroundRef);
  f("backgroundLeftRef", backgroundLeftRef);
  f("backgroundRightRef", backgroundRightRef);
  f("dialogTheme", dialogTheme);
  f("openDialog", openDialog);
  f("saveDialog", saveDialog);
  f("settingsDialog", settingsDialog);
  f("clearDialog", clearDialog);
  f("levelStatusUi", levelStatusUi);
  f("boostersUI", boostersUI);
  f("bottomPanelUi", bottomPanelUi);
  f("gridUi", gridUi);
  f("cursor", cursor);
  f("tableArea", tableArea);
  f("screen", screen);
  f("challengesInputField", challengesInputField);
  f("analyzePet", analyzePet);
  f("analyzeDeckRestore", analyzeDeckRestore);
  f("analyzeGiveUp", analyzeGiveUp);
  f("analyzeLog", analyzeLog);
  f("chosenPowerup", chosenPowerup);
  f("chosenObstacle", chosenObstacle);
  f("counterField", counterField);
  f("repeatsField", repeatsField);
}

Card& EditorController::MakeCard(const std::string& name) {
  // Made with the first card and kept from then on: DestroyAllCards removes the cards but not
  // their root.
  if (!cardRoot) cardRoot = &CreateObject("CardObjects", &object());
  return Card::Make(*cardRoot, name, *this);
}

void EditorController::Awake() {
  instance = this;
  base.editorMode = true;
  if (StateEnvironment::Instance().random) base.SetRandom(*StateEnvironment::Instance().random);
  // Read once and then cleared, or a later direct opening of the editor would also pass for a
  // return from a test play.
  returnFromGame = HandOver::Instance().editor && HandOver::Instance().editor->returnFromGame;
  HandOver::Instance().editor.reset();
  // The area is a box to measure against, never a thing to press.
  if (Object* area = tableArea.Get())
    if (auto* box = area->Get<BoxCollider>()) box->SetEnabled(false);
  for (auto* choice : boostersUI ? boostersUI->GetAllInChildren<ChoiceButton>() : std::vector<ChoiceButton*>{})
    choice->SetOptions({std::begin(kBoosterNames), std::end(kBoosterNames)});
  if (ChoiceButton* pet = analyzePet.Get()) {
    // "None" takes the first place, which shifts the pets by one; RunBatch casts the chosen value
    // to EPet, so the enum has to count the same way.
    std::vector<std::string> pets{"None"};
    for (const auto& name : Pet::AvailablePets()) pets.push_back(name);
    pet->SetOptions(pets);
  }
  if (ChoiceButton* kind = chosenPowerup.Get()) kind->SetOptions({std::begin(kPowerupNames), std::end(kPowerupNames)});
  if (ChoiceButton* kind = chosenObstacle.Get())
    kind->SetOptions({std::begin(kObstacleNames), std::end(kObstacleNames)});
  if (InputFieldStandard* field = challengesInputField.Get()) {
    field->characterLimit = 0;
    if (challengeSequenceToPlay) field->SetText(*challengeSequenceToPlay);
    // The counterpart of the click handler set in Start: the editor's update and the pointer
    // dispatcher are stopped together and must be released together.
    field->OnEditEnd = [](const std::string&) {
      RunUpdate = true;
      if (InputController* dispatcher = InputController::Instance()) dispatcher->SetEnabled(true);
      Log::Info("InputController end EditorController Update method enabled!!!");
    };
  }
  // Four characters keep the counts at 9999 or below, far inside the range of an int.
  for (auto* field : {counterField.Get(), repeatsField.Get()})
    if (field) field->characterLimit = 4;
  if (InputFieldStandard* field = repeatsField.Get()) field->SetText(std::to_string(kDefaultRepeats));
  // Select mode, the cursor hidden; the level's name stays from before a test play, for "p", "j" and "k".
  if (Object* c = cursor.Get()) c->SetActive(false);
}

void EditorController::OnDestroy() {
  // Another editor may have registered itself before this one is destroyed; its entry must stay.
  if (instance == this) instance = nullptr;
  // If the scene closes in the middle of typing, the end of the edit may not come, and the flag
  // left false would freeze the next editor.
  RunUpdate = true;
}

void EditorController::Start() {
  // Typing in the challenge field holds the editor and the pointer dispatcher until it ends.
  if (InputFieldStandard* field = challengesInputField.Get())
    if (ButtonStandard* button = field->fieldButton.Get())
      button->onClick.Add(*this, [] {
        RunUpdate = false;
        if (InputController* dispatcher = InputController::Instance()) dispatcher->SetEnabled(false);
        Log::Info("InputController end EditorController Update method disabled!!!");
      });
  StartRoutine(Begin());
}

Routine EditorController::Begin() {
  // Opened directly, the editor waits for the shipped bundles and loads the game's data itself.
  co_await Until([] {
    // Without a repository there is nothing to wait for, and the wait ends at once.
    AssetBundlesRepo* repo = AssetBundlesRepo::Instance();
    return !repo || repo->localDatabaseCached;
  });
  // An empty list of locations is taken as the sign that the game's data is not loaded yet. This
  // precedes ShowBackground, which needs a location to name.
  if (GameData::Locations().empty()) Loader::QuickInit();
  // Update returns early while the screen is inactive, so switching it on also opens the editor to
  // keys and pointer, after the data is there.
  if (Object* shown = screen.Get()) shown->SetActive(true);
  ShowBackground();
  // Back from a test play, the table shows the level played again: "p" stores what it shows first, and
  // must not store an empty table over it.
  if (returnFromGame && !levelFileName.empty()) Load(levelFileName);
  RefreshCardsStatusUi();
}

// --- The frame ---

void EditorController::Update(float) {
  // A press begun before a pause selects and places nothing after it.
  if (!RunUpdate || converting || (screen && !screen->ActiveSelf())) {
    mousePressed = false;
    return;
  }
  const Input& input = Engine::Current().input();
  if (InputFieldStandard* field = challengesInputField.Get()) {
    // Copied in each active frame, so a test play or batch takes the text as it stands without
    // asking the field.
    challengeSequenceToPlay = field->Text();
    if (!field->Text().empty()) GameData::GetChallengeSteps(field->Text());
  }
  // Comes before the test for open dialogs; placed after it, Escape could not close the dialog
  // that holds the frame.
  if (input.KeyDown(Key::Escape)) CloseDialogs();
  if (AnyDialogOpen() || Typing()) {
    mousePressed = false;
    return;
  }
  // Noted before the keys are handled, because P may ask for another scene. The rest of the frame
  // is then skipped, also when P only opened the save dialog.
  bool playing = input.KeyDown(Key::P);
  HandleKeys(input);
  if (playing) return;
  mouseXY = input.PointerWorld();
  if (Object* c = cursor.Get()) c->transform().SetWorldPosition({mouseXY.x, mouseXY.y, 0});
  // A press on a debug button is the debug GUI's alone.
  if (input.PointerDown() && !PointerOverUi() && !Renderer::DebugButtonAt(input.PointerScreen())) {
    // Marks a press that began on the free table; without it a release places or selects nothing.
    // The world position serves the cards, the screen position the drawn rectangle.
    mousePressed = true;
    mousePressedXY = mouseXY;
    mousePressedScreen = input.PointerScreen();
  }
  // One mode has the pointer at a time: the selection, else a fan in progress, else single cards.
  // In background mode with selecting off, none of them runs.
  if (selectMode) {
    SelectionStep(input);
  } else if (cardEditMode) {
    if (fan)
      FanEdit(input);
    else
      CardStep(input);
  }
  CursorAngleKeys(input);
  if (Object* c = cursor.Get()) c->transform().SetLocalEulerAngles({0, 0, cursorAngle});
  // Cleared last, since the steps above recognise a finished click or drag by a release with the
  // press still set.
  if (input.PointerUp()) mousePressed = false;
}

// The editor's commands are plain letters: without this test, an "s" typed into a name would save
// the level.
bool EditorController::Typing() const {
  Scene* scene = object().GetScene();
  if (!scene) return false;
  for (auto* field : scene->FindAll<InputFieldStandard>())
    if (field->State() == InputFieldStandard::EInputFieldState::Edit) return true;
  return false;
}

bool EditorController::PointerOverUi() const {
  // Only the uppermost collider counts: a button lying under a card does not keep the press from
  // the editor.
  Collider* top = InputController::TopColliderAtPosition(mouseXY);
  if (!top) return false;
  Object& o = top->object();
  return o.Get<ButtonStandard>() || o.Get<ChoiceButton>();
}

void EditorController::HandleKeys(const Input& input) {
  bool leftShift = input.KeyHeld(Key::LeftShift);
  bool shift = leftShift || input.KeyHeld(Key::RightShift) || input.Modifiers().shift;
  bool leftAlt = input.KeyHeld(Key::LeftAlt);
  if (input.KeyDown(Key::F12)) StartConversion();
  if (leftAlt && input.KeyDown(Key::M))
    if (SoundController* sound = SoundController::Instance()) sound->SetMusicActive(!sound->MusicActive());
  // Returns at once, so no other key of the same frame works on a table that is about to be left.
  if (input.KeyDown(Key::P)) {
    TestPlay();
    return;
  }
  if (input.KeyDown(Key::O)) OpenOpenDialog();
  if (input.KeyDown(Key::N)) Show(clearDialog, true);
  if (input.KeyDown(Key::Q)) Show(settingsDialog, true);
  if (input.KeyDown(Key::S)) {
    if (leftShift || levelFileName.empty())
      Show(saveDialog, true);
    else
      SaveLevel(levelFileName);
  }
  if (input.KeyDown(Key::J)) StepThroughFolder(-1);
  if (input.KeyDown(Key::K)) StepThroughFolder(1);
  if (input.KeyDown(Key::T)) NextBackground();
  // Left Alt with M belongs to the music. The mode stays put while selecting or while a fan is
  // open, since the fan is part of card editing.
  if (input.KeyDown(Key::M) && !leftAlt && !selectMode && !fan) {
    cardEditMode = !cardEditMode;
    Log::Info(cardEditMode ? "Now editing CARDS" : "Now editing BACKGROUND DETAILS");
    mousePressed = false;
    cursorAngle = 0;
    if (cardEditMode)
      if (auto* sprite = cursor ? cursor->Get<SpriteRenderer>() : nullptr)
        sprite->SetSprite(kEditorAtlas, defaultCursor);
  }
  if (input.KeyDown(Key::V)) {
    selectMode = !selectMode;
    // The cursor shows where a new card would go, so it is hidden while selecting and while a fan
    // stands in for it.
    if (Object* c = cursor.Get()) c->SetActive(!selectMode && !fan);
  }
  if (input.KeyDown(Key::H)) HideNextLayer();
  if (input.KeyDown(Key::Y)) ShowAllLayers();
  if (input.KeyDown(Key::Tab))
    if (Object* status = levelStatusUi.Get()) {
      status->SetActive(!status->ActiveSelf());
      // Copies the state just set instead of flipping its own, so the two panels cannot drift
      // apart.
      if (Object* bottom = bottomPanelUi.Get()) bottom->SetActive(status->ActiveSelf());
    }
  if (input.KeyDown(Key::G))
    if (Object* grid = gridUi.Get()) grid->SetActive(!grid->ActiveSelf());
  if (selectMode && leftShift && input.KeyDown(Key::D)) SelectAll(false);
  // When A and D go down in the same frame, only the deselecting above runs.
  if (selectMode && leftShift && input.KeyDown(Key::A) && !input.KeyDown(Key::D)) SelectAll(true);
  if (shift && input.KeyDown(Key::Equals)) MoveSelectionUp();
  if (shift && input.KeyDown(Key::Minus)) MoveSelectionDown();
}

void EditorController::CursorAngleKeys(const Input& input) {
  // Keeps the angle from 0 up to, but not including, 360. One correction is enough as long as the
  // step is under a full turn: a step down from 0 gives 360 less the step.
  float wheel = input.WheelSteps();
  if (wheel < 0 || input.KeyDown(Key::Right)) {
    cursorAngle += kAngleStep;
    if (cursorAngle >= 360) cursorAngle -= 360;
  }
  if (wheel > 0 || input.KeyDown(Key::Left)) {
    cursorAngle -= kAngleStep;
    if (cursorAngle < 0) cursorAngle += 360;
  }
}

void EditorController::CardStep(const Input& input) {
  bool changed = false;
  // The card is placed on release, not on press, because a press may still grow into a fan.
  if (input.PointerUp() && mousePressed) {
    // Rounded to the unit the layout stores, so saving does not shift the card: 1.234 becomes 1.23
    // and is stored as 123.
    AddRandomCard({RoundToHundredths(mouseXY.x), RoundToHundredths(mouseXY.y)}, cursorAngle);
    changed = true;
  } else if (input.Button(MouseButton::Secondary).down) {
    // The front hit alone is looked at, so a card under something else is not removed through it.
    std::vector<Collider*> hits = PointTest(mouseXY);
    if (!hits.empty() && hits.front()->object().Tag() == "card")
      if (auto* card = hits.front()->object().Get<Card>()) {
        // A removed card is not destroyed but deselected, returned to the away pile and hidden;
        // AddRandomCard may bring it back.
        card->Deselect();
        base.ReturnToAwayCards(*card);
        card->object().SetActive(false);
        changed = true;
      }
  }
  if (changed) {
    RefreshCardsStatusUi();
    RefreshCardBacks();
  }
  if (mousePressed && !input.PointerUp()) {
    // Compares squares, with height weighing ten times as much as width: a drag of 0.1 upwards
    // counts like one of 1 sideways, as 100 × 0.01 = 1.
    glm::vec2 d = mouseXY - mousePressedXY;
    if (d.x * d.x + 100 * d.y * d.y > kFanDrag)
      CreateFanController(mousePressedXY.x, mousePressedXY.y, mouseXY.x, mouseXY.y, cursorAngle);
  }
}

void EditorController::SelectionStep(const Input& input) {
  bool leftShift = input.KeyHeld(Key::LeftShift);
  if (input.PointerUp() && mousePressed) {
    glm::vec2 d = mouseXY - mousePressedXY;
    // A shorter drag is treated as a click, and clicks on cards are handled by CardClicked.
    if (d.x * d.x + d.y * d.y > kRectangleDrag) SelectInRectangle(mousePressedXY, mouseXY, input.KeyHeld(Key::LeftAlt));
  }
  float step = leftShift ? kBigMove : kSmallMove;
  if (input.KeyDown(Key::Left)) MoveSelection({-step, 0});
  if (input.KeyDown(Key::Right)) MoveSelection({step, 0});
  if (input.KeyDown(Key::Up)) MoveSelection({0, step});
  if (input.KeyDown(Key::Down)) MoveSelection({0, -step});
  float wheel = input.WheelSteps();
  if (wheel != 0) {
    // The signs are opposite because TurnSelectionAbout counts clockwise and subtracts its degrees
    // from the card's angle. Turning the wheel down thus adds to the angles in both branches, 10
    // degrees here and 1 there.
    if (leftShift)
      TurnSelection(wheel < 0 ? kOwnTurn : -kOwnTurn);
    else
      TurnSelectionAbout(mouseXY, wheel > 0 ? kPointerTurn : -kPointerTurn);
  }
  float spread = leftShift ? kBigSpread : kSmallSpread;
  if (input.KeyDown(Key::Num1)) SpreadSelection(spread, false);
  if (input.KeyDown(Key::Num2)) SpreadSelection(-spread, false);
  if (input.KeyDown(Key::Num3)) SpreadSelection(spread, true);
  if (input.KeyDown(Key::Num4)) SpreadSelection(-spread, true);
  if (input.KeyDown(Key::B)) CloneSelection();
  if (input.KeyDown(Key::Space)) MirrorSelection();
  if (input.KeyDown(Key::Delete)) RemoveSelection();
}

bool EditorController::SelectionRectangleShown() {
  const EditorController* editor = instance;
  // Asks for the held pointer as well, because mousePressed is only cleared when Update runs.
  return editor && RunUpdate && editor->selectMode && editor->mousePressed && Engine::Current().input().PointerHeld();
}

void EditorController::DrawSelectionRectangle() {
  if (!SelectionRectangleShown()) return;
  const EditorController* editor = instance;
  const Input& input = Engine::Current().input();
  if (editor->aTexture.empty()) {
    Log::Error("Assign a Texture in the inspector.");
    return;
  }
  // The drag may go in any direction, so the corners are sorted: from (300, 50) to (100, 200)
  // gives (100, 50) and (300, 200).
  glm::vec2 low = glm::min(editor->mousePressedScreen, input.PointerScreen());
  glm::vec2 high = glm::max(editor->mousePressedScreen, input.PointerScreen());
  // Behind any panel of the debug GUI; it takes no pointer. The picture's tint and frame, at half alpha.
  ImDrawList* shapes = ImGui::GetBackgroundDrawList();
  constexpr float kRounding = 4, kFrame = 3, kInset = 5;
  shapes->AddRectFilled({low.x, low.y}, {high.x, high.y}, IM_COL32(0x62, 0xc4, 0xf5, 38), kRounding);
  shapes->AddRect({low.x, low.y}, {high.x, high.y}, IM_COL32(0xff, 0xff, 0xff, 128), kRounding, 0, kFrame);
  // Up to 10 pixels in either direction, insets of 5 from both sides would meet or cross, so the
  // inner frame is left out.
  if (high.x - low.x > 2 * kInset && high.y - low.y > 2 * kInset)
    shapes->AddRect({low.x + kInset, low.y + kInset}, {high.x - kInset, high.y - kInset},
                    IM_COL32(0x2b, 0x7f, 0xd6, 128), kRounding, 0, 2);
}

// --- The fan ---

void EditorController::CreateFanController(float startX, float startY, float endX, float endY, float angle) {
  Object& fanObject = CreateObject("Fan", &object());
  FanController& made = fanObject.Add<FanController>();
  made.cardSprite = cardBackSprite;
  // Each handle has a box to be grabbed by and a picture of the same size, and hangs under the
  // fan, so destroying the fan takes the handles with it.
  auto handle = [&](const char* name, glm::vec3 at) {
    Object& node = CreateObject(name, &fanObject);
    auto& sprite = node.Add<SpriteRenderer>();
    sprite.SetSprite(kEditorAtlas, fanNode);
    sprite.size = kHandleSize;
    sprite.layer = Layer::Cards;
    sprite.order = FanController::kHandleOrder;
    node.Add<BoxCollider>().size = kHandleSize;
    node.Add<EditorFanNode>();
    node.transform().SetWorldPosition(at);
    return Ref<Object>(node);
  };
  made.firstGO = handle("first", {startX, startY, kHandleZ});
  made.middleGO = handle("middle", {(startX + endX) / 2, (startY + endY) / 2, kMiddleZ});
  made.lastGO = handle("last", {endX, endY, kLastZ});
  made.firstAngle = made.lastAngle = angle;
  // The drag that opened the fan is still going on; FanEdit ties the last handle to the pointer
  // until it ends.
  made.firstDrag = true;
  for (int i = 0; i < FanController::kFirstCards; ++i) made.AddCard();
  // Set before FanEdit, which returns at once without a fan. The direct call lays the fan out in
  // this very frame.
  fan = &made;
  FanEdit(Engine::Current().input());
  if (Object* c = cursor.Get()) c->SetActive(false);
}

void EditorController::FanEdit(const Input& input) {
  if (!fan) return;
  if (input.KeyDown(Key::Up)) fan->AddCard();
  if (input.KeyDown(Key::Down)) fan->RemoveCard();
  if (fan->firstDrag) {
    // During the opening drag the middle handle stays halfway: with the first at (0, 0) and the
    // pointer at (4, 2) it lies at (2, 1). Each handle keeps its own z.
    glm::vec3 last = fan->Last(), middle = fan->Middle(), first = fan->First();
    fan->SetLast({mouseXY.x, mouseXY.y, last.z});
    fan->SetMiddle({(first.x + mouseXY.x) / 2, (first.y + mouseXY.y) / 2, middle.z});
    // Update clears mousePressed only after this call, so the opening drag ends one frame after
    // the release. That is why the release itself fails the click test below and does not turn the
    // fan into cards at once.
    if (!mousePressed) fan->firstDrag = false;
  }
  // The cursor's angle takes over the first card's at the moment Alt goes down, so turning goes on
  // from there and the first card does not jump.
  if (input.KeyDown(Key::LeftAlt)) cursorAngle = fan->firstAngle;
  if (input.KeyHeld(Key::LeftAlt))
    fan->firstAngle = cursorAngle;
  else
    fan->lastAngle = cursorAngle;
  // Follows the changes to handles, angles and number of cards, all of which the layout depends
  // on; the click test below then meets the current shape.
  fan->Layout();
  // A click on the open area, not on a handle or a card, makes the cards.
  if (input.PointerUp() && !fan->firstDrag) {
    std::vector<Collider*> hits = PointTest(mouseXY);
    // Making the cards destroys the fan and clears the pointer, so nothing in this method may use
    // `fan` after the call.
    if (!hits.empty() && hits.front() == fan->object().Get<BoxCollider>()) GenerateCardsAndCloseFanController();
  }
}

void EditorController::GenerateCardsAndCloseFanController() {
  if (!fan) return;
  for (int i = 0; i < fan->Size(); ++i) {
    // A pose packs the place into x and y and the angle into z; the z is no depth.
    glm::vec3 pose = fan->CardPose(i);
    AddRandomCard({pose.x, pose.y}, pose.z);
    RefreshCardsStatusUi();
    RefreshCardBacks();
  }
  Destroy(fan->object());
  // Cleared along with the object, since Update uses this pointer to choose between fan and single
  // cards. Dropping the press keeps it from placing a further card.
  fan = nullptr;
  mousePressed = false;
  if (Object* c = cursor.Get()) c->SetActive(!selectMode);
  cursorAngle = 0;
}

// --- Cards ---

Card& EditorController::AddRandomCard(glm::vec2 at, float angle) {
  Card& card = base.AddRandomCardToTable(at.x, at.y, angle);
  // A card back from the table may have been a fixed one: placed anew, its face is random.
  card.fixedCard = false;
  // The back follows the location now shown, as a card taken back into use may still carry an
  // earlier one.
  card.SetBackSprite(LocationName());
  return card;
}

Card& EditorController::AddCardFromCursor(glm::vec2 position, float angle) {
  Card& card = AddRandomCard(position, angle);
  RefreshCardsStatusUi();
  RefreshCardBacks();
  return card;
}

void EditorController::CardClicked(Card& card) {
  // Outside select mode a click on a card is left to the placing and removing steps.
  if (!selectMode || card.State() != CardBase::EState::Table) return;
  if (card.IsSelected())
    card.Deselect();
  else
    card.Select();
}

std::vector<Card*> EditorController::SelectedTableCards() const {
  // The list is a copy, so a caller such as CloneSelection can add cards to the table while going
  // through it.
  std::vector<Card*> out;
  for (Card* c : base.tableCards.Cards())
    if (c->IsSelected() && c->State() == CardBase::EState::Table) out.push_back(c);
  return out;
}

void EditorController::SelectAll(bool selected) {
  for (Card* c : base.tableCards.Cards()) selected ? c->Select() : c->Deselect();
}

void EditorController::SelectInRectangle(glm::vec2 from, glm::vec2 to, bool deselect) {
  // The overlap test wants a centre and a size: a drag from (3, 1) to (1, 4) gives the centre (2,
  // 2.5) and the size (2, 3).
  glm::vec2 low = glm::min(from, to), high = glm::max(from, to);
  glm::vec2 centre = (low + high) * 0.5f, size = high - low;
  int touched = 0;
  for (Card* c : base.tableCards.Cards()) {
    glm::vec2 at = At(*c);
    // Tests the card's whole turned shape at its resting place, so a rectangle that only touches a
    // corner already takes the card.
    if (!Card::ShapesOverlapInternal(centre.x, centre.y, size.x, size.y, 0, at.x, at.y, Card::kWidth, Card::kHeight,
                                     c->RestAngle()))
      continue;
    deselect ? c->Deselect() : c->Select();
    ++touched;
  }
  Log::Info(std::to_string(touched) + " selected");
}

void EditorController::MoveSelection(glm::vec2 by) {
  auto cards = SelectedTableCards();
  if (cards.empty()) return;
  for (Card* c : cards) Place(*c, At(*c) + by, c->RestAngle());
  // A move changes which cards lie over which, so the overlaps are found first and the layers
  // counted from them afterwards. The other moves of a selection keep this order too.
  base.RefreshCardsOverlaps();
  CountLayers();
}

void EditorController::TurnSelection(float degrees) {
  auto cards = SelectedTableCards();
  if (cards.empty()) return;
  for (Card* c : cards) Place(*c, At(*c), c->RestAngle() + degrees);
  base.RefreshCardsOverlaps();
  CountLayers();
}

// Turns clockwise for positive degrees, with y pointing up: (1, 0) about the origin by 90 gives
// (0, -1).
glm::vec2 EditorController::RotatePoint(glm::vec2 point, glm::vec2 centre, float degrees) {
  float c = std::cos(glm::radians(degrees)), s = std::sin(glm::radians(degrees));
  glm::vec2 d = point - centre;
  return {c * d.x + s * d.y + centre.x, c * d.y - s * d.x + centre.y};
}

void EditorController::TurnSelectionAbout(glm::vec2 centre, float degrees) {
  auto cards = SelectedTableCards();
  if (cards.empty()) return;
  // Place and angle turn the same way: the clockwise path of the centre goes with a falling angle,
  // so the group keeps its shape.
  for (Card* c : cards) Place(*c, RotatePoint(At(*c), centre, degrees), c->RestAngle() - degrees);
  base.RefreshCardsOverlaps();
  CountLayers();
}

void EditorController::SpreadSelection(float factor, bool vertically) {
  auto cards = SelectedTableCards();
  // Also guards the mean below, which would divide by zero on an empty selection.
  if (cards.empty()) return;
  glm::vec2 mean{0};
  for (Card* c : cards) mean += At(*c);
  mean /= static_cast<float>(cards.size());
  for (Card* c : cards) {
    // The mean stays where it is: cards at x 0 and 4 with factor 0.05 go to -0.1 and 4.1. A
    // negative factor draws them together. A step out and one back do not cancel exactly, since
    // 1.05 × 0.95 is 0.9975, and a single card does not move.
    glm::vec2 at = At(*c);
    if (vertically)
      at.y += factor * (at.y - mean.y);
    else
      at.x += factor * (at.x - mean.x);
    Place(*c, at, c->RestAngle());
  }
  base.RefreshCardsOverlaps();
  CountLayers();
}

// The covering is counted again, as after a move: the cards now lie over others.
void EditorController::MirrorSelection() {
  auto cards = SelectedTableCards();
  if (cards.empty()) return;
  float meanX = 0;
  for (Card* c : cards) meanX += At(*c).x;
  meanX /= static_cast<float>(cards.size());
  // Reflects about the mean x: cards at 1 and 3 swap places, and an angle of 30 becomes -30.
  // Mirroring twice restores the arrangement.
  for (Card* c : cards) Place(*c, {2 * meanX - At(*c).x, At(*c).y}, -c->RestAngle());
  base.RefreshCardsOverlaps();
  CountLayers();
}

void EditorController::CloneSelection() {
  // Taken before the selection is cleared. Afterwards only the clones are selected; they lie
  // exactly on their originals, and the next move pulls them off.
  auto cards = SelectedTableCards();
  SelectAll(false);
  for (Card* c : cards) {
    // Place and angle are passed on, but not the face, obstacle or power-up of the original.
    Card& clone = AddRandomCard(At(*c), c->RestAngle());
    RefreshCardsStatusUi();
    RefreshCardBacks();
    clone.Select();
  }
}

void EditorController::RemoveSelection() {
  auto& pile = base.tableCards.Cards();
  // Runs backwards because returning a card takes it out of this pile; the indexes still to come
  // stay valid.
  for (std::size_t i = pile.size(); i-- > 0;) {
    Card* c = pile[i];
    if (!c->IsSelected()) continue;
    base.ReturnToAwayCards(*c);
    c->Deselect();
    c->object().SetActive(false);
    RefreshCardsStatusUi();
    RefreshCardBacks();
  }
}

void EditorController::MoveSelectionUp() {
  auto& pile = base.tableCards.Cards();
  // Starts at the end of the pile, so of two selected neighbours the upper moves first and makes
  // room for the lower. Going the other way, one could be carried past the other and the group
  // would lose its order.
  for (int i = static_cast<int>(pile.size()) - 1; i >= 0; --i) {
    Card* c = pile[static_cast<std::size_t>(i)];
    if (!c->IsSelected()) continue;
    // A selected card already at the end stops the whole move, so a group that has arrived there
    // keeps its order under further presses.
    if (i == static_cast<int>(pile.size()) - 1) break;
    base.MoveCardBefore(*c, *pile[static_cast<std::size_t>(i + 1)]);
  }
  base.RefreshTableCardsSortingOrder();
  base.RefreshCardsOverlaps();
  CountLayers();
}

void EditorController::MoveSelectionDown() {
  // The mirror image of moving up: it starts at the bottom, and a selected card in the lowest
  // place stops it.
  auto& pile = base.tableCards.Cards();
  for (std::size_t i = 0; i < pile.size(); ++i) {
    Card* c = pile[i];
    if (!c->IsSelected()) continue;
    if (i == 0) break;
    // The card goes down by having its lower neighbour moved past it, so both directions use the
    // same operation.
    base.MoveCardBefore(*pile[i - 1], *c);
  }
  // The drawing order has to follow the pile before the overlaps are read again.
  base.RefreshTableCardsSortingOrder();
  base.RefreshCardsOverlaps();
  CountLayers();
}

// Under the usual rounding mode exact halves go to the even neighbour, so 0.125 becomes 0.12.
float EditorController::RoundToHundredths(float v) { return std::nearbyint(v * 100) / 100; }

// --- Layers ---

void EditorController::CountLayers() {
  if (!base.CalculateCardsCoveredDepth()) Log::Warning("Editor: the covering of the table never settles");
  layers.clear();
  for (Card* c : base.tableCards.Cards()) {
    // The depth is the index: layer 0 holds the uncovered cards. A negative depth counts as 0, and
    // a depth that no card has stays as an empty layer.
    auto depth = static_cast<std::size_t>(std::max(0, c->coveredDepth));
    if (layers.size() <= depth) layers.resize(depth + 1);
    layers[depth].push_back(c);
  }
  if (static_cast<int>(layers.size()) >= kManyLayers)
    Log::Warning("WARNING! To many layers found " + std::to_string(layers.size()));
  // Three uncovered cards over two covered ones read "Layers: (3,2,)". The folder report writes
  // this same text.
  layersText = "Layers: (";
  for (const auto& layer : layers) layersText += std::to_string(layer.size()) + ",";
  layersText += ")";
  SetText("CardsLayers", layersText);
}

void EditorController::HideNextLayer() {
  CountLayers();
  // Goes from the top again each time: the first call hides layer 0, the second layers 0 and 1.
  // Cards that have changed layer since are thus caught as well. Hidden cards still count as lying
  // on the table.
  for (int d = 0; d <= hiddenLayers && d < static_cast<int>(layers.size()); ++d)
    for (Card* c : layers[static_cast<std::size_t>(d)]) {
      SetImagesAlpha(c->object(), kHiddenAlpha);
      // Without its box the card lets the pointer through to those beneath; deselected, it is also
      // left out of moves made to the selection.
      if (auto* box = c->object().Get<BoxCollider>()) box->SetEnabled(false);
      c->Deselect();
    }
  ++hiddenLayers;
}

void EditorController::ShowAllLayers() {
  // The next call to HideNextLayer begins again with the uppermost layer.
  hiddenLayers = 0;
  for (Card* c : base.tableCards.Cards()) {
    for (int i = 0; i < c->object().ChildCount(); ++i)
      if (auto* sprite = c->object().Child(i).Get<SpriteRenderer>()) sprite->SetAlpha(1);
    if (auto* box = c->object().Get<BoxCollider>()) box->SetEnabled(true);
  }
}

// --- Status ---

void EditorController::SetText(const char* name, const std::string& text) {
  Object* status = levelStatusUi.Get();
  // A missing panel or label is passed over, so the editor also runs with a reduced status
  // display.
  Object* found = status ? status->Find(name) : nullptr;
  if (auto* t = found ? found->Get<TextRenderer>() : nullptr) t->SetText(text);
}

void EditorController::RefreshCardsStatusUi() {
  SetText("CardsCount", fmt::format("Cards on table: {}, in deck: {}", base.tableCards.Count(), tempCardsInDeck));
  SetText("CurrentLevel", levelFileName);
  // Writes the accepted number back into the dialog, replacing a text that SetCardsInDeck refused.
  SetDialogText(settingsDialog, std::to_string(tempCardsInDeck));
  CountLayers();
}

std::string EditorController::LocationName() const {
  auto locations = Location::AvailableLocations();
  // The remainder keeps the index inside the list; it needs at least one location, as zero has no
  // remainder.
  return Location::ToName(locations[static_cast<std::size_t>(bkgIndex) % locations.size()]);
}

void EditorController::NextBackground() {
  bkgIndex = (bkgIndex + 1) % static_cast<int>(Location::AvailableLocations().size());
  ShowBackground();
}

void EditorController::ShowBackground() {
  std::string name = LocationName();
  std::string atlas = "level_bkg_" + name;
  if (auto* r = backgroundRef.Get()) r->Set(atlas, "bkg_center");
  if (auto* r = backgroundLeftRef.Get()) r->Set(atlas, "bkg_left");
  if (auto* r = backgroundRightRef.Get()) r->Set(atlas, "bkg_right");
  base.themeId = name;
  RefreshCardBacks();
}

void EditorController::RefreshCardBacks() {
  std::string name = LocationName();
  // Goes over all cards and not just those on the table, so one brought back later already has the
  // right back.
  for (Card* c : base.allCards)
    if (c) c->SetBackSprite(name);
}

// --- Dialogs ---

void EditorController::Show(const Ref<Object>& dialog, bool shown) {
  if (Object* d = dialog.Get()) d->SetActive(shown);
}

void EditorController::OpenOpenDialog() {
  // Emptied at each opening, so the last path is not loaded again by accident.
  SetDialogText(openDialog, "");
  Show(openDialog, true);
}

bool EditorController::AnyDialogOpen() const {
  // The same five dialogs as in CloseDialogs. A new one belongs in both lists, or it would let
  // keys through to the table or stay open.
  for (const auto* d : {&dialogTheme, &openDialog, &saveDialog, &settingsDialog, &clearDialog})
    if (d->Get() && (*d)->ActiveSelf()) return true;
  return false;
}

void EditorController::CloseDialogs() {
  for (auto* d : {&clearDialog, &saveDialog, &openDialog, &dialogTheme, &settingsDialog}) Show(*d, false);
}

std::string EditorController::DialogText(const Ref<Object>& dialog) const {
  Object* d = dialog.Get();
  // The field is found by this name, so each dialog read or filled here needs a child called so. A
  // missing one reads as empty text.
  Object* field = d ? d->Find("InputField") : nullptr;
  auto* input = field ? field->Get<InputFieldStandard>() : nullptr;
  return input ? input->Text() : "";
}

void EditorController::SetDialogText(const Ref<Object>& dialog, const std::string& text) {
  Object* d = dialog.Get();
  Object* field = d ? d->Find("InputField") : nullptr;
  if (auto* input = field ? field->Get<InputFieldStandard>() : nullptr) input->SetText(text);
}

void EditorController::LoadLevelFromPath() {
  std::string path = Trimmed(DialogText(openDialog));
  CloseDialogs();
  LoadLevelFromPath(path);
}

void EditorController::LoadLevelFromPath(std::string path) {
  // The inner call removes ".json" first and the outer one ".asset" after it, so "a.json",
  // "a.asset" and "a.asset.json" all become "a".
  path = WithoutSuffix(WithoutSuffix(std::move(path), ".asset"), ".json");
  if (!path.empty()) Load(path);
}

void EditorController::SaveLevelFromPathDialog() {
  std::string name = WithoutSuffix(Trimmed(DialogText(saveDialog)), ".json");
  // An empty name leaves the dialog open for another try.
  if (name.empty()) return;
  CloseDialogs();
  SaveLevel(name);
  RefreshCardsStatusUi();
}

void EditorController::SetCardsInDeck() {
  std::string text = Trimmed(DialogText(settingsDialog));
  if (text.empty()) {
    tempCardsInDeck = 0;
  } else {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Counts only if the whole text is one number in range: "12" is taken, while "12a" or an
    // overflowing number keeps the previous value. Empty text means 0.
    if (error == std::errc() && end == text.data() + text.size()) tempCardsInDeck = value;
  }
  RefreshCardsStatusUi();
}

void EditorController::ChangeThemeFromDialog() {
  std::string theme = Trimmed(DialogText(dialogTheme));
  CloseDialogs();
  ChangeTheme(theme);
}

void EditorController::ChangeTheme(const std::string& themeName) {
  Log::Info("Theme: " + themeName);
  ResetEditorState();
  RefreshCardsStatusUi();
}

// --- Loading ---

void EditorController::DestroyAllCards() {
  for (Card* c : base.allCards)
    if (c) Destroy(c->object());
  // The piles and layers point to the same cards, so they are emptied together with the full list;
  // one left filled would hold dangling pointers.
  base.allCards.clear();
  base.tableCards.Clear();
  base.awayCards.Clear();
  base.fixedDeckCards.Clear();
  layers.clear();
}

void EditorController::ResetEditorState() {
  mousePressed = false;
  mousePressedXY = {0, 0};
  cursorAngle = 0;
  currentDetail = 1;
  selectMode = true;
  cardEditMode = true;
  hiddenLayers = 0;
  if (Object* c = cursor.Get()) c->SetActive(false);
  // Load calls this method and sets its own deck count and name afterwards; in the reverse order
  // both would be lost.
  tempCardsInDeck = kDefaultCardsInDeck;
  levelFileName.clear();
}

// The stored copy, or the file on disk when the store has none (written since the start, or by hand).
// None, with an error logged, when neither reads.
static const LayoutData* FindOrReadLayout(const std::string& path) {
  // The stored copy wins, so a file changed on disk after it was stored is not read again.
  if (const LayoutData* found = GameData::FindLayoutByPath(path)) return found;
  auto text = Files::ReadText(ContentFolder() + "/" + path + ".json");
  if (!text.ok()) {
    Log::Error("Editor: no layout " + path + " (" + text.error.message + ")");
    return nullptr;
  }
  LayoutData read;
  if (auto error = ReadRecord(*text.value, read)) {
    Log::Error("Editor: layout " + path + " cannot be read: " + error->Describe());
    return nullptr;
  }
  // Checked before storing, so a layout refused here does not reach the store.
  if (!read.DeckCardsValid()) {
    Log::Error("Editor: layout " + path + " has a deck card that is no card of the four suits");
    return nullptr;
  }
  // Name and path come from where the file lies, not from what it says, so a file copied or
  // renamed by hand is found under its new path.
  read.name = fs::path(path).filename().string();
  read.path = path;
  // Points to the store's record; the local one was moved from and ends with this call.
  return &GameData::StoreLayout(std::move(read));
}

// Taken by value for a reason: Begin passes levelFileName itself, and ResetEditorState clears that
// member on the way. A reference would leave an empty path to be set below.
void EditorController::Load(std::string path) {
  if (path.empty()) return;
  const LayoutData* found = FindOrReadLayout(path);
  // Leaves before the cards are destroyed, so a layout that cannot be read keeps the present table
  // as it is.
  if (!found) return;
  DestroyAllCards();
  Log::Info("File to load.. " + path);
  // Kept whole, because CurrentLayout starts from it and so carries along the fields the editor
  // does not change.
  originalData = *found;
  // A layout without a challenge leaves the field alone, and a sequence typed there stays for the
  // next level.
  if (!originalData.challengeSequence.empty()) {
    challengeSequenceToPlay = originalData.challengeSequence;
    if (InputFieldStandard* field = challengesInputField.Get()) field->SetText(originalData.challengeSequence);
  }
  Deal(originalData);
  ResetEditorState();
  levelFileName = path;
  Log::Info("Loaded " + path);
  tempCardsInDeck = originalData.cardsInDeck;
  RefreshCardsStatusUi();
  RefreshCardBacks();
}

// The spawning points are dealt with the cards and stay on the table, green.
void EditorController::Deal(const LayoutData& layout) {
  // Works on a copy: the spawning points join the cards only for dealing, while originalData keeps
  // the two lists apart.
  dealt = layout;
  dealt.cards.insert(dealt.cards.end(), layout.spawningPoints.begin(), layout.spawningPoints.end());
  base.LoadLevelDataFromLayout(dealt);
  base.SetupCards();
  for (Card* c : base.tableCards.Cards())
    if (c->isSpawningPoint) c->SetAsSpawningPoint();
}

void EditorController::ClearLevel() {
  CloseDialogs();
  originalData = LayoutData{};
  // An emptied table is a new level and gets its own identity instead of inheriting that of the
  // level shown before.
  originalData.guid = Helpers::NewGuid();
  originalData.mode = "standard";
  originalData.cardsInDeck = 0;
  dealt = originalData;
  base.LoadLevelDataFromLayout(dealt);
  DestroyAllCards();
  // Also clears the file name, so the next save asks for one and does not write over the level
  // that was open.
  ResetEditorState();
  RefreshCardsStatusUi();
}

std::vector<std::string> EditorController::FolderLayouts(const std::string& folder) const {
  std::vector<std::string> out;
  std::error_code error;
  fs::path root = fs::path(ContentFolder()) / folder;
  // With an error code passed in, a missing folder gives an empty list and no exception.
  if (!fs::is_directory(root, error)) return out;
  for (const auto& entry : fs::directory_iterator(root, error))
    if (entry.is_regular_file(error) && entry.path().extension() == ".json")
      out.push_back(folder + "/" + entry.path().stem().string());
  // A directory comes in no promised order; sorting makes stepping and reports repeatable. The
  // entries have the form of levelFileName, folder and stem without extension, so the two can be
  // compared.
  std::sort(out.begin(), out.end());
  return out;
}

void EditorController::StepThroughFolder(int direction) {
  std::string folder = fs::path(levelFileName).parent_path().string();
  if (folder.empty()) folder = WithoutSuffix(kEditorFolder, "/");
  auto files = FolderLayouts(folder);
  if (files.empty()) return;
  auto it = std::find(files.begin(), files.end(), levelFileName);
  // A level not in the folder counts as -1, so either direction leads to the first file: -1 + 1 is
  // 0, and -2 is clamped to 0. There is no wrapping: in a folder of five, a step forward from
  // index 4 loads 4 again.
  int index = it == files.end() ? -1 : static_cast<int>(it - files.begin());
  index = std::clamp(index + direction, 0, static_cast<int>(files.size()) - 1);
  Load(files[static_cast<std::size_t>(index)]);
}

// --- Storing ---

LayoutData EditorController::CurrentLayout() const {
  // Starts from the loaded layout; only the cards, the spawning points and the deck count are
  // replaced by what the table shows.
  LayoutData out = originalData;
  out.cards.clear();
  out.spawningPoints.clear();
  for (Card* c : base.tableCards.Cards()) {
    LayoutCard slot;
    // Rounded before the cast, which would cut 122.9999 down to 122 and let a card creep with each
    // save. Angles keep whole degrees: 12.4 is stored as 12.
    slot.x = static_cast<int>(std::nearbyint(c->RestPosition().x * 100));
    slot.y = static_cast<int>(std::nearbyint(c->RestPosition().y * 100));
    slot.angle = static_cast<int>(std::nearbyint(c->RestAngle()));
    if (c->IsStandaloneObstacle() || c->HasObstacle()) {
      slot.obstacle = c->ObstacleType();
      slot.obstacleCount = c->obstacleCounter;
    }
    // A power-up goes before a fixed face: such a card stores no suit or rank. A plain random card
    // stores neither, since its face is not part of the layout.
    if (c->HasPowerup()) {
      slot.powerupType = c->PowerupType();
      slot.powerupCount = c->powerupCounter;
    } else if (c->fixedCard && !c->IsStandaloneObstacle()) {
      slot.suit = c->Suit();
      slot.rank = c->Rank();
    }
    (c->isSpawningPoint ? out.spawningPoints : out.cards).push_back(slot);
  }
  out.cardsInDeck = tempCardsInDeck;
  return out;
}

// A bare name goes to the editor's folder, and "x/a" becomes "layouts/x/a". For a shipped table
// the first 16 characters are cut, which must stay equal to the length of kShippedFolder.
std::string EditorController::StoredPath(const std::string& name) {
  if (name.find('/') == std::string::npos) return kEditorFolder + name;
  std::string path = name.starts_with("layouts/") ? name : "layouts/" + name;
  // The shipped folder is the level author's: it empties it at each run. An edit of a shipped table is
  // kept beside the editor's own layouts, under the shipped folder's name.
  if (path.starts_with(kShippedFolder)) path = kEditorFolder + std::string("regular/") + path.substr(16);
  return path;
}

std::string EditorController::ValidateTable() const {
  Object* area = tableArea.Get();
  // An empty message means no complaint, and without an area there is nothing to measure against.
  if (!area) return "";
  std::vector<Object*> cards;
  for (Card* c : base.tableCards.Cards()) cards.push_back(&c->object());
  std::vector<std::unique_ptr<ILevelValidatorRequirement>> requirements;
  requirements.push_back(std::make_unique<AreCardsInsideTable>(AreCardsInsideTable::ColliderBounds(*area), cards));
  LevelValidator validator(std::move(requirements));
  std::string message;
  validator.Validate(message);
  return message;
}

bool EditorController::Write(const std::string& path, const LayoutData& layout) {
  fs::path file = fs::path(path);
  // The folders come first, as a name may contain some that do not exist yet.
  if (auto error = Files::MakeFolders(file.parent_path().string())) {
    Log::Error("Editor: cannot store " + path + ": " + error->message);
    return false;
  }
  // Written aside and moved into place: a failed write leaves the old file whole.
  if (!Helpers::SafeWriteAllText(path, LayoutFileText(layout))) {
    Log::Error("Editor: cannot store " + path);
    return false;
  }
  return true;
}

bool EditorController::SaveLevel(const std::string& fileName) {
  std::string name = WithoutSuffix(Trimmed(fileName), ".json");
  if (name.empty()) return false;
  // Refused before a path is built: a leading slash or ".." could lead the write out of the
  // layouts folder.
  if (name.starts_with('/') || name.find("..") != std::string::npos) {
    Log::Error("Editor: a layout's name stays inside the layouts folder: " + name);
    return false;
  }
  std::string path = StoredPath(name);
  if (path.starts_with(std::string(kEditorFolder) + "regular/") && !name.starts_with(kEditorFolder))
    Log::Warning("Editor: " + name + " is stored as " + path + "; the shipped folder belongs to the level author");
  // Only a warning: a table with cards outside its area is still saved.
  if (std::string message = ValidateTable(); !message.empty()) Log::Warning(message);
  LayoutData layout = CurrentLayout();
  layout.name = fs::path(path).filename().string();
  layout.path = path;
  // The content folder is written first, then the sources if they lie elsewhere. Failure at either
  // stops here, with the store and the current name unchanged, though the first file may already
  // be written.
  if (!Write(ContentFolder() + "/" + path + ".json", layout)) return false;
  std::string sources = SourceContentFolder();
  if (!sources.empty() && fs::path(sources) != fs::path(ContentFolder()))
    if (!Write(sources + "/" + path + ".json", layout)) return false;
  Log::Info("Saved " + path);
  // The store is updated only after the files. It must be, since loading asks the store first and
  // would otherwise deal the old table.
  originalData = GameData::StoreLayout(layout);
  // Takes the path actually used, which may differ from the name given; test play and stepping go
  // on from there.
  levelFileName = path;
  RefreshCardsStatusUi();
  return true;
}

// --- Obstacles, power-ups, spawning points ---

void EditorController::SetCardsAsSpawningPoints() {
  for (Card* c : SelectedTableCards()) c->SetAsSpawningPoint();
}

void EditorController::RemoveSpawningPointsFromCards() {
  for (Card* c : SelectedTableCards()) c->RemoveSpawningPoint();
}

void EditorController::RemovePowerupsFromCards() {
  for (Card* c : SelectedTableCards()) c->RemovePowerup();
}

void EditorController::RemoveObstacleFromCards() {
  for (Card* c : SelectedTableCards()) c->RemoveObstacle(true, 0);
}

void EditorController::AddPowerupToCards(EPowerup type, int counter) {
  for (Card* c : SelectedTableCards()) {
    // Taken off first, so the new power-up replaces the old one; AddObstacleToCards does the same
    // for obstacles.
    c->RemovePowerup();
    c->AddPowerup(type, counter);
  }
}

void EditorController::AddObstacleToCards(EObstacle type, int counter) {
  for (Card* c : SelectedTableCards()) {
    c->RemoveObstacle(true, 0);
    c->AddObstacle(type, counter);
  }
  base.RefreshCardsOverlaps();
}

static int CounterOf(const Ref<InputFieldStandard>& field) {
  const std::string& text = field ? field->Text() : std::string();
  int value = 0;
  // More lenient than SetCardsInDeck: leading digits are enough, so "12a" gives 12. Empty text, a
  // word or an overflowing number leaves 0.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

void EditorController::AddChosenPowerup() {
  if (ChoiceButton* kind = chosenPowerup.Get())
    AddPowerupToCards(static_cast<EPowerup>(kind->Value()), CounterOf(counterField));
}

void EditorController::AddChosenObstacle() {
  if (ChoiceButton* kind = chosenObstacle.Get())
    AddObstacleToCards(static_cast<EObstacle>(kind->Value()), CounterOf(counterField));
}

void EditorController::ResetDetails() {
  // Gathered first and destroyed afterwards, so the tree does not change while it is being walked.
  std::vector<Object*> details;
  auto walk = [&](auto& self, Object& o) -> void {
    if (o.Tag() == "detail") details.push_back(&o);
    for (int i = 0; i < o.ChildCount(); ++i) self(self, o.Child(i));
  };
  walk(walk, object());
  for (Object* detail : details) Destroy(*detail);
}

void EditorController::ClearTweensAfterValidation() { Engine::Current().tweens().Clear(); }

void EditorController::PostAnalyzeEditorSettings() {
  // Asked first because the call flips the state: with autoplay already off it would switch it on.
  if (Autoplay::isActive)
    if (InputController* dispatcher = InputController::Instance()) dispatcher->ToggleAutoplay();
  if (SoundController* sound = SoundController::Instance())
    if (sound->MusicActive()) sound->SetMusicActive(false);
  Engine::Current().SetTimeScale(1);
}

// --- The table ---

void EditorController::FillHandOver(SolitaireInitOptions& options) const {
  // No sequence and an empty one mean the same: the level is played in the main section, with no
  // challenge handed over.
  std::string sequence = challengeSequenceToPlay.value_or("");
  options.section = sequence.empty() ? ESection::Main : ESection::Challenges;
  options.backToEditor = true;
  options.locationName = LocationName();
  options.editorLevelName = levelFileName;
  // A value of 0 is the choice of no booster and is left out of the list.
  if (Object* boosters = boostersUI.Get())
    for (auto* choice : boosters->GetAllInChildren<ChoiceButton>())
      if (choice->Value() != 0) options.activeBoosters.push_back(static_cast<EBooster>(choice->Value()));
  if (!sequence.empty()) options.challengeSequenceToAnalyze = sequence;
}

// The table plays what the editor shows: it is stored first.
void EditorController::TestPlay() {
  if (levelFileName.empty()) {
    Show(saveDialog, true);
    return;
  }
  // A failed save stops here, or the level scene would play an older version than the one on
  // screen.
  if (!SaveLevel(levelFileName)) return;
  Log::Info("File to load.. " + levelFileName);
  SolitaireInitOptions options;
  FillHandOver(options);
  // Filled in before the scene is loaded, since the hand-over is how the level learns what to
  // play.
  HandOver::Instance().solitaire = options;
  SceneController::LoadDirectly(SceneName::Level);
}

void EditorController::RunBatch() {
  if (levelFileName.empty()) {
    Show(saveDialog, true);
    return;
  }
  CloseDialogs();
  if (!SaveLevel(levelFileName)) return;
  SolitaireInitOptions options;
  FillHandOver(options);
  options.analyzeLevel = true;
  int repeats = CounterOf(repeatsField);
  // An empty or unreadable field gives 0 and falls back to 10 repeats.
  options.analyzeRepeats = repeats > 0 ? repeats : kDefaultRepeats;
  if (ChoiceButton* pet = analyzePet.Get()) options.analyzePetType = static_cast<EPet>(pet->Value());
  options.autoplayUseDeckRestore = analyzeDeckRestore && analyzeDeckRestore->On();
  // Giving up a blocked table through the no-more-moves button is the default, as in the batch tool.
  bool giveUp = !analyzeGiveUp || analyzeGiveUp->Value() == 0;
  // The two ways are exclusive: with the control at 0 or absent the bot gives up and uses no
  // power-ups, with another value it uses them.
  options.autoplayUsePowerups = !giveUp;
  Autoplay::AnalizerLogEnabled = analyzeLog && analyzeLog->On();
  Log::Info(fmt::format("Analyzing {} x{}", levelFileName, options.analyzeRepeats));
  HandOver::Instance().solitaire = options;
  if (!Autoplay::isActive)
    if (InputController* dispatcher = InputController::Instance()) dispatcher->ToggleAutoplay();
  // Set here too, because without a dispatcher the toggle above does not happen and the batch
  // would start with autoplay off.
  Autoplay::isActive = true;
  SceneController::LoadDirectly(SceneName::Level);
}

// --- Reports and old files ---

void EditorController::SaveCurrentFolderLayoutsLayersData() {
  std::string folder = fs::path(levelFileName).parent_path().string();
  if (folder.empty()) folder = WithoutSuffix(kEditorFolder, "/");
  std::vector<std::string> lines;
  for (const std::string& path : FolderLayouts(folder)) {
    Log::Info("Loading: " + path + ".json");
    // Each layout becomes the current level on its way through, so unsaved changes are gone and
    // the folder's last readable layout remains on the table.
    Load(path);
    CountLayers();
    std::string line = path + ".json -> " + layersText;
    Log::Info(line);
    lines.push_back(line);
  }
  std::string data;
  if (ShellEnvironment* shell = ShellEnvironment::Find()) data = shell->dataFolder;
  if (!Helpers::SafeWriteAllLines(data + "/layers.txt", lines)) Log::Error("Editor: cannot write layers.txt");
}

void EditorController::StartConversion() {
  // A second start during the pauses would run two conversions over one table. Update is held
  // then, but this method is a handler too and can be reached without it.
  if (converting) return;
  StartRoutine(Convert());
}

void EditorController::LoadOldLevel(const std::string& path) {
  // Reads the file directly and not through FindOrReadLayout, so the old-format record is not put
  // into the store.
  auto text = Files::ReadText(ContentFolder() + "/" + path + ".json");
  if (!text.ok()) {
    Log::Error("Editor: no old layout " + path + " (" + text.error.message + ")");
    return;
  }
  LayoutData read;
  if (auto error = ReadRecord(*text.value, read)) {
    Log::Error("Editor: old layout " + path + " cannot be read: " + error->Describe());
    return;
  }
  DestroyAllCards();
  originalData = read;
  originalData.name = fs::path(path).filename().string();
  // The two switches apply to this one deal and are put back right after it; left as they are,
  // later loads would be read in the old frame.
  base.editorMode = false;
  base.useOldLevelFormat = true;
  Deal(originalData);
  base.useOldLevelFormat = false;
  base.editorMode = true;
  tempCardsInDeck = originalData.cardsInDeck;
}

// Each old file is dealt in the old frame and stored in the current one under the converted folder.
Routine EditorController::Convert() {
  // Holds Update for the whole run, so that no key or click changes the table between loading and
  // saving.
  converting = true;
  Log::Info("CONVERTING PROCESS STARTED...");
  std::vector<std::string> paths;
  fs::path root = fs::path(ContentFolder()) / kToConvertFolder;
  std::error_code error;
  if (fs::is_directory(root, error))
    for (const auto& entry : fs::recursive_directory_iterator(root, error))
      if (entry.is_regular_file(error) && entry.path().extension() == ".json")
        paths.push_back(entry.path().lexically_relative(ContentFolder()).replace_extension().generic_string());
  // The full list is gathered before the first file is handled, so files written on the way do not
  // disturb the directory walk.
  std::sort(paths.begin(), paths.end());
  for (const std::string& path : paths) {
    LoadOldLevel(path);
    Log::Info("LEVEL LOADED..." + path);
    // Gives the frame loop its turn between files, so the program keeps running during a long
    // conversion.
    co_await Seconds(kConversionPause);
    Log::Info("SAVING...");
    RefreshCardsStatusUi();
    // Removes only the leading folder, so subfolders below it reappear under the converted folder.
    std::string relative = path.substr(std::string_view(kToConvertFolder).size());
    SaveLevel(kConvertedFolder + relative);
    ClearLevel();
  }
  converting = false;
}

}  // namespace ambrel
