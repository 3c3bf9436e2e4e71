/*
 * Runs the challenges screen: a pager of location thumbnails, and a board for one location whose
 * pages are its sets. Run fills the thumbnails from the profile, then opens a board at once if a
 * reward is waiting or the hand-over names a location with a record. The two transitions swap
 * selector and board while holding the home lock, and the board's pages are built anew on each
 * opening. Page changes in either pager drive the buttons, bars and arrows. Buying, entering and
 * rewarding are left to the unlocks, entry and rewards members, some of which call back here for
 * fades and lookups.
 */
#include "features/challenge_view.h"

#include <algorithm>

#include "app/button_standard.h"
#include "app/counters.h"
#include "app/dashboard_controller.h"
#include "app/localized_label.h"
#include "app/pagers.h"
#include "app/tween_ex.h"
#include "app/window_base_old.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "engine/transform.h"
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
AMBREL_HANDLER(ChallengeView, HelpButton);
AMBREL_HANDLER(ChallengeView, CloseHelpWindow);
AMBREL_HANDLER(ChallengeView, CloseEnterChallengeWindow);
AMBREL_HANDLER(ChallengeView, MoveToNextPyramid);
AMBREL_HANDLER(ChallengeView, MoveToPreviousPyramid);

namespace {

using EState = HomeLock::EState;

constexpr float kButtonFadeOut = 0.25f;
constexpr float kButtonFadeIn = 0.5f;
constexpr float kBarDelay = 0.25f;
constexpr float kBarGrowTime = 0.5f;
constexpr float kBarScale = 1;
constexpr float kBarFillDelay = 0.15f;
constexpr float kBarFillTime = 1.0f;
constexpr float kBoardFade = 0.15f;
constexpr float kHelpShade = 0.9f;
constexpr int kCells = GameData::ChallengesSetLenght;

ChallengesSetState* RecordOf(const std::string& location) {
  return Player::State().Challenges().GetChallengesSetState(location);
}

int SetsAt(const std::string& location) {
  return GameData::ChallengesSetsAtLocationCount(Location::FromName(location));
}

// Until the place's own pet is won the bar counts towards it over every set before it; after that,
// the set under way.
struct BarRange {
  float maximum, value;
};
// Suppose the pet comes with set 3, sets have ten challenges and 14 are done: the bar reads 14 of
// 30 before the pet is won, and 4 of 10 after it.
BarRange BarOf(const ChallengesSetState& record) {
  ELocation location = Location::FromName(record.location);
  if (Game::IsChallengeMainRewardCollected(location))
    return {static_cast<float>(GameData::ChallengesSetLenght),
            static_cast<float>(record.ChallengesCompletedInCurrentSet())};
  return {static_cast<float>(GameData::ChallengeMainRewardSet(location) * GameData::ChallengesSetLenght),
          static_cast<float>(record.challengesCompleted)};
}

// "Unlock 30 ★": the price of a set after the button's word.
std::string SetPriceText(const std::string& word) {
  return word + " " + std::to_string(GameData::ChallengeSetPrice) + "<sprite name=star>";
}

// The function goes in along with the key because the price has to follow whatever word the key
// gives.
void SetPriceLabel(Object& button) {
  if (LocalizedLabel* price = button.GetInChildren<LocalizedLabel>(true)) price->SetKey("button_unlock", SetPriceText);
}

void Enable(Object& button, bool on) {
  if (ButtonStandard* b = button.Get<ButtonStandard>()) b->SetEnabled(on);
}

}  // namespace

// Cells are children named from 1 to kCells. With firstNumber 11, cell 1 shows 11 and cell 10
// shows 20. Both faces get the number, so turning a cell over needs no new text.
void ShowCellNumbers(Object& pyramid, int firstNumber) {
  for (int k = 1; k <= kCells; ++k) {
    Object& cell = pyramid.At(std::to_string(k));
    for (const char* face : {"done/level_number", "undone/level_number"})
      if (Object* number = cell.Find(face))
        if (TextRenderer* text = number->Get<TextRenderer>()) text->SetText(std::to_string(firstNumber + k - 1));
  }
}

void SetCellDone(Object& cell, bool done) {
  if (Object* face = cell.Find("done")) face->SetActive(done);
  if (Object* face = cell.Find("undone")) face->SetActive(!done);
}

// Kills every tween on the object, not just its fades. A caller that also scales the object or
// hangs a delayed call on it must do so after this call, or that work is lost.
void ChallengeView::FadeIn(Object& o, float time) {
  Engine::Current().tweens().KillAll(o, false);
  o.SetActive(true);
  fades.In(o, time);
}

// The fades learn each picture's own alpha when a fade-in first meets it: a tree faded out before it
// was ever faded in is met once, at once, so that it comes back as it was.
void ChallengeView::FadeOut(Object& o, float time) {
  fades.In(o, 0);
  fades.Out(o, time);
}

// The object's own call hides it; a later fade-in kills that call first.
void ChallengeView::FadeOutAndHide(Object& o, float time) {
  FadeOut(o, time);
  Ref<Object> held(o);
  Engine::Current().tweens().Call(o, time, [held] {
    if (held) held->SetActive(false);
  });
}

// The strings are the names under which the visitor knows these references, so changing one
// changes what a reader or filler of the fields has to use.
void ChallengeView::Fields(FieldVisitor& f) {
  f("locations", locations);
  f("unlockChallengesSetWindow", unlockChallengesSetWindow);
  f("enterChallengeWindow", enterChallengeWindow);
  f("notEnoughStarsWindow", notEnoughStarsWindow);
  f("unlockLocationWindow", unlockLocationWindow);
  f("congratulationsWindow", congratulationsWindow);
  f("challengesHelpWindow", challengesHelpWindow);
  f("playButton", playButton);
  f("backButton", backButton);
  f("helpButton", helpButton);
  f("challengesSelector", challengesSelector);
  f("mainViewBkg", mainViewBkg);
  f("challengesPyramidBoard", challengesPyramidBoard);
  f("challengesSetBkg", challengesSetBkg);
  f("pyramidBoardBottomTitle", pyramidBoardBottomTitle);
  f("boardPageTemplate", boardPageTemplate);
  f("selectorPager", selectorPager);
  f("pyramidBoardPager", pyramidBoardPager);
  f("challengeBkg", challengeBkg);
  f("challengeBkgLeft", challengeBkgLeft);
  f("challengeBkgRight", challengeBkgRight);
  f("sfxCongratulations", sfxCongratulations);
  f("sfxStamp", sfxStamp);
  f("dashboardObjects", dashboardObjects);
}

// Static, so it can be called before a view exists: the options wait in the hand-over until Run
// takes them.
void ChallengeView::InitWith(ChallengeViewInitOptions options) { HandOver::Instance().challengeView = options; }

void ChallengeView::Awake() {
  Scenes& scenes = Engine::Current().scenes();
  houseController = scenes.FindComponent<HouseController>();
  if (houseController) dashboard = houseController->dashboard;
  if (challengesPyramidBoard)
    if (Object* title = challengesPyramidBoard->Find("title/top")) challengesBoardTitle = title->Get<LocalizedLabel>();
  // Taken before any transition has touched the selector, so both zooms are measured from its own
  // size and end on it.
  if (challengesSelector) selectorScale = challengesSelector->transform().LocalScale();
  // Both handlers are in place before Run sets the first page. They bring in the centred
  // thumbnail's buttons and bar, which SetupThumbnail leaves hidden.
  if (selectorPager) selectorPager->OnPageChanged.Subscribe(*this, [this] { OnSelectorPagerPageChange(); });
  if (pyramidBoardPager) pyramidBoardPager->OnPageChanged.Subscribe(*this, [this] { OnPyramidPagerPageChange(); });
  ChallengeEntry::RegisterLesson(*this);
  ChallengeRewards::RegisterLesson(*this);
}

// Null without a dashboard, so a caller that got groups may use the dashboard without testing it
// again.
DashboardController* ChallengeView::Groups() const { return dashboard ? dashboard->Groups() : nullptr; }

std::vector<Object*> ChallengeView::OwnGroups() const {
  std::vector<Object*> groups;
  for (const Ref<Object>& group : dashboardObjects)
    if (group) groups.push_back(group.Get());
  return groups;
}

void ChallengeView::OnEnable() {
  // The dashboard may keep this function longer than the view lives, so it holds a reference and
  // looks before calling.
  if (dashboard)
    dashboard->fillPetsHandOver = [view = Ref<ChallengeView>(this)] {
      if (ChallengeView* v = view.Get()) v->InitPetsViewWithCurrentLocation();
    };
  DashboardController* groups = Groups();
  if (!groups) return;
  // OnDisable undoes this step by step: it removes the same groups and shows kHiddenHomeGroups
  // again. A group hidden here for good measure must be brought back there too.
  dashboard->AddGroups(OwnGroups());
  groups->HideUIComponentsInstantly({kPlayGroup});
  groups->HideUIComponentsInstantly(kHiddenHomeGroups);
}

void ChallengeView::OnDisable() {
  // Done before the early return, so the function is dropped even when there are no groups to
  // restore.
  if (dashboard) dashboard->fillPetsHandOver = nullptr;
  DashboardController* groups = Groups();
  if (!groups) return;
  dashboard->RemoveGroups(OwnGroups());
  groups->ShowUIComponentsInstantly(kHiddenHomeGroups);
}

void ChallengeView::Start() { StartRoutine(Run()); }

Routine ChallengeView::Run() {
  HandOver& handOver = HandOver::Instance();
  initOptions = handOver.challengeView.value_or(ChallengeViewInitOptions{});
  // Emptied once read, so that the next visit to the screen does not open this visit's board
  // again.
  handOver.challengeView.reset();
  PlayerState& profile = Player::State();
  // Must come before the thumbnails are set up: a location without a record is drawn as
  // unavailable.
  profile.Challenges().CreateNewChallengesStatesIfPossible(profile);
  SetupBackButton(true);
  SetupLocationsThumbnails();
  if (UiSlidePager* pager = selectorPager.Get()) {
    int index = initOptions.location.empty() ? FindIndexOfLocationWithAnyChallenge()
                                             : FindIndexOfLocationGO(initOptions.location);
    // Locations are indexed from 0 and pages from 1, so index 2 is page 3.
    pager->SetPage(index + 1, true, true);
  }
  // The set just finished wins over the hand-over: its reward is credited now and shown on its board.
  std::string rewarded = rewards.CheckForChallengesRewards();
  if (!rewarded.empty()) {
    // The count of completed sets includes the one just finished, so it is also that set's page:
    // after set 2 the board opens on page 2, not on page 3 where the next set waits.
    int completedSets = RecordOf(rewarded)->CompletedSets();
    co_await TransitionToPyramid(rewarded, completedSets, true);
    co_await rewards.ShowPyramidProgressAndGiveRewardAnim(rewarded, completedSets);
  } else if (const ChallengesSetState* record = RecordOf(initOptions.location)) {
    int current = record->CurrentChallengeInCurrentSet();
    co_await TransitionToPyramid(initOptions.location, -1, true);
    // When the current challenge is the first of its set, no cell of that set has been won and
    // there is nothing to turn.
    if (initOptions.challengeCompleted && current > 1) co_await rewards.ShowPyramidProgressAnim(current);
  }
  // Awaited one after the other, so a lesson starts only when the progress or reward animation has
  // ended.
  co_await rewards.RunChallengeTutorialIfNeeded();
  co_await RunPetTutorialIfNeeded();
}

Routine ChallengeView::RunPetTutorialIfNeeded() { return PetLesson::RunOnChallenges(dashboard); }

void ChallengeView::InitPetsViewWithCurrentLocation() {
  UiSlidePager* pager = selectorPager.Get();
  // Without a pager the first location is used. An index outside the list or an empty slot hands
  // nothing over.
  int index = pager ? pager->CurrentPage() - 1 : 0;
  if (index < 0 || index >= static_cast<int>(locations.size()) || !locations[index]) return;
  PetsView::InitWith({locations[index]->Name()});
}

void ChallengeView::SetupLocationsThumbnails() {
  for (const Ref<Object>& thumbnail : locations)
    if (thumbnail) SetupThumbnail(*thumbnail);
}

void ChallengeView::SetupThumbnail(Object& thumbnail) {
  // The object's name in the scene is the location's id, and sprites, texts and records are all
  // looked up by it: "new_york" leads to "new_york_thumbnail" and "location_new_york".
  const std::string id = thumbnail.Name();
  if (SpriteRenderer* picture = thumbnail.At("content/thumbnail_bkg").Get<SpriteRenderer>())
    picture->SetSprite(kSelectorAtlas, id + "_thumbnail");
  if (LocalizedLabel* name = thumbnail.At("content/location_name").GetInChildren<LocalizedLabel>(true))
    name->SetKey("location_" + id);
  const ChallengesSetState* record = RecordOf(id);
  bool offers = record && GameData::HasChallengesSetsData(id);
  thumbnail.At("content/unavailable").SetActive(!offers);
  thumbnail.At("content/available").SetActive(offers);
  // Past this point the record is known to exist, because offers requires it; the code below uses
  // it untested.
  if (!offers) return;
  ELocation location = Location::FromName(id);
  int sets = GameData::ChallengesSetsAtLocationCount(location);
  int done = record->CompletedSets();
  Object& barObject = thumbnail.At("content/progress_bar");
  thumbnail.At("content/more_comming_banner").SetActive(done >= sets);
  if (done < sets) {
    // The pet is pictured until it is won; after that the reward of the set under way, so with two
    // sets done the icon is that of set 3. BarOf makes the same choice for the numbers, and the
    // two must agree.
    std::string reward = Game::IsChallengeMainRewardCollected(location)
                             ? GameData::GetChallengeSetRewardName(location, done + 1)
                             : GameData::GetChallengeMainRewardName(location);
    if (SpriteRenderer* icon = barObject.At("canvas/reward").Get<SpriteRenderer>())
      icon->SetSprite(kRewardsAtlas, reward);
    if (ProgressBar* bar = barObject.Get<ProgressBar>()) {
      BarRange range = BarOf(*record);
      bar->SetMinMaxValues(0, range.maximum);
      bar->UpdateBar(range.value);
    }
  }
  // ShowCurrentThumbnail brings it in when the page is centred.
  barObject.SetActive(false);
  Object& unlock = thumbnail.At("content/available/locked/button");
  SetPriceLabel(unlock);
  // The id is captured by value, since the button outlives this call.
  ButtonStandard::Rebind(&unlock, *this, [this, id] { unlocks.UnlockChallengeSetInSelector(id, false); });
  Object& open = thumbnail.At("content/available/unlocked/button");
  ButtonStandard::Rebind(&open, *this, [this, id] {
    if (HomeLock::IsReady()) StartRoutine(TransitionToPyramid(id, -1, false));
  });
  // The page's buttons come in when it is centred.
  unlock.SetActive(false);
  open.SetActive(false);
  // One completed set keeps a location open even while its next set is unbought; that set is then
  // bought on the board, and the thumbnail's lock is for the first set alone.
  bool opened = done > 0 || record->isSetUnlocked;
  thumbnail.At("content/available/unlocked").SetActive(opened);
  thumbnail.At("content/available/locked").SetActive(!opened);
}

void ChallengeView::OnSelectorPagerPageChange() {
  if (selectorPager) HandleLocationsThumbnails(selectorPager->CurrentPage() - 1);
}

void ChallengeView::HandleLocationsThumbnails(int currentLocationIndex) {
  // Sized on the first page change and kept from then on, which is what limits each bar to one
  // filling while this view lives. The minimum of one keeps the list from staying empty when there
  // are no locations.
  if (locationProgessBarAnimationShown.empty())
    locationProgessBarAnimationShown.assign(std::max<std::size_t>(locations.size(), 1), false);
  for (int i = 0; i < static_cast<int>(locations.size()); ++i) {
    if (!locations[i]) continue;
    // A side page is too small for the line on a place not yet reached; its picture and lock say it.
    locations[i]->At("content/unavailable/text").SetActive(i == currentLocationIndex);
    if (i == currentLocationIndex)
      ShowCurrentThumbnail(*locations[i], i);
    else
      HideThumbnailButtons(*locations[i]);
  }
}

void ChallengeView::HideThumbnailButtons(Object& thumbnail) {
  Object& open = thumbnail.At("content/available/unlocked/button");
  if (open.ActiveSelf()) {
    // Switched off before the fade, so a tap during its 0.25 s does nothing.
    Enable(open, false);
    FadeOutAndHide(open, kButtonFadeOut);
  }
  // The bar came with the page, whichever of its buttons it showed.
  Object& bar = thumbnail.At("content/progress_bar");
  if (bar.ActiveSelf()) FadeOutAndHide(bar, kButtonFadeOut);
  Object& unlock = thumbnail.At("content/available/locked/button");
  if (unlock.ActiveSelf()) {
    Enable(unlock, false);
    FadeOutAndHide(unlock, kButtonFadeOut);
  }
}

// The centred page's buttons fade in; its bar grows, and fills from nothing once a visit.
void ChallengeView::ShowCurrentThumbnail(Object& thumbnail, int index) {
  const std::string id = thumbnail.Name();
  const ChallengesSetState* record = RecordOf(id);
  if (!record || !GameData::HasChallengesSetsData(id)) return;
  Tweens& tweens = Engine::Current().tweens();
  Object& open = thumbnail.At("content/available/unlocked/button");
  // A button already showing is left alone, so a repeated page change does not restart its fade.
  if (!open.ActiveSelf() && thumbnail.At("content/available/unlocked").ActiveSelf()) {
    Enable(open, false);
    FadeIn(open, kButtonFadeIn);
    Ref<Object> held(open);
    // Hung on the button after FadeIn, which would have killed it. Presses are taken only when the
    // fade is over.
    tweens.Call(open, kButtonFadeIn, [held] {
      if (held) Enable(*held, true);
    });
  }
  Object& bar = thumbnail.At("content/progress_bar");
  // A location with every set completed shows no bar; its banner stands instead.
  if (!bar.ActiveSelf() && record->CompletedSets() < SetsAt(id)) {
    ProgressBar* progress = bar.Get<ProgressBar>();
    float target = BarOf(*record).value;
    bool fill = !locationProgessBarAnimationShown[static_cast<std::size_t>(index)];
    locationProgessBarAnimationShown[static_cast<std::size_t>(index)] = true;
    // Set while the bar is still hidden, so it does not appear full for a moment before it starts
    // to fill.
    if (progress) progress->UpdateBar(fill ? 0 : target);
    Ref<Object> heldBar(bar);
    Ref<ChallengeView> self(*this);
    // Hung on the thumbnail because the FadeIn inside kills what runs on the bar. The steps add
    // up: 0.25 s of delay, 0.5 s of growth and 0.15 s of pause, so the filling begins at 0.9 s and
    // ends at 1.9 s.
    tweens.Call(thumbnail, kBarDelay, [heldBar, self, target, fill] {
      if (!heldBar || !self) return;
      heldBar->SetActive(true);
      // An earlier fade-out may have left the bar transparent, so its alpha is brought back at
      // once. This has to precede the scale, which it would otherwise kill.
      self->FadeIn(*heldBar, 0);
      TweenEx::Scale(*heldBar, glm::vec3(0), glm::vec3(kBarScale, kBarScale, 1), kBarGrowTime)
          .Ease(Ease::OutBack)
          .OnComplete([heldBar, self, target, fill] {
            if (!heldBar || !self || !fill) return;
            Engine::Current().tweens().Call(*heldBar, kBarFillDelay, [heldBar, target] {
              ProgressBar* p = heldBar ? heldBar->Get<ProgressBar>() : nullptr;
              if (!p) return;
              // A bar hidden meanwhile (the board opened) shows its value at once when it comes back.
              if (heldBar->ActiveInHierarchy())
                p->UpdateBarInTime(target, kBarFillTime);
              else
                p->UpdateBar(target);
            });
          });
    });
  }
  Object& unlock = thumbnail.At("content/available/locked/button");
  // The button comes in only on a location still locked whose set has not been bought.
  if (!unlock.ActiveSelf() && thumbnail.At("content/available/locked").ActiveSelf() && !record->isSetUnlocked) {
    Enable(unlock, false);
    FadeIn(unlock, kButtonFadeIn);
    Ref<Object> held(unlock);
    tweens.Call(unlock, kButtonFadeIn, [held] {
      if (held) Enable(*held, true);
    });
  }
}

// Gives 0 when the name is not found, so an unknown location opens the first page. Use
// FindChallengesSetLocationGO, which gives null, where a miss matters.
int ChallengeView::FindIndexOfLocationGO(const std::string& location) const {
  int found = 0;
  for (int i = 0; i < static_cast<int>(locations.size()); ++i)
    if (locations[i] && locations[i]->Name() == location) found = i;
  return found;
}

Object* ChallengeView::FindChallengesSetLocationGO(const std::string& location) const {
  Object* found = nullptr;
  for (const Ref<Object>& thumbnail : locations)
    if (thumbnail && thumbnail->Name() == location) found = thumbnail.Get();
  return found;
}

// Prefers the first location with a bought, unfinished set, then the first with a set still to
// buy, then index 0. If location 0 is finished, 1 is unbought and 2 is bought, the answer is 2;
// were 2 unbought as well, it would be 1.
int ChallengeView::FindIndexOfLocationWithAnyChallenge() const {
  int firstLocked = -1;
  for (int i = 0; i < static_cast<int>(locations.size()); ++i) {
    if (!locations[i]) continue;
    const std::string& id = locations[i]->Name();
    const ChallengesSetState* record = RecordOf(id);
    if (!record || record->CompletedSets() >= SetsAt(id)) continue;
    if (record->isSetUnlocked) return i;
    if (firstLocked < 0) firstLocked = i;
  }
  return firstLocked < 0 ? 0 : firstLocked;
}

// Empty when the page has no location behind it; without a pager the first page is assumed.
std::string ChallengeView::SelectedLocation() const {
  int page = selectorPager ? selectorPager->CurrentPage() : 1;
  if (page < 1 || page > static_cast<int>(locations.size()) || !locations[static_cast<std::size_t>(page - 1)])
    return {};
  return locations[static_cast<std::size_t>(page - 1)]->Name();
}

// Still true while the board fades out, since FadeOutAndHide turns the object off only at the end.
bool ChallengeView::IsBoardShown() const { return challengesPyramidBoard && challengesPyramidBoard->ActiveSelf(); }

// A positive setToShow names the page to open; any other value opens the set under way. An instant
// transition takes the same path with all times at 0.
Routine ChallengeView::TransitionToPyramid(std::string location, int setToShow, bool instant) {
  const ChallengesSetState* record = RecordOf(location);
  // Leaves before the lock is touched, so a location without a record changes nothing.
  if (!record) co_return;
  HomeLock::Assert({EState::Ready, EState::MoveToChallenges});
  HomeLock::SetState(EState::TransitionToPyramid);
  float t = instant ? 0 : kTransitionTime;
  boardLocation = location;
  if (selectorPager) selectorPager->DisableInput();
  // From here the back button leads to the selector instead of the rooms.
  SetupBackButton(false);
  if (DashboardController* groups = Groups()) {
    // An unbought set has nothing to play; for it the group is shown after the purchase, by
    // ChallengeUnlocks.
    if (record->isSetUnlocked) groups->ShowUIComponents({kPlayGroup});
    groups->ShowUIComponents({kPetGroup, kTrophyGroup});
  }
  if (Object* selector = challengesSelector.Get()) {
    TweenEx::Scale(*selector, selectorScale, selectorScale * glm::vec3(kSelectorZoom, kSelectorZoom, 1), t);
    FadeOutAndHide(*selector, t);
  }
  if (Object* bkg = mainViewBkg.Get()) FadeOutAndHide(*bkg, t);
  SetupChallengesBackground(location);
  if (Object* bkg = challengesSetBkg.Get()) FadeIn(*bkg, t);
  if (LocalizedLabel* title = challengesBoardTitle.Get()) title->SetKey("location_" + location);
  if (Object* board = challengesPyramidBoard.Get()) {
    // TransitionToSelector shrinks the board to nothing, so its size must be restored before it is
    // shown again.
    board->transform().SetLocalScale(glm::vec3(1));
    FadeIn(*board, t);
  }
  if (UiPager* pager = pyramidBoardPager.Get()) {
    pager->ResetPagesRootPosition();
    // The pages have to exist before the pager is told their number, prepared and sent to one of
    // them.
    CreatePyramids(location);
    ShowPyramids(t);
    pager->SetAvailablePages(SetsAt(location) + 1);
    pager->Prepare();
    // With three sets there are four pages, the last saying that no more is available. Two
    // completed sets open page 3; three completed sets open page 4.
    pager->SetPage(setToShow > 0 ? setToShow : record->CompletedSets() + 1, true, true);
    currentPyramid = pager->GetPageObject(pager->CurrentPage());
  }
  co_await Seconds(t);
  HomeLock::SetReadyIf(EState::TransitionToPyramid);
}

void ChallengeView::SetupChallengesBackground(const std::string& location) {
  std::string atlas = "challenges_bkg_" + location;
  for (auto [part, sprite] :
       {std::pair{challengeBkg, "bkg"}, {challengeBkgLeft, "bkg_left"}, {challengeBkgRight, "bkg_right"}})
    if (part) part->SetSprite(atlas, sprite);
}

void ChallengeView::CreatePyramids(const std::string& location) {
  UiPager* pager = pyramidBoardPager.Get();
  Object* pages = pager ? pager->pagesRoot.Get() : nullptr;
  const ChallengesSetState* record = RecordOf(location);
  if (!pages || !boardPageTemplate || !record) return;
  // Counts down so that removing a child cannot shift the ones still to be visited.
  for (int i = pages->ChildCount() - 1; i >= 0; --i) Destroy(pages->Child(i));
  int sets = SetsAt(location);
  int current = record->CompletedSets() + 1;
  ELocation place = Location::FromName(location);
  for (int d = 1; d <= sets + 1; ++d) {
    Object& page = Instantiate(*boardPageTemplate, pages);
    page.SetName(std::to_string(d));
    page.SetActive(true);
    // Pages stand in a row from the origin: page 1 at 0, page 3 at twice the spacing.
    page.transform().SetLocalPosition({static_cast<float>(d - 1) * kBoardPageSpacing, 0, 0});
    Object& root = page.At("root");
    // The template's own state does not matter: all parts are turned off first, and then one is
    // turned on for the page.
    for (const char* part : {"unlocked", "locked", "completed", "unavailable"}) root.At(part).SetActive(false);
    if (d > sets) {
      root.At("unavailable").SetActive(true);
      root.At("effects").SetActive(false);
      continue;
    }
    // Numbers run on through the sets: with ten cells, set 3 starts at 21.
    int first = (d - 1) * kCells + 1;
    for (const char* pyramid : {"unlocked/pyramid", "locked/pyramid", "completed/pyramid"})
      ShowCellNumbers(root.At(pyramid), first);
    for (int k = 1; k <= kCells; ++k) SetCellDone(root.At("completed/pyramid/" + std::to_string(k)), true);
    if (d < current) {
      root.At("completed").SetActive(true);
    } else if (d > current) {
      root.At("locked").SetActive(true);
      // A later set cannot be bought yet, so it shows the note about the previous set in place of
      // the price button.
      root.At("locked/button").SetActive(false);
      root.At("locked/previous").SetActive(true);
    } else {
      root.At(record->isSetUnlocked ? "unlocked" : "locked").SetActive(true);
      Object& button = root.At("locked/button");
      button.SetActive(true);
      root.At("locked/previous").SetActive(false);
      SetPriceLabel(button);
      ButtonStandard::Rebind(&button, *this, [this, location] { unlocks.UnlockChallengeSetInPyramidBoard(location); });
      // The open part is filled in even while the set is locked, so the unlocking animation only
      // has to turn it on.
      int doneInSet = record->ChallengesCompletedInCurrentSet();
      Object& pyramid = root.At("unlocked/pyramid");
      for (int k = 1; k <= doneInSet; ++k) SetCellDone(pyramid.At(std::to_string(k)), true);
      // With four challenges done, cell 5 is the current one. The count must stay below kCells, as
      // there is no cell beyond it.
      Object& cell = pyramid.At(std::to_string(doneInSet + 1));
      cell.At("current").SetActive(true);
      Object& pointer = root.At("unlocked/pointer");
      pointer.SetActive(true);
      // Set in world space because the pointer and the number hang under different parents; the
      // lift puts it above the number.
      pointer.transform().SetWorldPosition(cell.At("undone/level_number").transform().WorldPosition() +
                                           glm::vec3(0, kPointerLift, 0));
      if (SpriteRenderer* icon = root.At("unlocked/reward/icon").Get<SpriteRenderer>())
        icon->SetSprite(kRewardsAtlas, GameData::GetChallengeSetRewardName(place, current));
      // One play button serves the whole board and is bound to the location alone.
      // HandlePlayButtonActivation decides on which pages it shows.
      if (playButton)
        ButtonStandard::Rebind(playButton.Get(), *this, [this, location] { entry.OpenEnterChallengeWindow(location); });
    }
  }
}

void ChallengeView::ShowPyramids(float time) {
  Object* pages = pyramidBoardPager ? pyramidBoardPager->pagesRoot.Get() : nullptr;
  if (!pages) return;
  for (int i = 0; i < pages->ChildCount(); ++i) {
    Object& page = pages->Child(i);
    page.SetActive(true);
    TweenEx::Scale(page, glm::vec3(0), glm::vec3(1), time).Ease(Ease::OutSine);
    // Uses the fades directly: the view's FadeIn would kill the scale just started on the page.
    fades.In(page, time);
  }
}

void ChallengeView::HidePyramids(float time) {
  Object* pages = pyramidBoardPager ? pyramidBoardPager->pagesRoot.Get() : nullptr;
  if (!pages) return;
  for (int i = 0; i < pages->ChildCount(); ++i) {
    Object& page = pages->Child(i);
    TweenEx::Scale(page, glm::vec3(1), glm::vec3(0), time).Ease(Ease::OutSine);
    FadeOut(page, time);
    // Destroyed only after the shrinking has had its time, so the children stay in place while
    // this loop counts up through them.
    Destroy(page, time);
  }
}

void ChallengeView::OnPyramidPagerPageChange() {
  UiPager* pager = pyramidBoardPager.Get();
  if (!pager) return;
  // Updated first, because HandlePlayButtonActivation reads it below.
  currentPyramid = pager->GetPageObject(pager->CurrentPage());
  HandleArrows(pager->CurrentPage());
  HandlePyramidBoardBottomTitle(pager->CurrentPage() >= pager->MaxPage());
  HandlePlayButtonActivation();
}

void ChallengeView::HandleArrows(int currentSet) {
  Object* board = challengesPyramidBoard.Get();
  UiPager* pager = pyramidBoardPager.Get();
  if (!board || !pager) return;
  auto arrow = [this](Object& o, bool shown) {
    if (shown) {
      FadeIn(o, kBoardFade);
    } else if (o.ActiveSelf()) {
      FadeOutAndHide(o, kBoardFade);
    }
  };
  // On the first of four pages only the right arrow shows, on the last only the left one, and on
  // those between both.
  arrow(board->At("arrow_left"), currentSet > 1);
  arrow(board->At("arrow_right"), currentSet < pager->MaxPage());
}

void ChallengeView::HandlePyramidBoardBottomTitle(bool isLastPage) {
  Object* title = pyramidBoardBottomTitle.Get();
  if (!title) return;
  // Acts only when the title has to change, so moving between ordinary pages does not make it
  // blink.
  if (isLastPage && title->ActiveSelf())
    FadeOutAndHide(*title, kBoardFade);
  else if (!isLastPage && !title->ActiveSelf())
    FadeIn(*title, kBoardFade);
}

void ChallengeView::HandlePlayButtonActivation() {
  Object* button = playButton.Get();
  Object* page = currentPyramid.Get();
  if (!button) return;
  // Locked, completed and unavailable pages have their open part off, and a stamped page is a
  // finished set; none of them offers play.
  bool playable = page && page->At("root/unlocked").ActiveSelf() && !page->At("root/unlocked/stamp").ActiveSelf();
  if (playable)
    FadeIn(*button, kBoardFade);
  else if (button->ActiveSelf())
    FadeOutAndHide(*button, kBoardFade);
}

void ChallengeView::MoveToNextPyramid() {
  UiPager* pager = pyramidBoardPager.Get();
  // The lock keeps the arrows still during transitions, windows and animations; the page check
  // stops at the last page.
  if (!pager || !HomeLock::IsReady() || pager->CurrentPage() >= pager->MaxPage()) return;
  pager->SetPage(pager->CurrentPage() + 1, false, true);
}

void ChallengeView::MoveToPreviousPyramid() {
  UiPager* pager = pyramidBoardPager.Get();
  if (!pager || !HomeLock::IsReady() || pager->CurrentPage() <= 1) return;
  pager->SetPage(pager->CurrentPage() - 1, false, true);
}

// The handler keeps the value it was bound with, so each transition must call this again for the
// place it leads to. In both places an open help window is closed first, and the same press goes
// no further.
void ChallengeView::SetupBackButton(bool isInSelector) {
  if (!backButton) return;
  ButtonStandard::Rebind(backButton.Get(), *this, [this, isInSelector] {
    WindowBaseOld* help = challengesHelpWindow.Get();
    bool helpOpen = help && help->IsWindowOpen();
    if (isInSelector) {
      if (helpOpen) return CloseHelpWindow();
      if (HouseController* house = houseController.Get()) house->MoveToRoomsSceneButton(kSceneName);
      return;
    }
    if (!HomeLock::IsReady()) return;
    if (helpOpen) return CloseHelpWindow();
    StartRoutine(TransitionToSelector());
  });
}

void ChallengeView::HelpButton() {
  if (!HomeLock::IsReady() || !challengesHelpWindow || challengesHelpWindow->IsWindowOpen()) return;
  challengesHelpWindow->ShowWindow(WindowBaseOld::EOpenEffect::ScaleUp, kHelpShade);
}

void ChallengeView::CloseHelpWindow() {
  if (challengesHelpWindow && challengesHelpWindow->IsWindowOpen()) challengesHelpWindow->CloseWindow();
}

Routine ChallengeView::TransitionToSelector() {
  HomeLock::SetState(EState::TransitionToSelector);
  if (selectorPager) selectorPager->EnableInput();
  SetupBackButton(true);
  if (DashboardController* groups = Groups()) {
    // The group was never shown if the board was opened on an unbought set, so it is hidden only
    // when visible.
    if (groups->IsUIComponentVisible(kPlayGroup)) groups->HideUIComponents({kPlayGroup});
    groups->HideUIComponents({kPetGroup, kTrophyGroup});
  }
  if (Object* selector = challengesSelector.Get()) {
    FadeIn(*selector, kTransitionTime);
    // Comes after FadeIn, which would kill it.
    TweenEx::Scale(*selector, selectorScale * glm::vec3(kSelectorZoom, kSelectorZoom, 1), selectorScale,
                   kTransitionTime);
  }
  if (Object* bkg = mainViewBkg.Get()) FadeIn(*bkg, kTransitionTime);
  if (Object* board = challengesPyramidBoard.Get()) {
    FadeOutAndHide(*board, kTransitionTime);
    TweenEx::Scale(*board, glm::vec3(1), glm::vec3(0), kTransitionTime);
  }
  // The pages go with the board; the next opening builds them afresh from the record, so nothing
  // shown on them needs to be kept up to date.
  HidePyramids(kTransitionTime);
  if (Object* bkg = challengesSetBkg.Get()) FadeOutAndHide(*bkg, kTransitionTime);
  // Dropped at once rather than when the pages are destroyed, so nothing acts on a page that is on
  // its way out.
  currentPyramid = Ref<Object>();
  boardLocation.clear();
  co_await Seconds(kTransitionTime);
  HomeLock::SetReadyIf(EState::TransitionToSelector);
}

}  // namespace ambrel
