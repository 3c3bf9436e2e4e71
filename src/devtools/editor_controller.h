// The level editor: the scene "editor", where a developer lays out the table cards of a level with keys
// and the mouse, loads and stores layouts, steps through a folder of them, tests one on the table ("p")
// and runs the analyzer over it. Cards are dealt through a LevelBase, as on the table.
#pragma once

#include <glm/vec2.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "state/init_options.h"
#include "state/layout_data.h"
#include "table/card.h"
#include "table/level_base.h"

namespace ambrel {

class ABSpriteReference;
class ChoiceButton;
class FanController;
class InputFieldStandard;
class Input;
class Object;
class TextRenderer;

class EditorController : public Component, public CardHost {
 public:
  static constexpr const char* kScene = "editor";
  // Where a layout named without a folder is stored, and the shipped folder that the level author owns.
  static constexpr const char* kEditorFolder = "layouts/editor/";
  static constexpr const char* kShippedFolder = "layouts/regular/";
  static constexpr const char* kConvertedFolder = "layouts/convertedLevels/";
  static constexpr const char* kToConvertFolder = "ToConvert/";
  static constexpr int kDefaultCardsInDeck = 15;
  static constexpr float kAngleStep = 15;
  static constexpr int kManyLayers = 30;
  // A drag opens a fan once dx² + 100 dy² passes this.
  static constexpr float kFanDrag = 4;
  static constexpr float kRectangleDrag = 0.1f;
  // The analyzer's watchdog restarts in a row that end a batch.
  static constexpr int kRestartsInARow = 10;

  EditorController();
  ~EditorController() override;
  static EditorController* Instance() { return instance; }

  // What lasts for the whole run, across the tests on the table.
  static inline std::string levelFileName;
  static inline std::optional<std::string> challengeSequenceToPlay;
  static inline bool RunUpdate = true;
  static void ResetProcessState();

  // Authored.
  std::string cardBackSprite = "fan_card";
  std::string fanNode = "fan_handle";
  std::string defaultCursor = "cursor";
  std::string aTexture = "selection";
  Ref<ABSpriteReference> backgroundRef, backgroundLeftRef, backgroundRightRef;
  Ref<Object> dialogTheme, openDialog, saveDialog, settingsDialog, clearDialog;
  Ref<Object> levelStatusUi, boostersUI, bottomPanelUi, gridUi, cursor, tableArea;
  // Everything shown, which waits for the shipped bundles.
  Ref<Object> screen;
  Ref<InputFieldStandard> challengesInputField;
  // The batch's settings, in the settings dialog.
  Ref<ChoiceButton> analyzePet;
  Ref<ChoiceButton> analyzeDeckRestore, analyzeGiveUp, analyzeLog;

  void Fields(FieldVisitor& f) override;

  LevelBase base;
  LayoutData originalData;
  bool selectMode = true;
  bool cardEditMode = true;
  glm::vec2 mouseXY{0};
  bool mousePressed = false;
  glm::vec2 mousePressedXY{0};
  // The same point in window pixels, where the debug GUI draws the selection rectangle from.
  glm::vec2 mousePressedScreen{0};
  float cursorAngle = 0;
  int currentDetail = 1;
  int hiddenLayers = 0;
  int tempCardsInDeck = kDefaultCardsInDeck;
  int bkgIndex = 0;
  FanController* fan = nullptr;
  // The table cards of each depth, from the open ones down.
  std::vector<std::vector<Card*>> layers;

  // CardHost
  void CardClicked(Card& card) override;
  void SpawnerRevealed(Card&) override {}
  void CardSound(std::string_view) override {}
  void LockSound(std::string_view, float) override {}

  // The operations of the dialogs and panels.
  void LoadLevelFromPath();
  void LoadLevelFromPath(std::string path);
  void SaveLevelFromPathDialog();
  // Stores the table as a layout of that name; false, with the reason logged, when it is not stored.
  bool SaveLevel(const std::string& fileName);
  void OpenSaveDialog() { Show(saveDialog, true); }
  // The open dialog comes up empty, for the next path.
  void OpenOpenDialog();
  void OpenClearDialog() { Show(clearDialog, true); }
  void OpenSettingsDialog() { Show(settingsDialog, true); }
  void OpenThemeDialog() { Show(dialogTheme, true); }
  void CloseDialogs();
  void SetCardsInDeck();
  void ClearLevel();
  void ChangeTheme(const std::string& themeName);
  void ChangeThemeFromDialog();
  void NextBackground();
  void SaveCurrentFolderLayoutsLayersData();
  void SetCardsAsSpawningPoints();
  void RemoveSpawningPointsFromCards();
  void RemovePowerupsFromCards();
  void RemoveObstacleFromCards();
  void AddPowerupToCards(CardBase::EPowerup type, int counter);
  void AddObstacleToCards(CardBase::EObstacle type, int counter);
  // The power-up or obstacle chosen in the bottom panel, with its counter.
  void AddChosenPowerup();
  void AddChosenObstacle();
  void ResetDetails();
  void ClearTweensAfterValidation();
  void PostAnalyzeEditorSettings();
  void LoadOldLevel(const std::string& path);
  void TestPlay();
  void RunBatch();
  void StartConversion();

  // The fan.
  void CreateFanController(float startX, float startY, float endX, float endY, float angle);
  void FanEdit(const Input& input);
  void GenerateCardsAndCloseFanController();

  // Editing.
  Card& AddCardFromCursor(glm::vec2 position, float angle);
  void SelectInRectangle(glm::vec2 from, glm::vec2 to, bool deselect);
  // The debug GUI's part: while the primary button is held in select mode, the rectangle from the press
  // point to the pointer, in the selection picture's colours.
  static void DrawSelectionRectangle();
  // Whether the rectangle is drawn this frame.
  static bool SelectionRectangleShown();
  void MoveSelection(glm::vec2 by);
  void TurnSelection(float degrees);
  void TurnSelectionAbout(glm::vec2 centre, float degrees);
  void SpreadSelection(float factor, bool vertically);
  void MirrorSelection();
  void CloneSelection();
  void RemoveSelection();
  void MoveSelectionUp();
  void MoveSelectionDown();
  void SelectAll(bool selected);
  void HideNextLayer();
  void ShowAllLayers();
  void CountLayers();
  void RefreshCardsStatusUi();
  void RefreshCardBacks();
  std::vector<Card*> SelectedTableCards() const;
  // The layout as the table shows it now, with the loaded one's other fields.
  LayoutData CurrentLayout() const;
  // The validator's message on the table cards against the table area; empty when all lie on it.
  std::string ValidateTable() const;
  std::string LayersText() const { return layersText; }
  std::string LocationName() const;

  // Hundredths of a world unit, halves to the even one.
  static float RoundToHundredths(float v);
  static glm::vec2 RotatePoint(glm::vec2 point, glm::vec2 centre, float degrees);
  // Where a layout of this name is written: the shipped folder's layouts go to the editor's.
  static std::string StoredPath(const std::string& name);

 protected:
  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  Routine Begin();
  Routine Convert();
  Card& MakeCard(const std::string& name);
  Card& AddRandomCard(glm::vec2 at, float angle);
  void DestroyAllCards();
  // By value: the name given is often levelFileName itself, which a load resets.
  void Load(std::string path);
  void Deal(const LayoutData& layout);
  void ResetEditorState();
  void HandleKeys(const Input& input);
  void CardStep(const Input& input);
  void SelectionStep(const Input& input);
  void CursorAngleKeys(const Input& input);
  void StepThroughFolder(int direction);
  bool AnyDialogOpen() const;
  // A text field of the editor takes the keyboard: the keys wait.
  bool Typing() const;
  void ShowBackground();
  bool PointerOverUi() const;
  bool Write(const std::string& path, const LayoutData& layout);
  void FillHandOver(SolitaireInitOptions& options) const;
  void Show(const Ref<Object>& dialog, bool shown);
  std::string DialogText(const Ref<Object>& dialog) const;
  void SetDialogText(const Ref<Object>& dialog, const std::string& text);
  std::vector<std::string> FolderLayouts(const std::string& folder) const;
  void SetText(const char* name, const std::string& text);

  static inline EditorController* instance = nullptr;
  Object* cardRoot = nullptr;
  // What was dealt: the layout's cards with its spawning points after them.
  LayoutData dealt;
  std::string layersText;
  Ref<ChoiceButton> chosenPowerup, chosenObstacle;
  Ref<InputFieldStandard> counterField, repeatsField;
  bool converting = false;
  bool returnFromGame = false;
};

}  // namespace ambrel
