// The home overlay: the head-up display over the rooms, the home windows (level entry, quest, envelope,
// tap, exit, end of story, review) and the flows that run in them, each under the home lock. The house controller
// decides when a flow runs; the overlay presents it, the level entry through LevelEntryWindow and the quests
// through QuestPresenter.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "home/event_presenter.h"
#include "home/level_entry_window.h"
#include "home/permission_prompt.h"
#include "home/quest_presenter.h"
#include "home/trophy_info_window.h"
#include "state/feature_states.h"

namespace ambrel {

class CoinCounter;
class ABSpriteReference;
class DashboardController;
class DialogueView;
class Object;
class RoomController;
class PetSlot;
class ShopProduct;
class SpecialOfferButton;
class TextRenderer;
class TrophySlot;
class WindowBaseOld;
struct QuestData;

class Dashboard : public Component {
 public:
  static constexpr float kAfterNewContent = 0.5f;
  static constexpr const char* kQuestButtonGroup = "$down_quest_btn";
  static constexpr const char* kCoinsGroup = "$top_coins_panel";
  static constexpr const char* kIdleQuestSet = "holidays_with_mom";
  static constexpr const char* kEventScene = "event";

  Ref<Object> hud;
  Ref<WindowBaseOld> locationWindow;
  Ref<WindowBaseOld> questWindow;
  Ref<WindowBaseOld> envelopeWindow;
  Ref<WindowBaseOld> tapWindow;
  Ref<WindowBaseOld> exitGameWindow;
  Ref<WindowBaseOld> endGameWindow;
  Ref<WindowBaseOld> updateWindow;
  Ref<WindowBaseOld> newContentWindow;
  Ref<WindowBaseOld> reviewRequestWindow;
  Ref<WindowBaseOld> requestPermissionWindow;
  Ref<WindowBaseOld> congratulationsWindow;
  Ref<WindowBaseOld> trophyInfoWindow;
  Ref<WindowBaseOld> smallEventWindow;
  // The event buttons and the templates of the event's reward presentations.
  Ref<Object> eventButton;
  Ref<Object> smallEventButton;
  Ref<Object> eventBoxTemplate;
  Ref<Object> eventCardTemplate;
  Ref<SpecialOfferButton> specialOfferButton;
  Ref<DialogueView> dialogueView;
  Ref<TextRenderer> stars;
  Ref<CoinCounter> coinCounter;
  std::vector<Ref<Object>> dashboardObjects;
  std::string sfxEnvelopeOpen;
  std::string sfxEnvelopeFly;
  std::string sfxFlyPhoto;
  std::string sfxTaskCompleted;
  std::string sfxChangeLocation;
  std::string sfxReward;
  // Found at creation.
  Ref<TrophySlot> trophySlot;

  // The section shown beside the overlay hands the pets screen where to come back to.
  std::function<void()> fillPetsHandOver;

  // Set by the rooms set-up.
  Ref<Object> playButton;
  Ref<Object> questButton;
  Ref<Object> roomRoot;

  void Fields(FieldVisitor& f) override;

  // Head-up groups.
  void HideAllDashboardUIComponents();
  void ShowAllDashboardUIComponents();
  void ShowOnly(const std::vector<std::string>& groups);
  // Head-up groups that live in the section scene.
  void AddGroups(const std::vector<Object*>& groups);
  void RemoveGroups(const std::vector<Object*>& groups);
  DashboardController* Groups() const { return dashboardController.get(); }
  void EnablePagerInput();
  void DisablePagerInput();

  void SetupDashboard(const QuestState* quest);
  const QuestState* QuestToPlay() const;
  void SetupQuestButton(Object& button);
  void RefreshStarsCounter();
  void RefreshQuestIcon();
  void RefreshQuestProgressBar();
  // The room that holds the quest's item (1 when none does), and the page jump to it.
  int GetActiveRoomNb(const QuestData& quest) const;
  RoomController* Room(int number) const;
  void JumpToActiveRoom(int room, bool instant = true);

  // The pet slot, found inactive too.
  PetSlot* GetPetSlot() const { return petSlot.Get(); }
  // The pet slot's press: to the pets screen, only while the lock is Ready; MoveToPetScene without the test.
  void MoveToPetSceneButton();
  void MoveToPetScene();

  // The back key's question whether to quit, from its show until its close starts.
  bool ExitWindowOpen() const;

  // Level entry.
  void PlayButton() { entry.PlayButton(); }
  void EnterLocationButton() { entry.EnterLocationButton(); }
  void CloseLocationWindow() { entry.CloseLocationWindow(); }

  // Quests.
  void OpenQuestWindowButton() { quests.OpenQuestWindowButton(); }
  void CloseQuestWindow() { quests.CloseQuestWindow(); }
  void WaitingForUserTap() { quests.WaitingForUserTap(); }
  // The quest button's icon, where a new quest's item lands.
  ABSpriteReference* QuestIcon() const;

  Routine ShowEndGameWindow();
  Routine ShowNewContentWindow();
  Routine ShowReviewRequestWindow();
  Routine ShowRequestPermissionWindow() { return permission.ShowRequestPermissionWindow(); }

  // Events and the trophy.
  void ShowEventScreen();
  void OpenTrophyInfoWindowButton();
  void OpenSmallEventWindow() { events.OpenSmallEventWindowButton(); }
  void ToggleSmallEventMoreInfo() { events.ToggleSmallEventMoreInfo(); }

  // Offers and the shop over the home screen.
  void UpdateSpecialOfferButton();
  void OpenShop();
  void OnPurchaseCompleted(const ShopProduct& product);
  // Opens a home pop-up window and waits until it is gone.
  Routine ShowNotice(Ref<WindowBaseOld> window);
  void ExitGameButton();

  // The collaborators, one a family of flows.
  LevelEntryWindow entry{*this};
  QuestPresenter quests{*this};
  PermissionPrompt permission{*this};
  EventPresenter events{*this};
  TrophyInfoWindow trophyInfo{*this};

 protected:
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  Routine ShopFlow();
  // A developer's key plays the trophy's departure again, holding the lock meanwhile.
  Routine ReplayAwardExpired();
  Routine PurchaseFlow(ShopProduct product);
  void DeactivateSpecialOfferButtons();
  SpecialOfferButton* FindOfferButtonBasedOnCurrentMainOffer() const;
  void ReviewAnswered(bool yes);
  void FlyInReviewStars();

  Ref<PetSlot> petSlot;
  std::unique_ptr<DashboardController> dashboardController;
  std::vector<Object*> pendingGroups;
  std::optional<QuestState> questToPlay;
};

}  // namespace ambrel
