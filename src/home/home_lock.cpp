/*
 * Passes one static value between the flows of the home side and logs changes that look out of
 * order, without stopping them. SetState keeps the value it replaces, one level deep, and the two
 * SetToPreviousState calls bring it back. A flow that starts inside another calls Assert right
 * before SetState; SetState uses up that list, so the next nested change needs an Assert of its
 * own. The conditional calls leave the lock alone when another flow has since written its own
 * value. Name turns values into text for the log.
 */
#include "home/home_lock.h"

#include <algorithm>
#include <string>

#include "engine/enum_names.h"
#include "engine/log.h"

namespace ambrel {

// Starts as None, which does not count as Ready: flows that test IsReady stay shut out until
// something writes Ready.
HomeLock::EState HomeLock::state = HomeLock::EState::None;
// One step of history, not a stack. Going Ready, Shop, Purchase leaves Shop here, and Ready can no
// longer be reached through SetToPreviousState.
HomeLock::EState HomeLock::previousState = HomeLock::EState::None;
// An empty list means that no Assert came before the change, so calling Assert with an empty
// vector looks the same to SetState as not calling it.
std::vector<HomeLock::EState> HomeLock::currentAssertStates;

// The argument's value is ignored; its type picks the overload. The numbers are written by hand
// and must match the order of EState, so an enumerator added in the middle shifts the rows after
// it. The table is static, which keeps the returned span valid after the call.
std::span<const EnumName> EnumNames(HomeLock::EState) {
  static constexpr EnumName names[] = {{0, "None"},
                                       {1, "Ready"},
                                       {2, "ChallengesProgress"},
                                       {3, "TransitionToPyramid"},
                                       {4, "TransitionToSelector"},
                                       {5, "CollectingHourlyCoins"},
                                       {6, "EnterChallengeWindow"},
                                       {7, "UnlockChallengeWindow"},
                                       {8, "EnterLocationWindow"},
                                       {9, "OpenAwardInfoWindow"},
                                       {10, "PauseWindow"},
                                       {11, "SettingsWindow"},
                                       {12, "AwardExpiration"},
                                       {13, "QuestWindow"},
                                       {14, "QuestCompleted"},
                                       {15, "IdleQuestCompleted"},
                                       {16, "MoveToChallenges"},
                                       {17, "MoveToPets"},
                                       {18, "SmallEventWindow"},
                                       {19, "Shop"},
                                       {20, "PermissionWindow"},
                                       {21, "CheckSmallEventMainReward"},
                                       {22, "HourlyCoinsTutorial"},
                                       {23, "ShowSmallEvent"},
                                       {24, "NewQuest"},
                                       {25, "DialogBetweenLocations"},
                                       {26, "DailyReward"},
                                       {27, "EventMainReward"},
                                       {28, "CollectingResources"},
                                       {29, "EventReward"},
                                       {30, "SmallEventReward"},
                                       {31, "NotEnoughStarsWindow"},
                                       {32, "UnlockLocationAnim"},
                                       {33, "UnlockPyramidAnim"},
                                       {34, "Inventory"},
                                       {35, "UnlockLocationWindow"},
                                       {36, "UnlockChallengesDialog"},
                                       {37, "UnlockChallengesTutorial2"},
                                       {38, "UnlockPetTutorial_1"},
                                       {39, "UnlockPetTutorial_2"},
                                       {40, "PetInfoWindow"},
                                       {41, "FeedPetFree"},
                                       {42, "FeedPetPremium"},
                                       {43, "ActivatePet"},
                                       {44, "UnlockPet"},
                                       {45, "Purchase"},
                                       {46, "BigUpdate"},
                                       {47, "SpecialOffer"},
                                       {48, "UnlockEventInfo"},
                                       {49, "ReviewRequest"},
                                       {50, "EndGameWindow"},
                                       {51, "BoughtBoostersAnim"},
                                       {52, "PetActivation"},
                                       {53, "PlayAd"},
                                       {54, "CollectionWindow"},
                                       {55, "EnterLocation"},
                                       {56, "EnterChallenge"},
                                       {57, "ReviewRequestWindow"},
                                       {58, "MoveToRooms"},
                                       {59, "CoinJarTip"},
                                       {60, "CrossPromoWindow"}};
  return names;
}

namespace {

std::string_view Name(HomeLock::EState s) {
  // Searches by value, not by position, so the order of the rows does not matter.
  for (const EnumName& n : EnumNames(s))
    if (n.value == static_cast<int>(s)) return n.name;
  // A value without a row still gives printable text, so a log line never fails because of it.
  return "?";
}

}  // namespace

// The change goes through in every case; the checks before it affect the log alone.
void HomeLock::SetState(EState next) {
  if (state != EState::Ready) {
    Log::Info("DS STATE: Changing state but current state is not EState.Ready!!! Previous state: Estate.{}",
              Name(state));
    // A change made off Ready is expected when one flow runs inside another, so it earns a warning
    // only if no Assert announced it.
    if (currentAssertStates.empty())
      Log::Warning("DS STATE: Missing AssertStates!!! Call Dashboard.Assert() before Dashboard.SetState()");
  }
  Log::Info("DS STATE: Changing state to : EState.{}", Name(next));
  // Must come before the next line, or the value being left would be lost and SetToPreviousState
  // would return to the new one.
  previousState = state;
  state = next;
  currentAssertStates.clear();
}

void HomeLock::Assert(std::vector<EState> expected) {
  // From Ready there is no outer flow to compare with, and SetState does not look at the list in
  // that case.
  if (state == EState::Ready) return;
  currentAssertStates = std::move(expected);
  // The list is stored before this test, so even a matching call counts as an announcement and
  // keeps SetState from warning.
  if (std::find(currentAssertStates.begin(), currentAssertStates.end(), state) != currentAssertStates.end()) return;
  std::string line = "DS STATE: Check is flow correct!?!: AssertStates: ";
  // With Shop and Inventory expected, the text ends in "Shop | Inventory | ".
  for (EState s : currentAssertStates) line += std::string(Name(s)) + " | ";
  Log::Warning("{} current state: {}", line, Name(state));
}

void HomeLock::SetReadyIf(EState match) {
  // A flow that ends late cannot free a lock that another flow has written since. Ready leaves
  // previousState as it was.
  if (state == match) return Ready();
  Log::Info("DS STATE: States don't match! Skipping set to Ready! State to match: {} | current state: {}", Name(match),
            Name(state));
}

void HomeLock::SetToPreviousState() {
  Log::Info("DS STATE: Changing state to previous: EState.{}", Name(previousState));
  // previousState is not changed, so a second call in a row lands on the same value again instead
  // of going one step further back.
  state = previousState;
  currentAssertStates.clear();
}

void HomeLock::SetToPreviousStateIf(EState match) {
  if (state == match) return SetToPreviousState();
  Log::Info("DS STATE: States don't match! Skipping set to PreviousState! State to match: {} | current state: {}",
            Name(match), Name(state));
}

void HomeLock::Reset() {
  // Both go to None rather than Ready, so the lock stays closed until a flow or the overlay's
  // start opens it.
  state = previousState = EState::None;
  currentAssertStates.clear();
}

}  // namespace ambrel
