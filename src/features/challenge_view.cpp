#include "features/challenge_view.h"

#include "app/button_standard.h"
#include "app/counters.h"
#include "app/dashboard_controller.h"
#include "app/localized_label.h"
#include "app/pagers.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "features/pet_lesson.h"
#include "features/pets_view.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {

AMBREL_COMPONENT(ChallengeView);
AMBREL_HANDLER(ChallengeView, BackButton);

namespace {

const ChallengesSetState* RecordOf(const std::string& location) {
  return Player::State().Challenges().GetChallengesSetState(location);
}

// "Unlock 30 ★": the price of a set after the button's word.
std::string SetPriceText(const std::string& word) {
  return word + " " + std::to_string(GameData::ChallengeSetPrice) + "<sprite name=star>";
}

}  // namespace

void ChallengeView::Fields(FieldVisitor& f) {
  f("locations", locations);
  f("backButton", backButton);
  f("selectorPager", selectorPager);
  f("dashboardObjects", dashboardObjects);
}

void ChallengeView::InitWith(ChallengeViewInitOptions options) { HandOver::Instance().challengeView = options; }

void ChallengeView::Awake() {
  Scenes& scenes = Engine::Current().scenes();
  houseController = scenes.FindComponent<HouseController>();
  if (houseController) dashboard = houseController->dashboard;
}

std::vector<Object*> ChallengeView::Groups() const {
  std::vector<Object*> groups;
  for (const Ref<Object>& group : dashboardObjects)
    if (group) groups.push_back(group.Get());
  return groups;
}

void ChallengeView::OnEnable() {
  if (dashboard)
    dashboard->fillPetsHandOver = [view = Ref<ChallengeView>(this)] {
      if (ChallengeView* v = view.Get()) v->InitPetsViewWithCurrentLocation();
    };
  if (!dashboard || !dashboard->Groups()) return;
  dashboard->AddGroups(Groups());
  dashboard->Groups()->HideUIComponentsInstantly(kHiddenHomeGroups);
}

void ChallengeView::OnDisable() {
  if (dashboard) dashboard->fillPetsHandOver = nullptr;
  if (!dashboard || !dashboard->Groups()) return;
  dashboard->RemoveGroups(Groups());
  dashboard->Groups()->ShowUIComponentsInstantly(kHiddenHomeGroups);
}

void ChallengeView::Start() { StartRoutine(Run()); }

Routine ChallengeView::Run() {
  HandOver& handOver = HandOver::Instance();
  initOptions = handOver.challengeView.value_or(ChallengeViewInitOptions{});
  handOver.challengeView.reset();
  PlayerState& profile = Player::State();
  profile.Challenges().CreateNewChallengesStatesIfPossible(profile);
  SetupLocationsThumbnails();
  if (UiSlidePager* pager = selectorPager.Get()) {
    int index = initOptions.location.empty() ? FindIndexOfLocationWithAnyChallenge()
                                             : FindIndexOfLocationGO(initOptions.location);
    pager->SetPage(index + 1, true, true);
  }
  co_await RunPetTutorialIfNeeded();
}

Routine ChallengeView::RunPetTutorialIfNeeded() { return PetLesson::RunOnChallenges(dashboard); }

void ChallengeView::InitPetsViewWithCurrentLocation() {
  UiSlidePager* pager = selectorPager.Get();
  int index = pager ? pager->CurrentPage() - 1 : 0;
  if (index < 0 || index >= static_cast<int>(locations.size()) || !locations[index]) return;
  PetsView::InitWith({locations[index]->Name()});
}

void ChallengeView::SetupLocationsThumbnails() {
  for (const Ref<Object>& thumbnail : locations)
    if (thumbnail) SetupThumbnail(*thumbnail);
}

void ChallengeView::SetupThumbnail(Object& thumbnail) {
  const std::string& id = thumbnail.Name();
  if (SpriteRenderer* picture = thumbnail.At("content/thumbnail_bkg").Get<SpriteRenderer>())
    picture->SetSprite(kSelectorAtlas, id + "_thumbnail");
  if (LocalizedLabel* name = thumbnail.At("content/location_name").Get<LocalizedLabel>())
    name->SetKey("location_" + id);
  const ChallengesSetState* record = RecordOf(id);
  bool offers = record && GameData::HasChallengesSetsData(id);
  thumbnail.At("content/unavailable").SetActive(!offers);
  thumbnail.At("content/available").SetActive(offers);
  if (!offers) return;
  ELocation location = Location::FromName(id);
  int sets = GameData::ChallengesSetsAtLocationCount(location);
  int done = record->CompletedSets();
  thumbnail.At("content/more_comming_banner").SetActive(done >= sets);
  thumbnail.At("content/progress_bar").SetActive(done < sets);
  // Until the place's own pet is won the bar counts towards it over every set before it; after that,
  // the set under way.
  if (ProgressBar* bar = thumbnail.At("content/progress_bar").Get<ProgressBar>()) {
    bool mainCollected = Game::IsChallengeMainRewardCollected(location);
    int rewardSet = GameData::ChallengeMainRewardSet(location);
    if (mainCollected || rewardSet <= 0) {
      bar->SetMinMaxValues(0, GameData::ChallengesSetLenght);
      bar->UpdateBar(static_cast<float>(record->ChallengesCompletedInCurrentSet()));
    } else {
      bar->SetMinMaxValues(0, static_cast<float>(rewardSet * GameData::ChallengesSetLenght));
      bar->UpdateBar(static_cast<float>(record->challengesCompleted));
    }
  }
  if (LocalizedLabel* price = thumbnail.At("content/available/locked/button/label").Get<LocalizedLabel>())
    price->SetKey("button_unlock", SetPriceText);
  bool opened = done > 0 || record->isSetUnlocked;
  thumbnail.At("content/available/unlocked").SetActive(opened);
  thumbnail.At("content/available/locked").SetActive(!opened);
}

int ChallengeView::FindIndexOfLocationGO(const std::string& location) const {
  int found = 0;
  for (int i = 0; i < static_cast<int>(locations.size()); ++i)
    if (locations[i] && locations[i]->Name() == location) found = i;
  return found;
}

int ChallengeView::FindIndexOfLocationWithAnyChallenge() const {
  int firstLocked = -1;
  for (int i = 0; i < static_cast<int>(locations.size()); ++i) {
    if (!locations[i]) continue;
    const std::string& id = locations[i]->Name();
    const ChallengesSetState* record = RecordOf(id);
    if (!record || record->CompletedSets() >= GameData::ChallengesSetsAtLocationCount(Location::FromName(id))) continue;
    if (record->isSetUnlocked) return i;
    if (firstLocked < 0) firstLocked = i;
  }
  return firstLocked < 0 ? 0 : firstLocked;
}

void ChallengeView::BackButton() {
  if (HouseController* house = houseController.Get()) house->MoveToRoomsSceneButton(kSceneName);
}

}  // namespace ambrel
