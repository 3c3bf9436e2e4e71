// The home overlay: the head-up display over the rooms, the home windows (level entry, quest, envelope,
// tap, exit, end of story, review) and the flows that run in them, each under the home lock. The house controller
// decides when a flow runs; the overlay presents it. The level entry is its collaborator LevelEntryWindow.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "home/level_entry_window.h"
#include "state/feature_states.h"

namespace ambrel {

class CoinCounter;
class ABSpriteReference;
class DashboardController;
class DialogueView;
class Object;
class Resource;
class RoomController;
class ShopProduct;
class SpecialOfferButton;
class TextRenderer;
class WindowBaseOld;
struct QuestData;

class Dashboard : public Component {
 public:
  static constexpr float kAfterNewContent = 0.5f;
  static constexpr int kQuestWindowRows = 4;
  static constexpr const char* kQuestButtonGroup = "$down_quest_btn";
  static constexpr const char* kCoinsGroup = "$top_coins_panel";
  static constexpr const char* kIdleQuestSet = "holidays_with_mom";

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

  // Level entry.
  void PlayButton() { entry.PlayButton(); }
  void EnterLocationButton() { entry.EnterLocationButton(); }
  void CloseLocationWindow() { entry.CloseLocationWindow(); }

  // Quests.
  void OpenQuestWindowButton();
  void CloseQuestWindow();
  void SetupQuestWindow(const QuestData& quest, const QuestState& state);
  Routine OnQuestCompleted(QuestData quest);
  Routine OnIdleQuestCompleted(QuestData quest);
  void WaitingForUserTap() { waitingForUserTap = false; }

  // Dialogues: the caller waits for the end of each.
  Routine ShowDialogWindow(QuestData quest, bool post, int betweenLocations);
  Routine ShowIdleDialogWindow(QuestData quest, int betweenLocations, bool endQuest);
  Routine ShowNewQuestWindow(QuestData quest);
  Routine ShowNewIdleQuest(QuestData quest);
  Routine ShowNewQuestEnvelopWindow(QuestData quest);
  Routine EnvelopeOpenAnim();
  // False when the finished task has no lines of its own.
  bool HasDialogBetweenLocations(int task) const;
  Routine ShowDialogBetweenLocations(int task);

  Routine ShowEndGameWindow();
  Routine ShowNewContentWindow();
  Routine ShowReviewRequestWindow();

  // Offers and the shop over the home screen.
  void UpdateSpecialOfferButton();
  void OpenShop();
  void OnPurchaseCompleted(const ShopProduct& product);
  // Opens a home pop-up window and waits until it is gone.
  Routine ShowNotice(Ref<WindowBaseOld> window);
  void ExitGameButton();

 protected:
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  Routine QuestWindowFlow();
  Routine WaitForBubble();
  ABSpriteReference* QuestIcon() const;
  Routine PayOutQuestCoins(glm::vec3 around);
  Routine ShopFlow();
  Routine PurchaseFlow(std::vector<Resource> resources, bool coinJar);
  void DeactivateSpecialOfferButtons();
  SpecialOfferButton* FindOfferButtonBasedOnCurrentMainOffer() const;
  Routine FlyQuestItemToButton();
  void ReviewAnswered(bool yes);
  void FlyInReviewStars();

  std::unique_ptr<DashboardController> dashboardController;
  std::vector<Object*> pendingGroups;
  std::optional<QuestState> questToPlay;
  bool waitingForUserTap = false;
  // The new quest's item between the envelope and the quest button.
  Ref<Object> flyingQuestItem;
  LevelEntryWindow entry{*this};
};

}  // namespace ambrel
