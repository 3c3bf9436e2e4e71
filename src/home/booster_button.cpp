/*
 * Drives one booster slot: SetButtonType loads the state, Refresh draws it, and a press toggles
 * the choice, opens the quick shop or shows the unlock bubble. A purchase pays first and then
 * plays the flight in ShowBoughtBoosters. The unlock ceremony runs from UnlockIfNeeded through
 * ShowUnlockView and HideUnlockView to UnlockHandOver, which credits the pack only after the same
 * flight. The shared isAnyBoosterUnlocking flag admits one ceremony at a time, and the home lock
 * is held during a flight; OnDisable gives both back when the window goes away midway.
 */
#include "home/booster_button.h"

#include <cstdlib>
#include <memory>

#include <fmt/format.h>

#include "app/button_standard.h"
#include "app/localized_label.h"
#include "app/tutorial.h"
#include "app/tween_ex.h"
#include "app/ui_sound.h"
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
#include "home/dashboard.h"
#include "home/entry_window_parts.h"
#include "state/analytics_sink.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/resource.h"
#include "state/strings.h"

namespace ambrel {

AMBREL_COMPONENT(BoosterButton);
AMBREL_HANDLER(BoosterButton, ToggleButton);

// Goes with the slot's own isUnlocking: whatever ends a ceremony on a living slot has to clear
// both, because ToggleButton ignores presses on every slot while this one is set.
bool BoosterButton::isAnyBoosterUnlocking = false;

namespace {

using EState = HomeLock::EState;

constexpr float kUnlockPause = 0.75f;
constexpr float kPulseDelay = 0.4f;
constexpr float kPulseTime = 0.4f;
constexpr float kPulseScale = 1.1f;
constexpr float kPulseLift = 0.15f;
constexpr float kAfterParticle = 0.4f;
constexpr float kBetweenFlights = 0.1f;
constexpr float kFlyOut = 0.3f;
constexpr float kGrow = 0.4f;
// The shrink and the flight into the slot both count from the end of the growing: 0.25 + 0.4 and
// 0.35 + 0.3 each come to 0.65 s, so a booster vanishes just as it lands. Change one of the four
// and another has to follow.
constexpr float kHold = 0.25f;
constexpr float kShrink = 0.4f;
constexpr float kBeforeFlyIn = 0.35f;
constexpr float kFlyIn = 0.3f;
constexpr float kFlightSpacing = 2.5f;
constexpr float kFlightLift = 0.5f;
constexpr int kFlightOrder = 100;

GlobalState& Global() { return Player::State().Global(); }

void SetText(Object& o, const std::string& text) {
  if (auto* renderer = o.GetInChildren<TextRenderer>(true)) renderer->SetText(text);
}

// A text with no LocalizedLabel on it gets the string looked up here, so the windows may use
// either kind.
void SetKey(Object& o, const std::string& key) {
  if (auto* label = o.GetInChildren<LocalizedLabel>(true))
    label->SetKey(key);
  else
    SetText(o, Strings::Get(key));
}

// Looked up at each use and null when no dashboard is loaded, so callers test it.
Dashboard* Overlay() { return Engine::Current().scenes().FindComponent<Dashboard>(); }

}  // namespace

void BoosterButton::Fields(FieldVisitor& f) {
  f("amountText", amountText);
  f("greenBkg", greenBkg);
  f("brownBkg", brownBkg);
  f("bwBkg", bwBkg);
  f("plus", plus);
  f("checkmark", checkmark);
  f("hover", hover);
  f("quickShop", quickShop);
  f("unlockInfo", unlockInfo);
  f("unlockParticle", unlockParticle);
  f("unlockView", unlockView);
  f("enterLevelWindow", enterLevelWindow);
  f("sfxBoosterUnlock", sfxBoosterUnlock);
}

// Parts the scene did not name are the slot's children of the same names.
void BoosterButton::Awake() {
  Object& slot = object();
  if (!amountText)
    if (Object* amount = slot.Find("amount")) amountText = amount->Get<TextRenderer>();
  // The pairs hold the addresses of the fields, so that a part found here is stored in the slot
  // itself and not in a copy. A field the scene has already filled is left alone.
  for (auto [part, name] : {std::pair{&greenBkg, "green"},
                            {&brownBkg, "brown"},
                            {&bwBkg, "bw"},
                            {&plus, "plus"},
                            {&checkmark, "checkmark"},
                            {&hover, "hover"},
                            {&unlockInfo, "unlock_info"},
                            {&unlockParticle, "unlock_particle"}})
    if (!*part) *part = slot.Find(name);
  // A window may set its slots up before it first shows them.
  Refresh();
}

// A slot gone in the middle of its ceremony must not keep every other slot and window waiting.
void BoosterButton::OnDestroy() {
  // Only the slot that runs the ceremony may clear the shared flag; the loss of any other slot
  // must leave it set.
  if (isUnlocking) isAnyBoosterUnlocking = false;
}

// The window went with its routines: what this slot had open or flying goes too, and the lock it held
// is given back, so that nothing is left that no one can finish.
void BoosterButton::OnDisable() {
  // The quick shop is shared by the slots, so only the one that opened it takes it down.
  if (ownsQuickShop && QuickShopOpen()) quickShop->object().SetActive(false);
  ownsQuickShop = false;
  if (isUnlocking) {
    if (UnlockViewOpen()) unlockView->SetActive(false);
    isUnlocking = false;
    isAnyBoosterUnlocking = false;
    // Without this, a hand-over cut short would leave the flag false, and UnlockHandOver would
    // return at once at each later collect press.
    isBoosterUnlockingAnimationDone = true;
  }
  if (isBuying) {
    isBuying = false;
    if (flightRow) Destroy(*flightRow);
    // Steps back only while the lock still shows this flight's state; otherwise it would undo a
    // state that another flow has set since.
    if (HomeLock::IsState(EState::BoughtBoostersAnim)) HomeLock::SetToPreviousState();
  }
  if (unlockInfo) unlockInfo->SetActive(false);
  unlockInfoReady = false;
}

std::string BoosterButton::Name() const { return Game::BoosterName(boosterType); }

// Has to run before the slot is of use, as Refresh does nothing while the type is None. It drops
// an earlier choice and takes the price and the unlock state as they are now, so it must be called
// again to pick up a later change.
void BoosterButton::SetButtonType(EBooster booster, bool unlockAllowed) {
  isSelected = false;
  boosterType = booster;
  isUnlockAllowed = unlockAllowed;
  boosterPrice = GameData::BoostersPrice();
  isActive = Game::IsBoosterUnlocked(booster);
  Refresh();
}

void BoosterButton::SetSprites(const std::string& sprite) {
  if (auto* renderer = object().Get<SpriteRenderer>()) renderer->SetSprite(kAtlas, sprite);
  if (hover)
    if (auto* renderer = hover->Get<SpriteRenderer>()) renderer->SetSprite(kAtlas, sprite);
}

// Redraws the whole slot from isActive, isSelected and the stock, so it is called after each
// change to them. With stock 0 an open slot shows green and the plus; with stock 3, green and the
// number; once chosen, brown and the checkmark, with plus and number both hidden.
void BoosterButton::Refresh() {
  // Awake calls this before a type may have been set; there is no stock or sprite to ask for yet.
  if (boosterType == EBooster::None) return;
  int stock = Global().BoosterQuantity(boosterType);
  if (amountText) amountText->SetText(std::to_string(stock));
  auto show = [](const Ref<Object>& o, bool on) {
    if (o) o->SetActive(on);
  };
  Object* amount = amountText ? &amountText->object() : nullptr;
  show(bwBkg, false);
  if (!isActive) {
    SetSprites(Name() + "_inactive");
    show(greenBkg, false), show(brownBkg, false), show(plus, false), show(checkmark, false);
    if (amount) amount->SetActive(false);
    return;
  }
  SetSprites(Name());
  show(greenBkg, !isSelected);
  show(brownBkg, isSelected);
  show(checkmark, isSelected);
  show(plus, !isSelected && stock <= 0);
  if (amount) amount->SetActive(!isSelected && stock > 0);
}

void BoosterButton::ToggleButton() {
  // Presses are dropped while any slot runs its ceremony or this one's bought pack is still
  // flying, since both change the stock and the choice that a press would act on.
  if (isUnlocking || isAnyBoosterUnlocking || isBuying || !object().ActiveInHierarchy()) return;
  if (isActive) {
    // With nothing in stock there is nothing to choose, so the press offers a pack instead.
    if (Global().BoosterQuantity(boosterType) <= 0)
      ShowQuickShop();
    else
      isSelected = !isSelected;
    Refresh();
  } else {
    ShowUnlockInfo();
  }
  TweenEx::Scale(object(), glm::vec3(1), glm::vec3(kSquash), kBumpTime).Loops(2, LoopType::Yoyo);
}

void BoosterButton::Bump() { TweenEx::Scale(object(), glm::vec3(kBumpScale), glm::vec3(1), kBumpTime); }

void BoosterButton::ShowUnlockInfo() {
  // The neighbours' bubbles are closed first, so that one bubble at a time is up in the row. This
  // happens even if the checks below then keep this slot's own bubble shut.
  if (Object* parent = object().Parent())
    for (int i = 0; i < parent->ChildCount(); ++i)
      if (auto* sibling = parent->Child(i).Get<BoosterButton>(); sibling && sibling != this) sibling->HideUnlockInfo();
  // HideUnlockInfo clears unlockInfoReady at once, but the bubble stays active until it has
  // shrunk. Testing both keeps a press during the shrinking from starting a second bubble over it.
  if (!unlockInfo || unlockInfoReady || unlockInfo->ActiveSelf() || isActive) return;
  std::string text = isUnlockAllowed
                         ? LocalizedLabel::Format(Strings::Get("booster_unlock_new_player"),
                                                  {std::to_string(GameData::BoosterUnlockLevel(boosterType)),
                                                   Strings::Get(Name() + "_title")})
                         : Strings::Get("booster_unavailable");
  SetText(unlockInfo->At("text"), text);
  Tweens& tweens = Engine::Current().tweens();
  tweens.KillAll(*unlockInfo, false);
  unlockInfoReady = true;
  unlockInfo->SetActive(true);
  TweenEx::Scale(*unlockInfo, glm::vec3(0), glm::vec3(1), kInfoGrow).Ease(Ease::OutBack);
  // The timer is tied to the bubble, so the KillAll in HideUnlockInfo drops it as well; a bubble
  // closed early and opened again gets its full time.
  tweens.Call(*unlockInfo, kInfoShown, [this] { HideUnlockInfo(); });
}

void BoosterButton::HideUnlockInfo() {
  if (!unlockInfo || !unlockInfoReady) return;
  unlockInfoReady = false;
  // The callback holds the bubble and not the slot, as the slot may be gone by the time the
  // shrinking ends.
  Ref<Object> info = unlockInfo;
  Engine::Current().tweens().KillAll(*unlockInfo, false);
  Engine::Current().tweens().Scale(*unlockInfo, glm::vec3(0), kInfoGrow).Ease(Ease::InSine).OnComplete([info] {
    if (info) info->SetActive(false);
  });
}

// Serves both the quick shop and the unlock window, so both need children of these names under
// their root: icon, booster_name, text, amount and button/label.
void BoosterButton::FillWindow(Object& root, const std::string& buttonText) {
  if (auto* icon = root.At("icon").Get<SpriteRenderer>()) icon->SetSprite(kAtlas, Name());
  SetKey(root.At("booster_name"), Name() + "_title");
  SetKey(root.At("text"), Name() + "_desc");
  SetText(root.At("amount"), fmt::format("<size=75%>x</size>{}", GameData::BoostersInPack));
  SetText(root.At("button/label"), buttonText);
}

bool BoosterButton::QuickShopOpen() const { return quickShop && quickShop->IsWindowOpen(); }

void BoosterButton::ShowQuickShop() {
  if (!quickShop || !isActive || HomeLock::IsState(EState::BoughtBoostersAnim) || !object().ActiveInHierarchy()) return;
  ownsQuickShop = true;
  // The watcher gets the lock's state as it is at this moment; a flow that changes it later closes
  // the shop.
  StartRoutine(LookForStateChange(HomeLock::state));
  if (enterLevelWindow) EntryWindowParts::HidePrice(*enterLevelWindow, false);
  quickShop->object().SetActive(true);
  quickShop->ShowWindow(WindowBaseOld::EOpenEffect::ScaleUp, kQuickShopShade, kQuickShopFade);
  Object& root = quickShop->Root();
  FillWindow(root, fmt::format("<sprite name=coin> {}", boosterPrice));
  Object& window = quickShop->object();
  // Bound anew at each opening: the window is shared, and its buttons would otherwise still act
  // for the slot that opened it last.
  ButtonStandard::Rebind(window.Find("shade"), *this, [this] { HideQuickShop(); });
  ButtonStandard::Rebind(root.Find("button_close/button_close"), *this, [this] { HideQuickShop(); });
  ButtonStandard::Rebind(root.Find("button"), *this, [this] { QuickShopBuyButton(); });
}

// The starting state is copied into the wait, so the comparison is with the moment of opening. If
// the player has closed the shop by then, HideQuickShop finds nothing open and returns.
Routine BoosterButton::LookForStateChange(HomeLock::EState initialState) {
  co_await Until([initialState] { return HomeLock::state != initialState; });
  HideQuickShop();
}

void BoosterButton::HideQuickShop() {
  if (!QuickShopOpen()) return;
  ownsQuickShop = false;
  if (enterLevelWindow) EntryWindowParts::ShowPrice(*enterLevelWindow, false);
  quickShop->CloseWindow(kQuickShopFade, kQuickShopShade, kQuickShopFade);
}

// Does the same bookkeeping as HideQuickShop, price display included, but closes the window
// through CloseWindowSilent, with no fade times.
void BoosterButton::HideQuickShopInstantly() {
  if (!QuickShopOpen()) return;
  ownsQuickShop = false;
  if (enterLevelWindow) EntryWindowParts::ShowPrice(*enterLevelWindow, false);
  quickShop->CloseWindowSilent();
}

// Pays and credits before the flight: a quit during it loses nothing.
void BoosterButton::QuickShopBuyButton() {
  // A press counts only on a window that is fully open, and isBuying keeps a second press from
  // paying again while the first pack is in flight.
  if (!isActive || !quickShop || !quickShop->IsWindowOpen() || !quickShop->IsWindowReady() || isBuying ||
      !object().ActiveInHierarchy())
    return;
  GlobalState& global = Global();
  // At a price of 100, 99 coins lead to the shop with nothing paid, and 100 buy the pack. The
  // quick shop and the entry window are closed first, so that the shop does not open beneath them.
  if (global.Coins() < boosterPrice) {
    HideQuickShop();
    if (enterLevelWindow) enterLevelWindow->CloseWindow();
    if (Dashboard* overlay = Overlay()) overlay->OpenShop();
    return;
  }
  global.SetCoins(global.Coins() - boosterPrice);
  global.AddBooster(boosterType, GameData::BoostersInPack);
  std::string resource = Resource::ToName(Game::BoosterToResource(boosterType));
  StateAnalytics::ResourceEvent(Resource::ToName(EResource::Coins), -boosterPrice, "boosters_quick_shop", resource);
  StateAnalytics::ResourceEvent(resource, GameData::BoostersInPack, "boosters_quick_shop", "");
  HideQuickShop();
  StartRoutine(ShowBoughtBoosters(GameData::BoostersInPack));
}

// The pack pops out of the quick shop's icon in a row, then each booster drops into the slot.
Routine BoosterButton::ShowBoughtBoosters(int quantity) {
  // Only shows the pack and credits nothing: the purchase has credited it before this runs, the
  // unlock does so afterwards. The lock must be in one of the two entry window states on the way
  // in, and it is put back to that state at the end.
  HomeLock::Assert({EState::EnterChallengeWindow, EState::EnterLocationWindow});
  HomeLock::SetState(EState::BoughtBoostersAnim);
  isBuying = true;
  Object& row = CreateObject("booster_root");
  flightRow = row;
  // Centres the row on x = 0: three boosters 2.5 apart start at -2.5 * 2 / 2 = -2.5 and hover at
  // -2.5, 0 and 2.5.
  row.transform().SetWorldPosition({-kFlightSpacing * static_cast<float>(quantity - 1) / 2, 0, 0});
  Ref<Object> rowRef(row);
  glm::vec3 start = quickShop ? quickShop->Root().At("icon").transform().WorldPosition() : glm::vec3(0);
  glm::vec3 end = object().transform().WorldPosition();
  // Shared with the landing callbacks, which may still run when this routine's own variables are
  // gone; for the same reason they hold the slot and the booster as Refs and test them.
  auto landed = std::make_shared<int>(0);
  Tweens& tweens = Engine::Current().tweens();
  Ref<BoosterButton> self(*this);
  for (int i = 0; i < quantity; ++i) {
    // The row may have been destroyed during the pause between two boosters, and there is then no
    // parent for the next one.
    if (!rowRef) break;
    Object& booster = CreateObject(Name(), rowRef.Get());
    auto& sprite = booster.Add<SpriteRenderer>();
    sprite.layer = Layer::UI;
    sprite.order = kFlightOrder - i;
    sprite.SetSprite(kAtlas, Name());
    sprite.size = {1.3f, 1.3f};
    booster.transform().SetWorldPosition(start);
    booster.transform().SetLocalScale(glm::vec3(0));
    glm::vec3 target =
        rowRef->transform().WorldPosition() + glm::vec3(kFlightSpacing * static_cast<float>(i), kFlightLift, 0);
    Ref<Object> flying(booster);
    tweens.Move(booster, target, kFlyOut).Ease(Ease::OutSine);
    tweens.Scale(booster, glm::vec3(1), kGrow).Ease(Ease::OutBack).OnComplete([flying, end, landed, self] {
      if (!flying) return;
      Engine::Current().tweens().Scale(*flying, glm::vec3(0), kShrink).Delay(kHold).Ease(Ease::InBack);
      Engine::Current()
          .tweens()
          .Move(*flying, end, kFlyIn)
          .Delay(kBeforeFlyIn)
          .Ease(Ease::InSine)
          .OnComplete([landed, self] {
            ++*landed;
            BoosterButton* slot = self.Get();
            if (!slot) return;
            // The first booster to land swaps the plus for the number, so that the count has
            // somewhere to show.
            if (slot->plus && slot->plus->ActiveSelf()) {
              slot->plus->SetActive(false);
              if (slot->amountText) slot->amountText->object().SetActive(true);
            }
            if (slot->amountText) {
              // Counts on from the number on screen and not from the stock, which a purchase has
              // already raised in full. A shown 0 with a pack of three goes 1, 2, 3 as they land.
              int shown = std::atoi(slot->amountText->text.c_str());
              slot->amountText->SetText(std::to_string(shown + 1));
            }
            slot->Bump();
          });
    });
    co_await Seconds(kBetweenFlights);
  }
  // A lost row ends the wait too; boosters destroyed with it would never land and the count would
  // never be reached.
  co_await Until([landed, quantity, rowRef] { return *landed >= quantity || !rowRef; });
  isBuying = false;
  Bump();
  isSelected = true;
  // Writes the real stock over the counted number and shows the slot as chosen. A bought pack is
  // left that way, while UnlockHandOver takes the choice back.
  Refresh();
  if (rowRef) Destroy(*rowRef);
  HomeLock::SetToPreviousState();
}

Routine BoosterButton::UnlockIfNeeded(bool unlockAllowed) {
  // An earlier opening's pass may reach the slot while this opening's ceremony runs on it: that ceremony
  // holds the lock and goes on; forgetting it here would leave the lock to nobody.
  if (isUnlocking) co_return;
  if (unlockParticle) unlockParticle->SetActive(false);
  if (!unlockAllowed || isAnyBoosterUnlocking || !Game::CanUnlockBoosterNow(boosterType)) co_return;
  // All three are set before the first wait, so no other slot can slip into a ceremony of its own.
  // isActive runs ahead of the game's record here, which changes only in UnlockHandOver; that is
  // why each way out short of it reads isActive from Game again.
  isAnyBoosterUnlocking = isUnlocking = isActive = true;
  const int ceremony = ++ceremonies;
  co_await Seconds(kUnlockPause);
  // Holds the ceremony back while a tutorial is running; with no tutorial present it goes straight
  // on.
  co_await Until([] { return !Tutorial::Instance() || !Tutorial::Instance()->IsActive(); });
  // A later opening's ceremony runs on this slot now; or the lock was given back when the window went.
  if (ceremony != ceremonies) co_return;
  if (!isUnlocking) {
    isActive = Game::IsBoosterUnlocked(boosterType);
    co_return;
  }
  // Closed meanwhile, the window would leave the ceremony to nobody: the next opening runs it.
  if (!enterLevelWindow || !enterLevelWindow->IsWindowOpen() || !object().ActiveInHierarchy()) {
    GiveUpUnlock();
    co_return;
  }
  Ref<BoosterButton> self(*this);
  Tweens& tweens = Engine::Current().tweens();
  tweens.Scale(object(), glm::vec3(kPulseScale), kPulseTime)
      .Delay(kPulseDelay)
      .Ease(Ease::InOutQuad)
      .Loops(2, LoopType::Yoyo);
  // The rise is an absolute height taken from where the slot stands, and it shares delay, time and
  // loops with the scaling above, so the slot swells and lifts as one movement.
  float y = object().transform().LocalPosition().y;
  tweens.MoveLocalAxis(object(), Axis::Y, y + kPulseLift, kPulseTime)
      .Delay(kPulseDelay)
      .Ease(Ease::InOutQuad)
      .Loops(2, LoopType::Yoyo)
      .OnComplete([self] {
        // The pulse runs on after the entry window has closed; its window would then open over the house
        // with no slot left to close it.
        BoosterButton* slot = self.Get();
        if (!slot || !slot->isUnlocking || !slot->object().ActiveInHierarchy()) return;
        slot->ShowUnlockView();
        // With no window to collect from, nothing would ever give the lock back.
        if (!slot->UnlockViewOpen()) slot->GiveUpUnlock();
      });
  if (unlockParticle) {
    unlockParticle->SetActive(true);
    TweenEx::Scale(*unlockParticle, glm::vec3(0), glm::vec3(1), kPulseTime);
  }
  UiSound::Play(sfxBoosterUnlock);
  co_await Seconds(kAfterParticle);
  // The slot takes on its opened look here, 0.4 s after the particle was switched on, although
  // isActive has been true since the ceremony began.
  Refresh();
}

// The ceremony ends unfinished: the booster stays locked and runs it again at a later opening.
void BoosterButton::GiveUpUnlock() {
  isUnlocking = false;
  isAnyBoosterUnlocking = false;
  // UnlockIfNeeded set this to true early; Game still has the booster as locked, so reading it
  // again brings the locked look back.
  isActive = Game::IsBoosterUnlocked(boosterType);
  if (unlockParticle) unlockParticle->SetActive(false);
  Refresh();
}

bool BoosterButton::UnlockViewOpen() const {
  auto* window = unlockView ? unlockView->Get<WindowBaseOld>() : nullptr;
  return window && window->IsWindowOpen();
}

void BoosterButton::ShowUnlockView() {
  auto* window = unlockView ? unlockView->Get<WindowBaseOld>() : nullptr;
  if (!window || window->IsWindowOpen()) return;
  Log::Info("Booster type {}", Name());
  window->object().SetActive(true);
  window->ShowWindow();
  Object& root = window->Root();
  FillWindow(root, Strings::Get("button_collect"));
  // The shade, the cross and the collect button all lead to the hand-over, so closing the window
  // in any way still gives the player the pack.
  for (Object* close : {window->object().Find("shade"), root.Find("button_close/button_close"), root.Find("button")})
    ButtonStandard::Rebind(close, *this, [this] { HideUnlockView(); });
}

void BoosterButton::HideUnlockView() {
  if (UnlockViewOpen() && object().ActiveInHierarchy()) StartRoutine(UnlockHandOver());
}

// The free pack is credited after its flight, and the slot stays unchosen.
Routine BoosterButton::UnlockHandOver() {
  // Guards against a second press while the first is waiting, closing the window or flying the
  // pack, which would credit it twice.
  if (!isBoosterUnlockingAnimationDone) co_return;
  isBoosterUnlockingAnimationDone = false;
  auto* window = unlockView->Get<WindowBaseOld>();
  // A press during the opening movement is kept and acted on once the window is ready, not lost.
  co_await Until([window] { return window->IsWindowReady(); });
  window->CloseWindow();
  co_await ShowBoughtBoosters(GameData::BoostersInPack);
  GlobalState& global = Global();
  // The pack and the unlock are recorded together after the flight. If the window goes during it,
  // neither is, so the booster is still locked and a later opening can run the ceremony from the
  // start.
  global.AddBooster(boosterType, GameData::BoostersInPack);
  global.UnlockBooster(boosterType);
  StateAnalytics::ResourceEvent(Resource::ToName(Game::BoosterToResource(boosterType)), GameData::BoostersInPack,
                                "booster_unlock", "free");
  isSelected = false;
  if (!Player::State().IsTutorialCompleted(ETutorial::BoosterActivation))
    if (Tutorial* tutorial = Tutorial::Instance()) tutorial->RunStep(Tutorial::EStep::BoosterActivation);
  isUnlocking = false;
  isAnyBoosterUnlocking = false;
  isBoosterUnlockingAnimationDone = true;
  if (unlockParticle) unlockParticle->SetActive(false);
  Refresh();
}

// Changes only this slot's view: the game's unlock record is untouched, and the next SetButtonType
// reads it back.
void BoosterButton::ForceDisable() {
  isActive = false;
  Refresh();
  SetSprites(Name() + "_inactive");
}

}  // namespace ambrel
