/*
 * Drives the pets screen: a carousel of pet cards, two feed buttons in a bottom panel, an info
 * window, the way to the shop and the first visit's lesson. Run takes the options left by
 * InitWith, paints the cards from the player's PetsStates and centres the selected pet. After
 * that, page changes, presses and finished countdowns lead back to the same refresh methods, which
 * read the state afresh. Feeding, choosing, the windows and the lesson run as routines that set a
 * HomeLock state first, so other presses are dropped meanwhile. Card names double as pet ids;
 * pager pages count from 1, card indices from 0.
 */
#include "features/pets_view.h"

#include <algorithm>

#include "app/button_standard.h"
#include "app/counters.h"
#include "app/dashboard_controller.h"
#include "app/localized_label.h"
#include "app/pagers.h"
#include "app/scene_controller.h"
#include "app/small_visuals.h"
#include "app/sound_controller.h"
#include "app/tutorial.h"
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
#include "engine/tween.h"
#include "features/challenge_view.h"
#include "home/home_lock.h"
#include "rewards/inventory_view.h"
#include "services/shop.h"
#include "state/feature_states.h"
#include "state/game.h"
#include "state/helpers.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {

AMBREL_COMPONENT(PetsView);
AMBREL_HANDLER(PetsView, CloseInfoWindow);

namespace {

using EState = HomeLock::EState;

constexpr const char* kUnavailable = "content/unavailable";
constexpr const char* kAvailable = "content/available";
// Ends with a slash because the part's path is appended to it: with "active" it gives
// "content/available/unlocked/active".
constexpr const char* kUnlocked = "content/available/unlocked/";
// The centred held pet's full height, over the shorter frame of a card at the side or of a pet not won.
constexpr const char* kFullFrame = "content/frame_full";
constexpr float kCrossFade = 0.25f;
constexpr float kBounce = 1.2f;
// One half of the bounce. Up and back take 2 x 0.125 = 0.25 seconds, the same as kCrossFade, so a
// hungry pet's picture finishes changing as the bounce ends.
constexpr float kBounceHalf = 0.125f;
constexpr float kLastOut = 0.2f;
constexpr float kNewIn = 0.1f;
// Must stay longer than kLastOut (0.2) and kNewIn (0.1): a part is switched off at this time, and
// a shorter one would cut its fade short.
constexpr float kPartOff = 0.35f;
constexpr float kGlowGrow = 0.25f;

constexpr glm::vec3 kInfoLessonText{0, -2.3f, 0};
constexpr glm::vec3 kInfoArrowOffset{-1, 0, 0};
constexpr float kInfoArrowAngle = 90;
constexpr glm::vec3 kFeedLessonText{0, 2.2f, 0};
constexpr glm::vec3 kFeedArrowOffset{0, 0.5f, 0};
constexpr float kLessonArrowAngle = 0;
constexpr float kLessonArrowDistance = 0.6f;
// The rings round what the lessons point at, a little larger than the buttons.
constexpr glm::vec2 kInfoRing{1.5f, 1.5f};
constexpr glm::vec2 kFeedRing{4.6f, 1.9f};

PetsStates& Pets() { return Player::State().Pets(); }

bool Fed(const std::string& pet) { return Pets().IsThisPetFed(pet); }

// Like the helpers after it, passes over a path or component that is not there, so a card may lack
// a part without stopping the rest of the set-up.
void SetKey(Object& root, const std::string& path, const std::string& key) {
  if (Object* o = root.Find(path))
    if (auto* label = o->Get<LocalizedLabel>()) label->SetKey(key);
}

void SetSprite(Object& root, const std::string& path, const std::string& atlas, const std::string& sprite) {
  if (Object* o = root.Find(path))
    if (auto* picture = o->Get<SpriteRenderer>()) picture->SetSprite(atlas, sprite);
}

void SetActive(Object& root, const std::string& path, bool on) {
  if (Object* o = root.Find(path)) o->SetActive(on);
}

ButtonStandard* ButtonAt(Object& root, const std::string& path) {
  Object* o = root.Find(path);
  return o ? o->Get<ButtonStandard>() : nullptr;
}

TimeCounter* CounterAt(Object& root, const std::string& path) {
  Object* o = root.Find(path);
  return o ? o->Get<TimeCounter>() : nullptr;
}

// Fades an element in and lets its button take presses once it is there; nothing when it shows already.
void ShowUiElementIfInactive(Object& o, float time) {
  // A refresh may ask for the same element many times; leaving here keeps a visible one from
  // fading in again from nothing.
  if (o.ActiveSelf()) return;
  o.SetActive(true);
  TweenEx::AlphaTree(o, 0, 1, time);
  // The call runs after the fade, when the object may already be destroyed, so it holds a Ref and
  // tests it.
  Ref<Object> held = o;
  Engine::Current().tweens().Call(o, time, [held] {
    Object* e = held.Get();
    if (!e) return;
    if (auto* button = e->Get<ButtonStandard>()) {
      e->transform().SetLocalScale(glm::vec3(1));
      button->SetEnabled(true);
    }
  });
}

// Its button stops at once; the picture fades out and goes.
void HideUiElementIfActive(Object& o, float time) {
  // Comes before the test for being active, so that a button on an element already hidden is
  // disabled too.
  if (auto* button = o.Get<ButtonStandard>()) button->SetEnabled(false);
  if (!o.ActiveSelf()) return;
  TweenEx::AlphaTree(o, 1, 0, time);
  Ref<Object> held = o;
  Engine::Current().tweens().Call(o, time, [held] {
    if (Object* e = held.Get()) {
      // The scale is put back to 1 on hiding, so that the next fade-in starts at normal size.
      e->transform().SetLocalScale(glm::vec3(1));
      e->SetActive(false);
    }
  });
}

}  // namespace

// Defined here, where DashboardController is a complete type, as deleting it through its smart
// pointer requires.
PetsView::~PetsView() = default;

void PetsView::Fields(FieldVisitor& f) {
  f("petThumbnailsGO", petThumbnailsGO);
  f("uiElements", uiElements);
  f("dashboardObjects", dashboardObjects);
  f("petSfx", petSfx);
}

// Leaves the options in HandOver for the next view: the caller runs before this screen has an
// instance. Run collects them.
void PetsView::InitWith(PetsViewInitOptions options) { HandOver::Instance().petsView = std::move(options); }

void PetsView::Awake() {
  std::vector<Object*> groups;
  for (const Ref<Object>& group : dashboardObjects)
    if (group) groups.push_back(group.Get());
  dashboardController = std::make_unique<DashboardController>(groups, std::vector<std::string>{});
  pager = object().GetInChildren<UiSlidePager>(true);
  if (Object* ui = uiElements.Get()) {
    // A button that is not found leaves its Ref empty. The methods that use the two feed buttons
    // test for that, so the screen works with one or neither.
    if (Object* free = ui->Find(kFreeFoodButton)) freeFeedButtonGO = *free;
    if (Object* premium = ui->Find(kPremiumFoodButton)) premiumFeedButtonGO = *premium;
  }
}

void PetsView::OnEnable() {
  if (UiSlidePager* p = pager.Get())
    pageChanged = p->OnPageChanged.Subscribe([this] {
      // Pages count from 1 and cards from 0, so page 3 is the card at index 2.
      // HandlePetsThumbnails turns away an index outside the list, such as the -1 that page 0
      // would give.
      if (UiSlidePager* carousel = pager.Get()) HandlePetsThumbnails(carousel->CurrentPage() - 1);
    });
}

// Pairs with OnEnable, so page changes are not handled while the view is disabled.
void PetsView::OnDisable() { pageChanged.Reset(); }

void PetsView::Start() { StartRoutine(Run()); }

void PetsView::Update(float dt) {
  if (!dashboardController) return;
  dashboardController->Update(dt);
  // The bottom panel comes back after a window or the lesson hid everything.
  dashboardController->ReturnWhenFree(dt, HomeLock::IsReady());
}

// The order matters: SetupPetsThumbnails sets which parts of each card are on, and
// HandlePetThumbnail then reads those flags to decide what to show. The lesson comes last, since
// it points at buttons the earlier steps have set up.
Routine PetsView::Run() {
  HandOver& handOver = HandOver::Instance();
  // With no options handed over, the defaults apply and BackButton passes no challenge location
  // on.
  initOptions = handOver.petsView.value_or(PetsViewInitOptions{});
  // Emptied once taken, so a later visit opened without options does not inherit these.
  handOver.petsView.reset();
  std::string selected = Pets().SelectedPetId();
  SetupPetsThumbnails(true);
  SetupUIButtons();
  SetupPetInfo();
  ShowNecessaryUIButtons(selected, false);
  HandlePetThumbnail(selected, true);
  SetupFeedButtonsTimerAndCounter();
  // The index becomes a page by adding 1. An id with no card gives index 0 and so opens page 1.
  if (UiSlidePager* p = pager.Get()) p->SetPage(FindIndexOfPetThumbnailGO(selected) + 1, true, true);
  co_await RunPetTutorialIfNeeded();
}

// Thumbnails.

void PetsView::SetupPetsThumbnails(bool init) {
  // Drops the subscriptions of the last pass. Each fed card adds a new one below, so without this
  // every refresh would leave one more handler on the same counter.
  countdowns.clear();
  const std::string& selected = Pets().SelectedPetId();
  for (const Ref<Object>& thumbnail : petThumbnailsGO)
    if (thumbnail) SetupThumbnail(*thumbnail, selected);
  // Left out on the first pass because Run places the feed buttons itself, without animation.
  if (!init) ShowNecessaryUIButtons(CentredPet(), true);
}

// Paints one card from the state in one of three looks: not won, held but hungry, or held and fed.
// A held card also shows either its active or its inactive part, depending on whether it is the
// selected pet.
void PetsView::SetupThumbnail(Object& thumbnail, const std::string& selected) {
  // A reference to the card's own name. The press handler below captures it by value, which copies
  // the string, so the handler does not depend on this reference.
  const std::string& p = thumbnail.Name();
  // Null means the pet is not held; this one pointer decides between the two halves of the card.
  const PetState* held = Pets().FindPetState(p);
  SetActive(thumbnail, kUnavailable, !held);
  SetActive(thumbnail, kAvailable, held != nullptr);
  std::string unlocked = kUnlocked;
  if (!held) {
    SetSprite(thumbnail, "content/unavailable/pet_icon", p, p + "_inactive_selector");
    SetKey(thumbnail, "content/unavailable/banner/text", "pet_name_" + p);
    return;
  }
  SetKey(thumbnail, unlocked + "common/banner/text", "pet_name_" + p);
  ButtonStandard::Rebind(thumbnail.Find(unlocked + "inactive/select_button"), *this,
                         [this, p] { ActivatePetButtonAction(p); });
  bool fed = held->IsThisPetFed();
  bool isSelected = p == selected;
  SetSprite(thumbnail, unlocked + "common/pet_icon", p, p + (fed ? "_active_selector" : "_inactive_selector"));
  SetActive(thumbnail, unlocked + "common/hungry_icon", !fed);
  SetActive(thumbnail, unlocked + "inactive", !isSelected);
  SetActive(thumbnail, unlocked + "active", isSelected);
  SetActive(thumbnail, unlocked + "active/active_and_fed", fed);
  SetActive(thumbnail, unlocked + "active/timer_root/timer", fed);
  SetActive(thumbnail, unlocked + "inactive/timer_root/timer", fed);
  // The timers below have meaning only for a fed pet; a hungry one has its timer objects switched
  // off above.
  if (!fed) return;
  // Only the counter in the active part runs. The one in the inactive part gets the remaining time
  // as plain text, which changes only at the next refresh.
  if (TimeCounter* live = CounterAt(thumbnail, unlocked + "active/timer_root/timer/counter")) {
    live->StartCountdown(held->ActiveToTime());
    // Run later: the refresh rebuilds the very subscriptions being raised.
    countdowns.push_back(live->OnTimerFinished.Subscribe([this] {
      Engine::Current().tweens().Call(object(), 0, [view = Ref<PetsView>(this)] {
        if (PetsView* v = view.Get()) v->SetupPetsThumbnails(false);
      });
    }));
  }
  if (Object* standing = thumbnail.Find(unlocked + "inactive/timer_root/timer/counter"))
    if (auto* text = standing->Get<TextRenderer>()) text->SetText(Helpers::TimeSpanToString(held->RemainingSeconds()));
}

// Called when the carousel moves: the feed buttons show or hide for the new centre, are bound to
// that pet, and the cards exchange their details.
void PetsView::HandlePetsThumbnails(int index) {
  if (index < 0 || index >= static_cast<int>(petThumbnailsGO.size()) || !petThumbnailsGO[index]) return;
  std::string pet = petThumbnailsGO[index]->Name();
  ShowNecessaryUIButtons(pet, true);
  SetupFeedButtonsActions(pet);
  HandlePetThumbnail(pet, false);
}

// Gives the centred card its details and takes them from all the others. It relies on
// SetupThumbnail having run, since it tells held pets from the rest by which parts are on. With
// instant set the fades last 0 seconds.
void PetsView::HandlePetThumbnail(const std::string& current, bool instant) {
  float time = instant ? 0 : kElementFade;
  for (const Ref<Object>& ref : petThumbnailsGO) {
    if (!ref) continue;
    Object& t = *ref;
    bool isCurrent = t.Name() == current;
    // A pet not won yet shows its picture alone, on the short frame.
    bool held = true;
    std::string unlocked = kUnlocked;
    Object* active = t.Find(unlocked + "active");
    Object* inactive = t.Find(unlocked + "inactive");
    // Asks about the hierarchy, not the part's own flag: SetupThumbnail does not touch these parts
    // on a pet that is not held, so the flag may be on while the parent above is off.
    if ((active && active->ActiveInHierarchy()) || (inactive && inactive->ActiveInHierarchy())) {
      if (Object* info = t.Find(unlocked + "common/info/info_button")) {
        info->SetActive(true);
        // The info button itself stays active inside its fading parent, so it is enabled or
        // disabled apart from it: only the centred card answers.
        if (auto* button = info->Get<ButtonStandard>()) button->SetEnabled(isCurrent);
      }
      std::vector<std::string> parts = {"common/info", "inactive/select_button", "active/selected"};
      // A hungry pet's timer roots are left out of the fade.
      if (Fed(t.Name())) {
        parts.push_back("active/timer_root");
        parts.push_back("inactive/timer_root");
      }
      for (const std::string& part : parts)
        if (Object* o = t.Find(unlocked + part))
          isCurrent ? ShowUiElementIfInactive(*o, time) : HideUiElementIfActive(*o, time);
    } else if (Object* info = t.Find("content/unavailable/info"); info && t.At(kUnavailable).ActiveSelf()) {
      if (auto* button = info->Get<ButtonStandard>()) button->SetEnabled(isCurrent);
      isCurrent ? ShowUiElementIfInactive(*info, time) : HideUiElementIfActive(*info, time);
      held = false;
    }
    // The full frame needs both conditions: the pet at the centre and held. A centred pet not yet
    // won keeps the short frame.
    if (Object* full = t.Find(kFullFrame))
      (isCurrent && held) ? ShowUiElementIfInactive(*full, time) : HideUiElementIfActive(*full, time);
  }
}

// The feed buttons belong to the selected pet alone. If pet A is selected and the player swipes to
// pet B, they slide away even when B is held, and return when A is centred again. An empty id, as
// CentredPet gives for a page without a card, hides them.
void PetsView::ShowNecessaryUIButtons(const std::string& pet, bool animated) {
  if (!dashboardController) return;
  std::vector<std::string> names;
  // The panel's components are addressed by object name, so the names are taken from the buttons
  // themselves.
  for (const Ref<Object>& button : {freeFeedButtonGO, premiumFeedButtonGO})
    if (button) names.push_back(button->Name());
  bool show = !pet.empty() && Pets().IsThisPetSelected(pet) && Pets().HasPet(pet);
  if (show)
    animated ? dashboardController->ShowUIComponents(names) : dashboardController->ShowUIComponentsInstantly(names);
  else
    animated ? dashboardController->HideUIComponents(names) : dashboardController->HideUIComponentsInstantly(names);
}

// Buttons.

void PetsView::SetupUIButtons() {
  ButtonStandard::Rebind(object().Find(kBackButton), *this, [this] { BackButton(); });
  SetupFeedButtonsActions(Pets().SelectedPetId());
}

void PetsView::SetupPetInfo() {
  for (const Ref<Object>& ref : petThumbnailsGO) {
    if (!ref) continue;
    Object& t = *ref;
    std::string p = t.Name();
    ButtonStandard::Rebind(t.Find(std::string(kUnlocked) + "common/info/info_button"), *this,
                           [this, p] { ShowInfoWindowButton(p); });
    ButtonStandard::Rebind(t.Find("content/unavailable/info"), *this, [this, p] { ShowInfoWindowButton(p); });
    SetKey(t, std::string(kUnlocked) + "common/info/short_info", "pet_" + p + "_short_info");
  }
}

// Binds the feed buttons to one pet. The handlers keep a copy of its id, so this must run again
// whenever the centred pet, the premium food count or the readiness of the free food changes.
void PetsView::SetupFeedButtonsActions(const std::string& pet) {
  if (Object* free = freeFeedButtonGO.Get()) {
    bool ready = Pets().IsFreePetFoodReady();
    ButtonStandard::Rebind(free, *this, [this, pet] { FreeFeedButtonAction(pet); });
    if (auto* button = free->Get<ButtonStandard>()) button->SetEnabled(ready);
  }
  if (Object* premium = premiumFeedButtonGO.Get()) {
    // With no premium food the same button opens the shop. The choice is made when binding, not
    // when pressing, so going from 1 portion to 0 takes effect only once this runs again, as Feed
    // does.
    if (Pets().PremiumPetFoodCount() > 0)
      ButtonStandard::Rebind(premium, *this, [this, pet] { PremiumFeedButtonAction(pet); });
    else
      ButtonStandard::Rebind(premium, *this, [this] { LoadShop(); });
  }
}

void PetsView::SetupFeedButtonsTimerAndCounter() {
  if (Object* free = freeFeedButtonGO.Get()) {
    bool ready = Pets().IsFreePetFoodReady();
    SetActive(*free, "timer/counter", !ready);
    SetActive(*free, "timer/free_label", ready);
    // Any earlier countdown is dropped first; when the food is ready, nothing takes its place.
    freeFoodCountdown.Reset();
    if (!ready)
      if (TimeCounter* counter = CounterAt(*free, "timer/counter")) {
        counter->StartCountdown(Pets().NextFreePetFoodTime());
        // The countdown that ends on the open screen turns the button to free and makes it feed the
        // pet at the centre.
        freeFoodCountdown = counter->OnTimerFinished.Subscribe([this] {
          // Put off by a call of zero delay, since the refresh resets freeFoodCountdown, the very
          // subscription being raised. The Ref covers a view destroyed in between.
          Engine::Current().tweens().Call(object(), 0, [view = Ref<PetsView>(this)] {
            PetsView* v = view.Get();
            if (!v) return;
            v->SetupFeedButtonsTimerAndCounter();
            v->SetupFeedButtonsActions(v->CentredPet());
          });
        });
      }
  }
  if (Object* premium = premiumFeedButtonGO.Get())
    if (Object* label = premium->Find("counter/label"))
      if (auto* text = label->Get<TextRenderer>()) {
        int food = Pets().PremiumPetFoodCount();
        // Zero shows as "+", which fits the press that then leads to the shop; 3 shows as "3".
        text->SetText(food <= 0 ? "+" : std::to_string(food));
      }
}

// Feeding and choosing.

// The buttons keep the centred pet while they slide away from one that is not held: such a press does
// nothing.
void PetsView::FreeFeedButtonAction(const std::string& pet) {
  // Tested again at the press, because the button's enabled state dates from the last binding and
  // the lock may have been taken since.
  if (!Pets().IsFreePetFoodReady() || !HomeLock::IsReady() || !Pets().HasPet(pet)) return;
  StartRoutine(Feed(pet, false));
}

void PetsView::PremiumFeedButtonAction(const std::string& pet) {
  if (Pets().PremiumPetFoodCount() <= 0 || !HomeLock::IsReady() || !Pets().HasPet(pet)) return;
  StartRoutine(Feed(pet, true));
}

// One portion of either food: the look of a hungry pet coming to life, or of a fed one taking more.
Routine PetsView::Feed(std::string pet, bool premium) {
  HomeLock::SetState(premium ? EState::FeedPetPremium : EState::FeedPetFree);
  // Read before FeedPet changes the state; afterwards the pet would count as fed and the awakening
  // would never play.
  bool wasHungry = !Fed(pet);
  Pets().FeedPet(pet, premium);
  // Both animations start before the refresh. For a hungry pet this one makes a copy of the
  // picture that keeps the hungry sprite, while the refresh gives the original the fed one, so the
  // two cross-fade.
  if (wasHungry)
    PetActivationAnim(pet, "", true);
  else
    FeedPetAnim(pet);
  SetupPetsThumbnails(false);
  SetupFeedButtonsTimerAndCounter();
  SetupFeedButtonsActions(pet);
  if (Object* button = (premium ? premiumFeedButtonGO : freeFeedButtonGO).Get())
    button->transform().SetLocalScale(glm::vec3(1));
  co_await Seconds(kAfterFeeding);
  HomeLock::Ready();
}

void PetsView::ActivatePetButtonAction(const std::string& pet) {
  if (!HomeLock::IsReady()) return;
  StartRoutine(Activate(pet));
}

Routine PetsView::Activate(std::string pet) {
  HomeLock::SetState(EState::PetActivation);
  // Copied before SelectPet replaces the selection, so the animation knows which card to fade out.
  std::string last = Pets().SelectedPetId();
  Pets().SelectPet(pet);
  SetupPetsThumbnails(false);
  HandlePetThumbnail(pet, false);
  // Follows the refresh, which switches the card parts at once; the animation turns the outgoing
  // ones on again just to fade them. A hungry pet gets no animation when chosen.
  if (Fed(pet)) PetActivationAnim(pet, last, false);
  co_await Seconds(kAfterSelecting);
  HomeLock::Ready();
}

// Serves both callers: Feed passes no previous pet and wasHungry true, Activate passes the
// previous pet and false. The first kind changes the picture, the second moves the active look
// from one card to the other.
void PetsView::PetActivationAnim(const std::string& pet, const std::string& last, bool wasHungry) {
  Tweens& tweens = Engine::Current().tweens();
  std::string unlocked = kUnlocked;
  auto switchOffLater = [&tweens](Object& o, float after) {
    Ref<Object> held = o;
    tweens.Call(o, after, [held] {
      if (Object* e = held.Get()) e->SetActive(false);
    });
  };
  // Choosing the pet that is already selected must not fade its own card out, and an empty id
  // would only make the lookup log a warning.
  if (Object* previous = last.empty() || last == pet ? nullptr : FindPetThumbnailGO(last)) {
    if (Object* a = previous->Find(unlocked + "active")) {
      a->SetActive(true);
      TweenEx::AlphaTree(*a, 1, 0, kLastOut);
      // The fade ends at 0.2 seconds and the part goes off at 0.35, by which time it is invisible.
      switchOffLater(*a, kPartOff);
    }
    if (Object* i = previous->Find(unlocked + "inactive")) {
      i->SetActive(true);
      TweenEx::AlphaTree(*i, 0, 1, kNewIn);
    }
  }
  Object* thumbnail = FindPetThumbnailGO(pet);
  if (!thumbnail) return;
  if (Object* i = thumbnail->Find(unlocked + "inactive")) {
    i->SetActive(true);
    TweenEx::AlphaTree(*i, 1, 0, kNewIn);
    switchOffLater(*i, kPartOff);
  }
  if (Object* a = thumbnail->Find(unlocked + "active")) {
    a->SetActive(true);
    // Sets full opacity at once. This part may have been faded to 0 earlier, when another pet took
    // over from this one, and switching it on does not undo that.
    TweenEx::AlphaTree(*a, 1, 1, 0);
  }
  Object* icon = thumbnail->Find(unlocked + "common/pet_icon");
  if (icon && wasHungry) {
    // The copy lies over the original under the same parent and fades out while the original fades
    // in; it destroys itself when done.
    Object& copy = Instantiate(*icon, icon->Parent());
    copy.transform().SetLocalPosition(icon->transform().LocalPosition());
    if (auto* sprite = copy.Get<SpriteRenderer>()) sprite->SetSprite(pet, pet + "_inactive_selector");
    TweenEx::Alpha(*icon, 0, 1, kCrossFade);
    Ref<Object> held = copy;
    TweenEx::Alpha(copy, 1, 0, kCrossFade).OnComplete([held] {
      if (Object* gone = held.Get()) Destroy(*gone);
    });
  }
  FeedPetAnim(pet);
  Object* first = thumbnail->Find(unlocked + "active/active_and_fed/glow_1");
  // Read before the tweens start from zero. The scale of the first glow serves as the final size
  // of both.
  glm::vec3 rest = first ? first->transform().LocalScale() : glm::vec3(1);
  for (const char* glow : {"active/active_and_fed/glow_1", "active/active_and_fed/glow_2"}) {
    Object* g = thumbnail->Find(unlocked + glow);
    if (!g) continue;
    // The floating is off while the scale tween runs and comes back on when the tween completes.
    if (auto* floating = g->Get<SoftFloat>()) floating->SetEnabled(false);
    Ref<Object> held = *g;
    TweenEx::Scale(*g, glm::vec3(0), rest, kGlowGrow).Ease(Ease::OutBack).OnComplete([held] {
      if (Object* e = held.Get())
        if (auto* floating = e->Get<SoftFloat>()) floating->SetEnabled(true);
    });
  }
}

void PetsView::FeedPetAnim(const std::string& pet) {
  if (Object* thumbnail = FindPetThumbnailGO(pet))
    if (Object* icon = thumbnail->Find(std::string(kUnlocked) + "common/pet_icon")) {
      // The bounce goes to 1.2 times the current scale and, with two yoyo loops, comes back to it,
      // so the picture ends at the size it had.
      glm::vec3 rest = icon->transform().LocalScale();
      Engine::Current().tweens().Scale(*icon, rest * kBounce, kBounceHalf).Loops(2, LoopType::Yoyo);
    }
  PlayPetSound(pet);
}

void PetsView::PlayPetSound(const std::string& pet) {
  // Sounds match cards by position: the pet at index 2 plays the third entry. A list shorter than
  // the cards leaves the later pets silent.
  std::size_t index = static_cast<std::size_t>(FindIndexOfPetThumbnailGO(pet));
  if (index < petSfx.size())
    if (SoundController* sound = SoundController::Instance()) sound->PlaySound(petSfx[index]);
}

// The info window.

WindowBaseOld* PetsView::InfoWindow() const {
  Object* window = uiElements ? uiElements->Find(kInfoWindow) : nullptr;
  return window ? window->Get<WindowBaseOld>() : nullptr;
}

// The everyday entry, which waits for a ready lock. The lesson binds ShowInfoWindow instead,
// because it holds the lock itself and this test would refuse its press.
void PetsView::ShowInfoWindowButton(const std::string& pet) {
  if (!HomeLock::IsReady()) return;
  ShowInfoWindow(pet);
}

void PetsView::ShowInfoWindow(const std::string& pet) {
  WindowBaseOld* window = InfoWindow();
  // Also the null test for SetupInfoWindow and InfoWindowFlow, which use the window without asking
  // again.
  if (!window || window->IsWindowOpen()) return;
  SetupInfoWindow(pet);
  StartRoutine(InfoWindowFlow());
}

void PetsView::SetupInfoWindow(const std::string& p) {
  Object& root = InfoWindow()->Root();
  SetSprite(root, "pet_icon", p, p + "_active");
  SetKey(root, "pet_info", "pet_" + p + "_unlock_location_window_desc");
  SetKey(root, "title/label", "pet_name_" + p);
  const PetState* held = Pets().FindPetState(p);
  SetActive(root, "feed_pet_info", held != nullptr);
  SetActive(root, "unlock_info", !held);
  bool fed = held && held->IsThisPetFed();
  SetActive(root, "pet_icon/timer", fed);
  if (!held) SetKey(root, "unlock_info", "pet_" + p + "_unlock_info");
  // Past this point held is not null, since fed can be true only for a held pet.
  if (!fed) return;
  bool selected = Pets().IsThisPetSelected(p);
  SetActive(root, "pet_icon/timer/timer_inactive_icon", !selected);
  // The selected pet shows the clock picture and the others the inactive icon, just one of the two
  // at a time.
  if (auto* clock = root.At("pet_icon/timer").Get<SpriteRenderer>()) clock->SetEnabled(selected);
  TimeCounter* counter = CounterAt(root, "pet_icon/timer/counter");
  if (!counter) return;
  if (selected) {
    counter->StartCountdown(held->ActiveToTime());
  } else {
    // All pets share this window, so a countdown started for the selected pet may still be running
    // and would overwrite the fixed time set here.
    counter->StopCountdown();
    if (auto* text = counter->object().Get<TextRenderer>())
      text->SetText(Helpers::TimeSpanToString(held->RemainingSeconds()));
  }
}

Routine PetsView::InfoWindowFlow() {
  HomeLock::Assert({EState::UnlockPetTutorial_2});
  HomeLock::SetState(EState::PetInfoWindow);
  // Nothing here brings the panel back: Update does so through ReturnWhenFree, which is told
  // whether the lock is ready.
  if (dashboardController) dashboardController->HideAllUIComponents();
  Ref<WindowBaseOld> window = InfoWindow();
  window->ShowWindow();
  // Waits for the window's object to be switched off, or for the window to be gone altogether.
  co_await Until([window] { return !window || !window->object().ActiveSelf(); });
  HomeLock::SetReadyIf(EState::PetInfoWindow);
}

// Does not ask for a ready lock, as other presses do: InfoWindowFlow holds it while the window is
// open, so such a test would keep the window from closing.
void PetsView::CloseInfoWindow() {
  if (WindowBaseOld* window = InfoWindow(); window && window->IsWindowReady() && window->IsWindowOpen())
    window->CloseWindow();
}

// The shop over the screen, opened on its food.

void PetsView::LoadShop() {
  if (!HomeLock::IsReady()) return;
  StartRoutine(ShopFlow());
}

Routine PetsView::ShopFlow() {
  HomeLock::SetState(EState::Shop);
  ShopInitOptions options;
  options.setPageOnFood = true;
  // The shop keeps this callback, so it holds a Ref to the view and does nothing once the view is
  // gone.
  options.OnPurchaseCompleted = [view = Ref<PetsView>(this)](const ShopProduct& product) {
    if (PetsView* v = view.Get()) v->OnPurchaseCompleted(product);
  };
  Game::LoadShopScene(std::move(options));
  // The next wait ends when no Shop scene is found. Tested in the same frame, a scene still on its
  // way could pass for one already closed.
  co_await NextFrame();
  co_await Until([] { return Engine::Current().scenes().Find(SceneName::Shop) == nullptr; });
  // Names its own state because a purchase may have set Purchase meanwhile, and that lock is for
  // PurchaseFlow to release.
  HomeLock::SetReadyIf(EState::Shop);
}

// The shop has credited the product before it calls this: the box only shows it.
void PetsView::OnPurchaseCompleted(const ShopProduct& product) { StartRoutine(PurchaseFlow(product)); }

// Takes the product by value, since the reference given to OnPurchaseCompleted need not last as
// long as this routine.
Routine PetsView::PurchaseFlow(ShopProduct product) {
  HomeLock::Assert({EState::Shop});
  HomeLock::SetState(EState::Purchase);
  if (dashboardController) dashboardController->HideAllUIComponents();
  co_await InventoryView::PresentPurchase(product, kPurchaseContainerVersion);
  // Both refreshes are needed: if the purchase took the food from 0 to 3, the label goes from "+"
  // to "3" and the press from opening the shop to feeding.
  SetupFeedButtonsTimerAndCounter();
  SetupFeedButtonsActions(CentredPet());
  HomeLock::SetReadyIf(EState::Purchase);
}

void PetsView::BackButton() {
  if (!HomeLock::IsReady()) return;
  // A visit that came with a challenge location hands it to ChallengeView before the scene change
  // is asked for, so the view can find it on starting.
  if (!initOptions.challengeLocation.empty()) ChallengeView::InitWith({initOptions.challengeLocation, false});
  if (SceneController* scenes = SceneController::Instance()) scenes->TryChangeScene(SceneName::House);
}

// The lesson of the first visit.

ButtonStandard* PetsView::GetFirstUnlockedPetInfoButtonForTutorial() const {
  Object* thumbnail = FindPetThumbnailGO(Pets().SelectedPetId());
  return thumbnail ? ButtonAt(*thumbnail, std::string(kUnlocked) + "common/info/info_button") : nullptr;
}

std::vector<ButtonStandard*> PetsView::GetFeedButtonsForTutorial() const {
  std::vector<ButtonStandard*> buttons;
  for (const Ref<Object>& button : {freeFeedButtonGO, premiumFeedButtonGO})
    if (button)
      if (auto* standard = button->Get<ButtonStandard>()) buttons.push_back(standard);
  return buttons;
}

// Shows two lessons in turn: the info button with its window, then the feed buttons. Both are
// recorded under Pet_2.
Routine PetsView::RunPetTutorialIfNeeded() {
  Tutorial* tutorial = Tutorial::Instance();
  if (Player::State().IsTutorialCompleted(ETutorial::Pet_2) || !tutorial || !Pets().HasAnyPet()) co_return;
  HomeLock::SetState(EState::UnlockPetTutorial_2);
  co_await NextFrame();
  // Keeps the carousel on the selected pet, so the buttons the lesson points at stay in place; it
  // is released after the last step.
  if (UiSlidePager* p = pager.Get()) p->Pause();
  std::string pet = Pets().SelectedPetId();
  ButtonStandard* info = GetFirstUnlockedPetInfoButtonForTutorial();
  Ref<ButtonStandard> infoRef = info;
  // ShowInfoWindow is bound without the lock test, because the lesson's own state is set at this
  // moment.
  if (info) ButtonStandard::Rebind(&info->object(), *this, [this, pet] { ShowInfoWindow(pet); });
  tutorial->RegisterStep(Tutorial::EStep::Pet_2, {[infoRef](Tutorial& t) {
                                                    t.ShowText(kInfoLessonText, "tutorial_unlock_pet_2");
                                                    // The feed lesson is not chained from here: the
                                                    // routine starts it itself once the info window has
                                                    // opened and closed.
                                                    t.nextStep = Tutorial::EStep::Finish;
                                                    ButtonStandard* b = infoRef.Get();
                                                    if (!b) return;
                                                    glm::vec3 at = b->object().transform().WorldPosition();
                                                    t.ShowArrow(at + kInfoArrowOffset, kInfoArrowAngle,
                                                                kLessonArrowDistance);
                                                    t.ShowRing(at, kInfoRing);
                                                    t.WhitelistButton(*b);
                                                  },
                                                  {}});
  tutorial->RunStep(Tutorial::EStep::Pet_2);
  if (dashboardController) dashboardController->HideAllUIComponents();
  Ref<WindowBaseOld> window = InfoWindow();
  co_await Until([window] { return !window || window->IsWindowOpen(); });
  // Once the window has opened, the button gets its usual handler back, with the lock test.
  if (ButtonStandard* b = infoRef.Get())
    ButtonStandard::Rebind(&b->object(), *this, [this, pet] { ShowInfoWindowButton(pet); });
  co_await Until([window] { return !window || !window->object().ActiveSelf(); });
  // The panel has to be back before the feed lesson, whose step reads the buttons' positions when
  // it runs; the pause after it gives them time to arrive.
  if (dashboardController) dashboardController->ShowAllUIComponents();
  co_await Seconds(kBeforeFeedLesson);
  // The step may run after this loop's raw pointers have gone stale, so it keeps Refs and skips a
  // button that no longer exists.
  std::vector<Ref<ButtonStandard>> feed;
  for (ButtonStandard* b : GetFeedButtonsForTutorial()) feed.emplace_back(*b);
  tutorial->RegisterStep(Tutorial::EStep::Pet_3, {[feed](Tutorial& t) {
                                                    t.ShowText(kFeedLessonText, "tutorial_unlock_pet_3");
                                                    t.nextStep = Tutorial::EStep::Finish;
                                                    for (const Ref<ButtonStandard>& ref : feed) {
                                                      ButtonStandard* b = ref.Get();
                                                      if (!b) continue;
                                                      glm::vec3 at = b->object().transform().WorldPosition();
                                                      t.ShowArrow(at + kFeedArrowOffset, kLessonArrowAngle,
                                                                  kLessonArrowDistance);
                                                      t.ShowRing(at, kFeedRing);
                                                      // Both buttons are allowed, so the player may try
                                                      // either food.
                                                      t.WhitelistButton(*b);
                                                    }
                                                  },
                                                  {}});
  tutorial->RunStep(Tutorial::EStep::Pet_3);
  // Recorded only when the feed lesson has started. A player who leaves during the info part sees
  // the whole lesson again on the next visit.
  Player::State().CompleteTutorial(ETutorial::Pet_2);
  co_await Until([] { return !Tutorial::Instance() || !Tutorial::Instance()->IsActive(); });
  if (UiSlidePager* p = pager.Get()) p->Unpause();
  HomeLock::SetReadyIf(EState::UnlockPetTutorial_2);
}

// Lookups.

Object* PetsView::FindPetThumbnailGO(const std::string& pet) const {
  Object* found = nullptr;
  for (const Ref<Object>& t : petThumbnailsGO)
    if (t && t->Name() == pet) found = t.Get();
  if (!found) Log::Warning("Pet thumbnail doeas't exist!");
  return found;
}

// Gives 0, the first card, for an unknown name and not -1, so the result is no proof that the card
// exists.
int PetsView::FindIndexOfPetThumbnailGO(const std::string& pet) const {
  int found = 0;
  for (int i = 0; i < static_cast<int>(petThumbnailsGO.size()); ++i)
    if (petThumbnailsGO[i] && petThumbnailsGO[i]->Name() == pet) found = i;
  return found;
}

// Without a pager the first card counts as centred. A page with no card gives an empty id, which
// ShowNecessaryUIButtons takes as a reason to hide the feed buttons.
std::string PetsView::CentredPet() const {
  UiSlidePager* p = pager.Get();
  int index = p ? p->CurrentPage() - 1 : 0;
  if (index < 0 || index >= static_cast<int>(petThumbnailsGO.size()) || !petThumbnailsGO[index]) return {};
  return petThumbnailsGO[index]->Name();
}

}  // namespace ambrel
