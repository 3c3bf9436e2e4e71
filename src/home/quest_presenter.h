// The quest side of the home overlay: the quest window, the presentations of a finished quest, the new
// quest's envelope, and the character dialogues that tell the story around them. The overlay owns it and
// keeps the buttons' handlers; its flows run on the overlay, each under the home lock.
#pragma once

#include "app/dialogue_view.h"

#include <glm/vec3.hpp>

#include "engine/ref.h"
#include "engine/routine.h"
#include "state/authored_records.h"

namespace ambrel {

class Dashboard;
class Object;
class QuestState;

class QuestPresenter {
 public:
  explicit QuestPresenter(Dashboard& dashboard) : dashboard(dashboard) {}

  void OpenQuestWindowButton();
  void CloseQuestWindow();
  void SetupQuestWindow(const QuestData& quest, const QuestState& state);
  Routine OnQuestCompleted(QuestData quest);
  Routine OnIdleQuestCompleted(QuestData quest);
  // The tap window's and the envelope's shade: the player has seen it.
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
  // A dialogue in the hero layout, for the start-up steps that introduce a feature; the named head-up
  // groups stay in view beside it.
  Routine ShowDialog(DialogueView::Dialog dialog, std::vector<std::string> visibleGroups);

 private:
  Routine QuestWindowFlow();
  Routine WaitForBubble();
  Routine PayOutQuestCoins(glm::vec3 around);
  Routine FlyQuestItemToButton();
  void ShowQuestTrophyBonus(Object& root);

  Dashboard& dashboard;
  bool waitingForUserTap = false;
  // The new quest's item between the envelope and the quest button.
  Ref<Object> flyingQuestItem;
};

}  // namespace ambrel
