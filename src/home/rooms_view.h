// The rooms section: the pages of the house's rooms, one shown at a time on a strip that follows the
// finger, with the play and quest buttons below them. Only the rooms that the story has reached can be
// shown.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class DeleteAccountButton;
class Object;
class UiPager;
class WindowBase;

class RoomsView : public Component {
 public:
  Ref<Object> playButton;
  Ref<Object> questButton;
  // Shown only once the challenges are unlocked.
  Ref<Object> challengesButton;
  Ref<Object> pages;   // "room_root/root": the rooms side by side
  Ref<UiPager> pager;  // on "room_root", whose collider is the drag area behind the buttons
  Ref<WindowBase> settingsWindow;
  // The section's own head-up groups, slid with the overlay's while the view is enabled.
  std::vector<Ref<Object>> dashboardObjects;
  static constexpr const char* kChallengesGroup = "$down_challenges_button";
  static constexpr int kShortIdLength = 13;
  // Room for the account-deletion button under the ids, while the window shows it.
  static constexpr float kDeletionRowLift = 0.25f;
  // Raised whenever another page becomes the current one.
  Event<> OnPageChanged;

  void Fields(FieldVisitor& f) override;

  int Page() const { return page; }
  int AvailablePages() const { return availablePages; }
  void SetAvailablePages(int count);
  // Clamped to the available pages.
  void SetPage(int number, bool instant);
  // Drags turn the rooms only while the home screen is idle.
  void SetInputEnabled(bool on) { inputEnabled = on; }

  void PlayButton();
  void QuestButton();
  void ChallengesButton();
  // The challenges button shows once the challenges are unlocked.
  void SetupChallengesButton();
  void ShowSettingsWindow();
  void SetupSettingsWindow();
  void HandleSettingsWindowAfterClosing();
  // A language picked in the settings; a new one reloads the home screen in it.
  void ChooseLanguage(const std::string& code);
  // The language list takes the settings window's place while it is open, the one in use marked.
  void ShowLanguages(bool on);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update(float dt) override;

 private:
  std::vector<Object*> Groups() const;
  Routine SettingsFlow();
  void RefreshSwitches();
  void BringPageForward();
  void MoveDeletionRow(float up);
  DeleteAccountButton* DeletionButton();
  // The strip, made ready and listened to at its first use.
  UiPager* Strip();

  int page = 1;
  int availablePages = 1;
  bool inputEnabled = false;
  bool stripReady = false;
};

}  // namespace ambrel
