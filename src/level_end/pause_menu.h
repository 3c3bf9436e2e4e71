// The pause menu over a level: the version and the player id, the music and sound switches, resume,
// the shop and leaving the level. While it is open the level's play time stands still.
#pragma once

#include "app/window_base_old.h"
#include "engine/ref.h"

namespace ambrel {

class LevelEnd;
class SolitaireController;
class TextRenderer;

class PauseMenu : public WindowBaseOld {
 public:
  static constexpr int kShownIdLength = 13;

  bool isSolitaireScene = true;
  Ref<Object> soundOn;
  Ref<Object> musicOn;
  Ref<Object> quitMenu;
  Ref<TextRenderer> buildVersion;
  Ref<TextRenderer> playerId;
  Ref<SolitaireController> level;
  Ref<LevelEnd> levelEnd;

  void Fields(FieldVisitor& f) override;

  bool IsOpen() const { return IsWindowOpen(); }
  // The pause button and the back key: only while the table is Ready and no card moves.
  void ShowPauseMenu();
  void Open();
  void Close();
  void ResumePlaying();
  void RefreshUi();
  void ToggleMusic();
  void ToggleSfx();
  void ExitToMenu();
  void OpenShop();

 protected:
  void Awake() override;
  void Update(float dt) override;
};

}  // namespace ambrel
