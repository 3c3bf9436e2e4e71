/*
 * Runs the hourly coins from the charging button to the coins flying into the counter.
 * UpdateButton picks the button's face from the clock and the jar's units; a press goes through
 * PrepareWindow and WindowFlow, and both the claim and the ad end in CollectCoins, which credits
 * first and then starts PresentCoins. HomeLock carries the flow between these routines:
 * CollectionWindow, PlayAd if an ad is watched, CollectingHourlyCoins, then Ready. When the next
 * claim is due comes from the last farming time, or from the jar once it is owned, so a claim
 * updates both before it redraws the button.
 */
#include "features/collecting_button.h"

#include <array>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "app/asset_references.h"
#include "app/button_standard.h"
#include "app/counters.h"
#include "app/dashboard_controller.h"
#include "app/localized_label.h"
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
#include "engine/tween.h"
#include "features/coin_jar.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "home/trophy_slot.h"
#include "rewards/coin_counter.h"
#include "rewards/reward_random.h"
#include "services/ads_controller.h"
#include "services/notifications_manager.h"
#include "state/analytics_sink.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/helpers.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/resource.h"
#include "state/strings.h"

namespace ambrel {

AMBREL_COMPONENT(CollectingButton);
AMBREL_HANDLER(CollectingButton, ShowCollectingWindow);
AMBREL_HANDLER(CollectingButton, CollectCoinsButton);
AMBREL_HANDLER(CollectingButton, WatchAdButton);

namespace {

using EState = HomeLock::EState;

constexpr float kShakeMin = 3.5f, kShakeMax = 5.5f;
constexpr float kShakeTimeMin = 0.05f, kShakeTimeMax = 0.12f;
constexpr float kTrophyFlight = 1;
constexpr float kTrophyFade = 0.5f;
// Counted from the start of the flight: the icon arrives at 1 s and fades until 1.5 s, so at 1.3 s
// the coins appear while it is still fading.
constexpr float kBonusCoinsAfter = 1.3f;

struct BonusTrophy {
  const char* id;
  const char* text;
  const char* place;
};
// The order decides: ActiveBonusTrophy takes the first active entry, so of two active trophies
// only the earlier one pays. The vacation trophy is handled apart, with a banner in the window
// instead of bonus coins.
constexpr std::array<BonusTrophy, 3> kBonusTrophies = {{
    {"cozy_season", "collect_cozy_season_coins", "cozy_season_trophy"},
    {"strawberry", "collect_strawberry_coins", "strawberry_harvest_trophy"},
    {"apple_picking", "collect_apple_picking_coins", "apple_picking_trophy"},
}};

GlobalState& Global() { return Player::State().Global(); }

const BonusTrophy* ActiveBonusTrophy() {
  for (const BonusTrophy& t : kBonusTrophies)
    if (Game::IsThisTrophyActive(t.id)) return &t;
  return nullptr;
}

void SetText(Object& o, const std::string& text) {
  if (auto* renderer = o.GetInChildren<TextRenderer>(true)) renderer->SetText(text);
}

// Credited before any coin moves: quitting during the show loses nothing.
void Credit(int amount, const std::string& place, const std::string& tag) {
  // The counter's pending coins and the profile's earned coins get the same amount here, so
  // callers must not add it to either again.
  CoinCounter::AddPendingCoins(amount);
  Player::State().AddEarnedCoins(amount);
  StateAnalytics::ResourceEvent(Resource::ToName(EResource::Coins), amount, place, tag);
}

// A missing ads controller counts as no ad, and PrepareWindow then lays the window out without the
// ad button.
bool AdReady() {
  AdsController* ads = AdsController::Instance();
  return ads && ads->IsAdReady();
}

Object* TrophyIcon() {
  TrophySlot* slot = Engine::Current().scenes().FindComponent<TrophySlot>();
  return slot ? slot->object().Find("icon") : nullptr;
}

void CopyTrophyIcon(Object& to) {
  TrophySlot* slot = Engine::Current().scenes().FindComponent<TrophySlot>();
  auto* from = slot ? slot->GetTrophyIconRef() : nullptr;
  auto* into = to.Get<ABSpriteReference>();
  if (from && into) into->Set(*from);
}

}  // namespace

void CollectingButton::Fields(FieldVisitor& f) {
  f("collectingWindow", collectingWindow);
  f("houseController", houseController);
  f("coinJar", coinJar);
  f("collectButtonNoAdXPos", collectButtonNoAdXPos);
  f("collectTextNoAdYPos", collectTextNoAdYPos);
}

std::string CollectingButton::GetBonusString() {
  const BonusTrophy* t = ActiveBonusTrophy();
  return t ? t->text : "";
}

int CollectingButton::GetBonusCoins() {
  const BonusTrophy* t = ActiveBonusTrophy();
  return t ? GameData::GetTrophyBonusValue(t->id, 0) : 0;
}

std::string CollectingButton::GetResourceEventTrophyPlace(const std::string& trophyId) {
  for (const BonusTrophy& t : kBonusTrophies)
    if (trophyId == t.id) return t.place;
  return "";
}

void CollectingButton::Awake() {
  Object& o = object();
  normalGO = o.Find("normal");
  claimGO = o.Find("claim");
  normalCoins = o.Find("normal/coins");
  normalJar = o.Find("normal/jar");
  claimCoins = o.Find("claim/coins");
  claimJar = o.Find("claim/jar");
  claimText = o.Find("claim/text");
  claimJarText = o.Find("claim/text_coin_jar_claim");
  fadingCountingTimer = o.Find("normal/timer");
  fadingClaimTimer = o.Find("normal/timer_claim");
  // A jar set through the fields wins over one on this object. With neither, JarOwned stays false
  // and the button works by the plain charge time.
  if (!coinJar) coinJar = o.Get<CoinJar>();
  timer = o.GetInChildren<TimeCounter>(true);
  // The end of a countdown turns the button to its claim face without a player's action. With a
  // jar still filling, the same call starts the countdown to the next unit instead.
  if (timer) timer->OnTimerFinished.Subscribe(*this, [this] { UpdateButton(); });
}

void CollectingButton::OnEnable() {
  // The handlers capture this, so their subscriptions are held in members and dropped in
  // OnDisable. The jar can become owned while the button is on screen, hence the new link and the
  // redraw.
  offerChanged = GlobalState::OnOfferChange().Subscribe([this] {
    if (coinJar) coinJar->collectingButton = *this;
    UpdateButton();
  });
  if (coinJar)
    capacityChanged = coinJar->CapacityChangedEvent.Subscribe([this](const CoinJarCapacityEventData&) {
      UpdateButton();
      if (normalJar)
        CoinJar::Shake(*normalJar, RandomBetween(kShakeMin, kShakeMax), RandomBetween(kShakeTimeMin, kShakeTimeMax), 1);
      // An open window shows a sum worked out from the units. It is rebuilt when they change, or
      // CollectCoins would pay a different sum from the one on display.
      if (collectingWindow && collectingWindow->IsWindowOpen()) PrepareWindow();
    });
  StartRoutine(TimerCrossFade());
}

void CollectingButton::OnDisable() {
  offerChanged.Reset();
  capacityChanged.Reset();
}

void CollectingButton::Start() {
  if (coinJar) coinJar->collectingButton = *this;
  if (HouseController* house = houseController.Get())
    OnHourlyCoinsCollected.Subscribe(*house, [h = Ref<HouseController>(*house)] {
      if (HouseController* live = h.Get()) live->RightTimeToShowPermissionRequest();
    });
  if (coinJar && Global().CoinJarEnabled()) coinJar->Initialize();
  if (collectingWindow) {
    Object& root = collectingWindow->Root();
    // The layout's own positions, read before PrepareWindow moves anything. Later placements start
    // from these, so offsets do not add up when the window is prepared again.
    collectButtonInitPos = root.At("claim").transform().LocalPosition();
    collectTextInitPos = root.At("text_claim").transform().LocalPosition();
    collectBonusInitPos = root.At("text_bonus").transform().LocalPosition();
    initialCoinJarSpritePos = root.At("text_claim/sprite").transform().LocalPosition();
  }
  if (!Global().HourlyCoinsEnabled()) object().SetActive(false);
  UpdateButton();
  // Joins the overlay's head-up groups, as the sections' own groups do.
  if (houseController && houseController->dashboard) houseController->dashboard->AddGroups({&object()});
}

// Both the purchase in the global state and a jar component are needed, so code that has checked
// this can dereference coinJar.
bool CollectingButton::JarOwned() const { return Global().CoinJarEnabled() && coinJar; }

int CollectingButton::JarCapacity() const { return JarOwned() ? coinJar->CurrentCapacity() : 0; }

// In Unix seconds. Without a jar, a claim at 10000 and a charge of 3600 give 13600. With a jar it
// is the moment of the next unit, not of a full jar.
int CollectingButton::DueAt() const {
  if (JarOwned()) return Helpers::UnixTimeStampFromDate(coinJar->GetNextCollectionTime());
  return Helpers::UnixTimeStampFromDate(Global().LastFarmingTime()) + GameData::FarmingChargeTimeInSeconds();
}

bool CollectingButton::IsReadyToCollect() const {
  if (JarOwned() && coinJar->IsFull()) return true;
  return Helpers::Now() >= DueAt();
}

void CollectingButton::ShowJarPicture(Object& where) {
  auto* renderer = where.Get<SpriteRenderer>();
  if (renderer && coinJar) renderer->SetSprite(coinJar->atlas, coinJar->GetSpriteBasedOnCapacity());
}

void CollectingButton::UpdateButton() {
  if (!normalGO || !claimGO) return;
  bool jar = JarOwned();
  // With a jar, the claim face means full: 4 of 4 units show it, while 3 of 4 keep the normal face
  // and a countdown to the next unit, although the window can already pay those three.
  if (IsReadyToCollect() && (!jar || coinJar->IsFull())) {
    if (timer) timer->StopCountdown();
    normalGO->SetActive(false);
    claimGO->SetActive(true);
    if (claimJar) claimJar->SetActive(jar);
    if (claimJarText) claimJarText->SetActive(jar);
    if (claimCoins) claimCoins->SetActive(!jar);
    if (claimText) claimText->SetActive(!jar);
    if (jar && claimJar) ShowJarPicture(*claimJar);
    return;
  }
  normalGO->SetActive(true);
  claimGO->SetActive(false);
  if (normalJar) {
    normalJar->SetActive(jar);
    if (jar) ShowJarPicture(*normalJar);
  }
  if (timer) timer->StartCountdown(Helpers::DateFromUnixTimeStamp(DueAt()));
}

void CollectingButton::ShowCollectingButton() {
  object().SetActive(true);
  TweenEx::AlphaTree(object(), 0, 1, kShowTime);
  UpdateButton();
}

void CollectingButton::ShowOnlyCountingTimer() {
  if (fadingCountingTimer) {
    fadingCountingTimer->SetActive(true);
    TweenEx::AlphaTree(*fadingCountingTimer, 1, 1, 0);
  }
  // Switched off rather than made clear, because the cross-fade animates only alpha and would
  // bring a clear label back. ResetFadeObjects switches it on again.
  if (fadingClaimTimer) fadingClaimTimer->SetActive(false);
}

// The two alphas and isNextFadeToClaim must agree. If the flag alone were left over from an
// earlier turn, the next fade would start from the wrong label.
void CollectingButton::ResetFadeObjects() {
  for (const Ref<Object>& label : {fadingCountingTimer, fadingClaimTimer})
    if (label) label->SetActive(true);
  if (fadingCountingTimer) TweenEx::AlphaTree(*fadingCountingTimer, 1, 1, 0);
  if (fadingClaimTimer) TweenEx::AlphaTree(*fadingClaimTimer, 0, 0, 0);
  isNextFadeToClaim = true;
}

// With a jar that is filling, the label takes turns between the countdown and what can be claimed now.
Routine CollectingButton::TimerCrossFade() {
  ResetFadeObjects();
  for (;;) {
    co_await Until([this] { return JarOwned(); });
    co_await Seconds(kCrossFadeEvery);
    int capacity = JarCapacity();
    // JarCapacity is 0 when the jar is not owned, so the first test also keeps coinJar from being
    // dereferenced after the wait. An empty jar has nothing to claim and a full one shows the
    // claim face, so neither fades.
    if (capacity <= 0 || capacity >= coinJar->maxCapacity || !fadingCountingTimer || !fadingClaimTimer) continue;
    if (isNextFadeToClaim) {
      TweenEx::AlphaTree(*fadingCountingTimer, 1, 0, kFadeShort);
      TweenEx::AlphaTree(*fadingClaimTimer, 0, 1, kFadeLong);
    } else {
      TweenEx::AlphaTree(*fadingCountingTimer, 0, 1, kFadeLong);
      TweenEx::AlphaTree(*fadingClaimTimer, 1, 0, kFadeShort);
    }
    isNextFadeToClaim = !isNextFadeToClaim;
  }
}

void CollectingButton::ShowCollectingWindow() {
  if (!HomeLock::IsReady() || !collectingWindow) return;
  bool jar = JarOwned();
  // With a jar one unit is enough, full or not; without one the charge period must be over.
  if (!(jar || IsReadyToCollect()) || (jar && JarCapacity() <= 0)) return;
  PrepareWindow();
  StartRoutine(WindowFlow());
}

// Opens from the tutorial's own lock state and without the test for something to claim;
// CollectCoins still makes that test before it pays.
void CollectingButton::ShowCollectingWindowTutorial() {
  if (!HomeLock::IsState(EState::HourlyCoinsTutorial) || !collectingWindow) return;
  PrepareWindow();
  StartRoutine(WindowFlow());
}

// Also runs while the window is already open, after a change of the jar's units or from the ad's
// second callback. Parts are therefore switched both on and off explicitly, and positions are set
// afresh.
void CollectingButton::PrepareWindow() {
  Object& root = collectingWindow->Root();
  bool jar = JarOwned();
  // Must match the sum in CollectCoins: at 50 coins a unit, 3 units read 150.
  int amount = jar ? JarCapacity() * GameData::FarmingCoinsReward : GameData::FarmingCoinsReward;
  SetText(root.At("text_claim/text"),
          LocalizedLabel::Format(Strings::Get("collect_hourly_coins"), {std::to_string(amount)}));
  Object& jarPicture = root.At("text_claim/sprite");

  const BonusTrophy* bonus = ActiveBonusTrophy();
  std::string bonusText = GetBonusString();
  SetText(root.At("text_bonus/text"),
          bonusText.empty() ? "" : LocalizedLabel::Format(Strings::Get(bonusText), {std::to_string(GetBonusCoins())}));
  root.At("text_bonus").SetActive(bonus != nullptr);
  bool vacation = Game::IsThisTrophyActive("vacation");
  root.At("banner_trophy_slot").SetActive(vacation);

  ButtonStandard::Rebind(root.Find("claim"), *this, [this] { CollectCoinsButton(); });
  ButtonStandard::Rebind(root.Find("watch"), *this, [this] { WatchAdButton(); });

  Object& claimGroup = root.At("text_claim");
  claimGroup.transform().SetLocalPosition(collectTextInitPos);
  jarPicture.SetActive(jar);
  if (Object* bag = root.Find("picture")) bag->SetActive(!jar);
  if (jar) {
    ShowJarPicture(jarPicture);
    jarPicture.transform().SetLocalScale(glm::vec3(kWindowJarScale));
    jarPicture.transform().SetLocalPosition(initialCoinJarSpritePos - glm::vec3(0, kWindowJarDrop, 0));
    CoinJar::Shake(jarPicture, RandomBetween(kShakeMin, kShakeMax), RandomBetween(kShakeTimeMin, kShakeTimeMax), 1);
    // Without a bonus line the claim text drops 0.4 below its start. A ready ad puts it back
    // further down, so the drop remains only when no ad is offered.
    if (!bonus) claimGroup.transform().SetLocalPosition(collectTextInitPos - glm::vec3(0, kClaimTextDrop, 0));
  }

  bool ad = AdReady();
  SetText(root.At("watch/label"), fmt::format("+{} <sprite name=coin>", GameData::BonusHourlyCoinsFromAds));
  root.At("watch").SetActive(ad);
  root.At("text_ad").SetActive(ad);
  Object& claim = root.At("claim");
  if (ad) {
    claim.transform().SetLocalPosition(collectButtonInitPos);
    claimGroup.transform().SetLocalPosition(collectTextInitPos);
    root.At("text_bonus").transform().SetLocalPosition(collectBonusInitPos);
  } else {
    claim.transform().SetLocalPosition({collectButtonNoAdXPos, collectButtonInitPos.y, collectButtonInitPos.z});
  }

  if (bonus) {
    Object& icon = root.At("text_bonus/sprite");
    icon.transform().SetLocalScale(glm::vec3(kWindowJarScale));
    CopyTrophyIcon(icon);
  } else if (vacation) {
    CopyTrophyIcon(root.At("banner_trophy_slot"));
  }
}

// The lock is written directly: the window's value replaces the tutorial's or Ready without a log line.
Routine CollectingButton::WindowFlow() {
  Ref<WindowBaseOld> window = collectingWindow;
  HomeLock::state = EState::CollectionWindow;
  Dashboard* overlay = houseController && houseController->dashboard ? houseController->dashboard.Get() : nullptr;
  if (overlay && overlay->Groups()) {
    overlay->Groups()->HideAllUIComponents();
    overlay->Groups()->ShowUIComponents({Dashboard::kCoinsGroup});
  }
  window->object().SetActive(true);
  window->ShowWindow();
  co_await NextFrame();
  // The flow ends when the window's object is switched off or destroyed, whichever way it was
  // closed, and the head-up groups come back after that.
  co_await Until([window] { return !window || !window->object().ActiveSelf(); });
  if (overlay && overlay->Groups()) overlay->Groups()->ShowAllUIComponents();
  // Conditional, because a claim or an ad may have moved the lock on by now, and their own
  // routines hand it back.
  HomeLock::SetReadyIf(EState::CollectionWindow);
}

// Once an ad or the show of a claim has taken the lock, another press pays nothing.
void CollectingButton::CollectCoinsButton() {
  if (HomeLock::IsState(EState::CollectionWindow)) CollectCoins(false);
}

void CollectingButton::CollectCoins(bool adReward) {
  GlobalState& global = Global();
  bool jar = JarOwned();
  int amount = 0;
  if (IsReadyToCollect()) {
    global.SetLastFarmingTime(Helpers::CurrentTime());
    amount = jar ? JarCapacity() * GameData::FarmingCoinsReward : GameData::FarmingCoinsReward;
  } else if (jar && JarCapacity() > 0) {
    // Emptying a jar that is not full: the period runs on from the moment of its last unit.
    global.SetLastFarmingTime(coinJar->GetNextCollectionTime().AddSeconds(-GameData::FarmingChargeTimeInSeconds()));
    // With a charge of 3600 s and the next unit due in 600 s, the time just stored lies 3000 s
    // back, so that unit still comes in 600 s.
    amount = JarCapacity() * GameData::FarmingCoinsReward;
  } else {
    // With nothing due, leaving here keeps the claim count, the reminder and the listeners
    // untouched.
    return;
  }
  if (collectingWindow && collectingWindow->IsWindowOpen()) collectingWindow->CloseWindow();
  Credit(amount, kPlace, "");
  int shown = amount;
  // The ad's coins are credited under their own place but join the claim in one shower: 50 from
  // the claim and 100 from the ad show as 150. A trophy's bonus stays out of this sum, as
  // TrophyFlight shows it separately.
  if (adReward) {
    Credit(GameData::BonusHourlyCoinsFromAds, "watch_ad", kPlace);
    shown += GameData::BonusHourlyCoinsFromAds;
  }
  int bonus = 0;
  if (const BonusTrophy* trophy = ActiveBonusTrophy()) {
    bonus = GetBonusCoins();
    if (bonus > 0) Credit(bonus, trophy->place, kPlace);
  }
  StartRoutine(PresentCoins(shown, bonus));
  OnHourlyCoinsCollected.Raise();
  if (jar) {
    // The units have to be read into the amount before this, or the claim would be worked out from
    // the emptied jar.
    coinJar->ResetCapacity();
    ResetFadeObjects();
  }
  RescheduleNotification();
  // Raised before the offer is considered, so that this claim already counts towards it.
  global.SetHourlyCoinsTakenCount(global.HourlyCoinsTakenCount() + 1);
  CoinJar::TryActivatingCoinJarOffer();
  UpdateButton();
}

void CollectingButton::RescheduleNotification() {
  NotificationsManager* notifications = NotificationsManager::Instance();
  if (!notifications) return;
  int charge = GameData::FarmingChargeTimeInSeconds();
  if (JarOwned()) {
    notifications->CancelAllScheduledNotifications();
    // A jar is announced when it should be full, counted from now: 4 units at 3600 s each give
    // 14400 s. The cast makes the product a double, so it cannot overflow an int.
    DateTime at = Helpers::CurrentTime().AddSeconds(static_cast<double>(coinJar->maxCapacity) * charge);
    notifications->TryScheduleNotification(ENotificationType::HourlyCoins, at);
    Log::Info("Next coin jar notification at: {} (UTC)", Helpers::UnixTimeStampFromDate(at));
    return;
  }
  notifications->TryScheduleNotification(ENotificationType::HourlyCoins, Helpers::CurrentTime().AddSeconds(charge));
}

CoinCounter* CollectingButton::Counter() const {
  Dashboard* overlay = houseController && houseController->dashboard ? houseController->dashboard.Get() : nullptr;
  return overlay ? overlay->coinCounter.Get() : nullptr;
}

// Holds the lock for the whole show: 1.5 s without a trophy, and 2.8 s more when the flight
// follows. The counter can disappear during the waits, so its reference is tested before each use.
Routine CollectingButton::PresentCoins(int amount, int bonus) {
  HomeLock::Assert({EState::HourlyCoinsTutorial, EState::CollectionWindow, EState::PlayAd});
  HomeLock::SetState(EState::CollectingHourlyCoins);
  Ref<CoinCounter> counter(Counter());
  if (counter) counter->GenerateCoins(amount, glm::vec3(0), kCoinsSpread, kCoinsSpread, 0, true);
  co_await Seconds(kCoinsShown);
  if (counter) {
    counter->HideCoinValue();
    counter->FlyToCounter();
  }
  co_await Seconds(kBeforeTrophy);
  // Asked again because the trophy may have ended since the claim. The flight is then left out,
  // but its coins are already credited.
  if (ActiveBonusTrophy() && bonus > 0) co_await TrophyFlight(bonus);
  HomeLock::SetState(EState::Ready);
}

// The trophy's icon swings up and into the middle, where the bonus coins come out of it.
Routine CollectingButton::TrophyFlight(int bonus) {
  Ref<Object> icon(TrophyIcon());
  Ref<CoinCounter> counter(Counter());
  if (!icon) co_return;
  glm::vec3 p = icon->transform().WorldPosition();
  glm::vec3 scale = icon->transform().LocalScale();
  // The absolute values make the icon swing right, then left, and upwards on either side of the
  // middle. From (2, -2.6) it passes (2.25, -0.6) and (1, 0.65) on its way to the origin.
  std::vector<glm::vec3> path = {p,
                                 p,
                                 {p.x + std::abs(p.x) * 0.125f, p.y + std::abs(p.y) / 1.3f, p.z},
                                 {p.x - std::abs(p.x) * 0.5f, p.y + std::abs(p.y) / 0.8f, p.z},
                                 glm::vec3(0),
                                 glm::vec3(0)};
  Engine::Current().tweens().Path(*icon, path, kTrophyFlight).Ease(Ease::InOutSine).OnComplete([icon, scale] {
    if (!icon) return;
    TweenEx::AlphaTree(*icon, 1, 0, kTrophyFade);
    Engine::Current().tweens().Scale(*icon, scale * 0.5f, kTrophyFade);
  });
  co_await Seconds(kBonusCoinsAfter);
  if (counter) counter->GenerateCoins(bonus, glm::vec3(0), kCoinsSpread, kCoinsSpread, 0, true);
  co_await Seconds(kCoinsShown);
  if (counter) {
    counter->HideCoinValue();
    counter->FlyToCounter();
  }
  if (icon) {
    // At 2.3 s the icon has faded out, so the jump back to its place and full size is not seen
    // before it fades in again.
    icon->transform().SetWorldPosition(p);
    icon->transform().SetLocalScale(scale);
    TweenEx::AlphaTree(*icon, 0, 1, kTrophyFade);
  }
  co_await Seconds(kTrophyFade);
}

// Only while the window is open and holds its value: a press during the close would leave the ad's
// return with no window to return to.
void CollectingButton::WatchAdButton() {
  if (!AdReady() || !collectingWindow || !collectingWindow->IsWindowOpen() ||
      !HomeLock::IsState(EState::CollectionWindow))
    return;
  StartRoutine(AdFlow());
}

Routine CollectingButton::AdFlow() {
  bool jar = JarOwned();
  // Tested before the lock is touched, so leaving here has nothing to hand back.
  if ((!jar && !IsReadyToCollect()) || (jar && JarCapacity() <= 0)) co_return;
  HomeLock::Assert({EState::CollectionWindow});
  HomeLock::SetState(EState::PlayAd);
  AdsController* ads = AdsController::Instance();
  // The ad can outlast the button, so the callbacks hold a reference and look the button up when
  // they run. The analytics event is sent even if it is gone.
  Ref<CollectingButton> self(*this);
  if (ads && !ads->IsPlaying())
    ads->ShowAd(
        [self] {
          StateAnalytics::GameEvent("watch_ad", kPlace);
          if (CollectingButton* button = self.Get()) button->CollectCoins(true);
        },
        [self] {
          CollectingButton* button = self.Get();
          if (button && button->collectingWindow && button->collectingWindow->IsWindowOpen()) button->PrepareWindow();
        });
  co_await Until([] { return !AdsController::Instance() || !AdsController::Instance()->IsPlaying(); });
  // After a rewarded claim PresentCoins has already set another state, so this takes effect only
  // if the lock is still PlayAd.
  HomeLock::SetToPreviousStateIf(EState::PlayAd);
}

}  // namespace ambrel
