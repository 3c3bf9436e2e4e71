/*
 * Keeps the current page number in step with the strip and runs the settings window. A page turn
 * comes from SetPage or from a drag that the strip reports; both paths store the page, bring its
 * room forward and raise OnPageChanged. The buttons pass their presses to the Dashboard or the
 * HouseController, which are looked up at each press. HomeLock ties the parts together:
 * SettingsFlow takes it while the window is up, and Update reads it to decide whether drags and
 * the back key count.
 */
#include "home/rooms_view.h"

#include <algorithm>

#include "app/button_standard.h"
#include "app/localized_label.h"
#include "app/pagers.h"
#include "app/sound_controller.h"
#include "app/window_base.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/text_renderer.h"
#include "engine/version.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "services/delete_account_button.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/init_options.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/strings.h"

namespace ambrel {

AMBREL_COMPONENT(RoomsView);
AMBREL_HANDLER(RoomsView, PlayButton);
AMBREL_HANDLER(RoomsView, QuestButton);
AMBREL_HANDLER(RoomsView, ChallengesButton);
AMBREL_HANDLER(RoomsView, ShowSettingsWindow);

namespace {

Dashboard* FindDashboard() { return Engine::Current().scenes().FindComponent<Dashboard>(); }

}  // namespace

void RoomsView::Fields(FieldVisitor& f) {
  f("playButton", playButton);
  f("questButton", questButton);
  f("challengesButton", challengesButton);
  f("pages", pages);
  f("pager", pager);
  f("settingsWindow", settingsWindow);
  f("dashboardObjects", dashboardObjects);
}

std::vector<Object*> RoomsView::Groups() const {
  std::vector<Object*> groups;
  for (const Ref<Object>& group : dashboardObjects)
    if (group) groups.push_back(group.Get());
  return groups;
}

void RoomsView::OnEnable() {
  // Paired with the removal in OnDisable; both build the list anew from dashboardObjects, leaving
  // out empty entries.
  if (Dashboard* dashboard = FindDashboard()) dashboard->AddGroups(Groups());
  SetupChallengesButton();
}

// The button alone fills its group, so a hidden button leaves nothing of the group in view; hiding
// the group by name as well would keep it out of the overlay's default look for good.
void RoomsView::SetupChallengesButton() {
  if (challengesButton) challengesButton->SetActive(Player::State().Global().ChallengesEnabled());
}

void RoomsView::OnDisable() {
  if (Dashboard* dashboard = FindDashboard()) dashboard->RemoveGroups(Groups());
}

UiPager* RoomsView::Strip() {
  UiPager* strip = pager.Get();
  if (!strip || stripReady) return strip;
  // Marked before the setup calls, so that a call to Strip made during them returns at once and
  // does not start the setup again.
  stripReady = true;
  strip->Prepare();
  // Values set before the strip's first use wait in the fields and reach it here, the range ahead
  // of the page that must lie in it.
  strip->SetAvailablePages(availablePages);
  strip->SetPage(page, true, false);
  // A drag that turns the page tells the section's listeners as a call would.
  strip->OnPageChanged.Subscribe(*this, [this] {
    int now = pager->CurrentPage();
    // SetPage stores the new number before it moves the strip, so an event caused by that move
    // stops here and the listeners hear of the turn once.
    if (now == page) return;
    page = now;
    BringPageForward();
    OnPageChanged.Raise();
  });
  return strip;
}

void RoomsView::SetAvailablePages(int count) {
  // At least one page stays available, because std::clamp in SetPage needs an upper bound that is
  // not below the lower one.
  availablePages = std::max(count, 1);
  if (UiPager* strip = Strip()) strip->SetAvailablePages(availablePages);
  // With page 4 shown and the count cut to 2, this turns to page 2 at once and raises
  // OnPageChanged.
  if (page > availablePages) SetPage(availablePages, true);
}

// The strip glides to the page by itself; an instant turn puts it there at once.
void RoomsView::SetPage(int number, bool instant) {
  int previous = page;
  // With 5 pages available, 0 becomes 1 and 9 becomes 5.
  page = std::clamp(number, 1, availablePages);
  BringPageForward();
  if (UiPager* strip = Strip()) strip->SetPage(page, instant, false);
  // A call for the page already shown still places the strip but tells the listeners nothing.
  if (page != previous) OnPageChanged.Raise();
}

// A screen wider than 16:9 shows the edges of the rooms beside this one; the room shown lies in front.
void RoomsView::BringPageForward() {
  constexpr float kShownPageZ = -1;
  Object* row = pages.Get();
  if (!row) return;
  for (int i = 0; i < row->ChildCount(); ++i) {
    Transform& t = row->Child(i).transform();
    glm::vec3 at = t.LocalPosition();
    // Pages count from 1 and children from 0, so page 3 is child 2. Only z is changed; x and y
    // keep the layout of the row.
    at.z = i == page - 1 ? kShownPageZ : 0;
    t.SetLocalPosition(at);
  }
}

void RoomsView::PlayButton() {
  if (Dashboard* dashboard = FindDashboard()) dashboard->PlayButton();
}

void RoomsView::QuestButton() {
  if (HomeLock::IsState(HomeLock::EState::BoughtBoostersAnim)) return;
  if (Dashboard* dashboard = FindDashboard()) dashboard->OpenQuestWindowButton();
}

void RoomsView::ChallengesButton() {
  if (HouseController* house = Engine::Current().scenes().FindComponent<HouseController>())
    house->MoveToChallengesSceneButton();
}

void RoomsView::ShowSettingsWindow() {
  if (HomeLock::IsReady() && settingsWindow) StartRoutine(SettingsFlow());
}

Routine RoomsView::SettingsFlow() {
  // The lock is tested and taken with no wait in between, so a second flow started meanwhile ends
  // here.
  if (!HomeLock::IsReady()) co_return;
  HomeLock::SetState(HomeLock::EState::SettingsWindow);
  if (Dashboard* dashboard = FindDashboard()) dashboard->HideAllDashboardUIComponents();
  SetupSettingsWindow();
  // Read once and kept for the whole flow, so that the row is lowered exactly when it was lifted,
  // even if the setting changes while the window is open.
  bool deletionOffered = CommonData::IsDeleteAccountEnabled();
  if (deletionOffered) MoveDeletionRow(kDeletionRowLift);
  settingsWindow->ShowWindow();
  // A window that has been destroyed ends the wait just as a hidden one does, so the lock is still
  // given back.
  co_await Until([this] { return !settingsWindow || !settingsWindow->object().ActiveSelf(); });
  if (deletionOffered) HandleSettingsWindowAfterClosing();
  HomeLock::SetToPreviousStateIf(HomeLock::EState::SettingsWindow);
}

void RoomsView::HandleSettingsWindowAfterClosing() { MoveDeletionRow(-kDeletionRowLift); }

void RoomsView::MoveDeletionRow(float up) {
  if (!settingsWindow) return;
  // The shift is relative to where the row stands, so each lift of 0.25 needs one matching drop;
  // without it the row would climb a little at every opening.
  Transform& row = settingsWindow->Root().At("extra_info_root").transform();
  glm::vec3 p = row.LocalPosition();
  row.SetLocalPosition({p.x, p.y + up, p.z});
}

DeleteAccountButton* RoomsView::DeletionButton() {
  Object* button = settingsWindow ? settingsWindow->Root().Find("extra_info_root/delete_account_button") : nullptr;
  return button ? button->Get<DeleteAccountButton>() : nullptr;
}

// Each switch is stored the moment it flips.
void RoomsView::SetupSettingsWindow() {
  Object& root = settingsWindow->Root();
  auto bind = [this](Object& button, std::function<void()> action) {
    auto& clicks = button.Need<ButtonStandard>().onClick;
    // Setup runs at every opening, so the handlers of the previous one are removed first. Two
    // handlers on one switch would flip it twice and leave it as it was.
    clicks.ClearRuntime();
    clicks.Add(*this, std::move(action));
  };
  bind(root.At("music_root/music_shadow"), [this] {
    GameSettings& settings = GameSettings::Instance();
    settings.musicDisabled = !settings.musicDisabled;
    if (SoundController* sound = SoundController::Instance()) sound->SetMusicActive(!settings.musicDisabled);
    settings.Save();
    RefreshSwitches();
  });
  bind(root.At("sfx_root/sfx_shadow"), [this] {
    GameSettings& settings = GameSettings::Instance();
    settings.sfxDisabled = !settings.sfxDisabled;
    if (SoundController* sound = SoundController::Instance()) {
      sound->SetSfxActive(!settings.sfxDisabled);
      // The ambient sound has its own volume and follows the effects switch, so it must be set
      // along with it.
      sound->AmbientVolume(settings.sfxDisabled ? 0 : SoundController::defaultAmbientVolume);
    }
    settings.Save();
    RefreshSwitches();
  });
  // Every opening shows the window's own content, whatever was up when it last closed.
  Object& picker = settingsWindow->object().At("language_picker");
  picker.SetActive(false);
  root.SetActive(true);
  Object& languages = picker.At("root/languages");
  // A closing window takes no more presses: the list would go with it and leave the content hidden.
  bind(root.At("language_button/button"), [this] {
    if (settingsWindow && (settingsWindow->WindowState == WindowBase::EWindowState::Opening ||
                           settingsWindow->WindowState == WindowBase::EWindowState::Open))
      ShowLanguages(true);
  });
  bind(picker.At("root/close"), [this] { ShowLanguages(false); });
  for (ButtonStandard* button : languages.GetAllInChildren<ButtonStandard>()) {
    // The language code is the name of the button's parent object, so renaming that object changes
    // the language it asks for. The handler keeps its own copy of the code.
    std::string code = button->object().Parent()->Name();
    bind(button->object(), [this, code] { ChooseLanguage(code); });
  }
  root.At("extra_info_root/build_id")
      .Need<TextRenderer>()
      .SetText(Helpers::MakeTagsBold(
          LocalizedLabel::Format(Strings::Get("app_version_info"), {std::string("[") + kVersionText + "]"})));
  // An id of fewer than 13 characters is shown whole, since substr stops at the end of the string.
  std::string id = Player::State().Guid().substr(0, kShortIdLength);
  root.At("extra_info_root/player_id")
      .Need<TextRenderer>()
      .SetText(
          Helpers::MakeTagsBold(LocalizedLabel::Format(Strings::Get("settings_player_id_info"), {"[" + id + "]"})));
  // The deletion acts only on a window that has finished opening.
  if (DeleteAccountButton* deletion = DeletionButton())
    deletion->ExternalReady = [this] {
      return settingsWindow && settingsWindow->WindowState == WindowBase::EWindowState::Open;
    };
  RefreshSwitches();
}

void RoomsView::RefreshSwitches() {
  const GameSettings& settings = GameSettings::Instance();
  Object& root = settingsWindow->Root();
  root.At("music_root/music_shadow/music_on").SetActive(!settings.musicDisabled);
  root.At("music_root/music_shadow/music_off").SetActive(settings.musicDisabled);
  root.At("sfx_root/sfx_shadow/sfx_on").SetActive(!settings.sfxDisabled);
  root.At("sfx_root/sfx_shadow/sfx_off").SetActive(settings.sfxDisabled);
}

void RoomsView::ShowLanguages(bool on) {
  // The picker is a child of the window object and not of Root(), so it can stay in view while
  // Root() is hidden.
  Object& picker = settingsWindow->object().At("language_picker");
  if (on) {
    Object& languages = picker.At("root/languages");
    for (int i = 0; i < languages.ChildCount(); ++i)
      if (Object* mark = languages.Child(i).Find("mark"))
        mark->SetActive(languages.Child(i).Name() == Strings::Language());
  }
  picker.SetActive(on);
  settingsWindow->Root().SetActive(!on);
}

void RoomsView::ChooseLanguage(const std::string& code) {
  ShowLanguages(false);
  GameSettings& settings = GameSettings::Instance();
  // The comparison is with the stored choice, not with the language in use; picking the stored one
  // again only closes the list.
  if (code == settings.languageOverride) return;
  settings.languageOverride = code;
  settings.Save();
  // The strings have to be loaded before the labels are refreshed, or the labels would take their
  // texts from the old language.
  Strings::LoadLanguage(code);
  Strings::RefreshLocalizedTexts();
  // The hook may be unset; the texts have changed by then, and only the reload of the scene is
  // left out.
  if (auto& change = HandOver::Instance().hooks.tryChangeScene) change({SceneName::House});
}

void RoomsView::Update(float) {
  const Input& input = Engine::Current().input();
  // The back key closes the settings, the language list first when it is open.
  // A deletion's dialog over the window takes the back key for itself.
  DeleteAccountButton* deletion = settingsWindow ? DeletionButton() : nullptr;
  // A window that is still opening or already closing ignores the key, because the state must be
  // Open.
  if (input.BackPressed() && HomeLock::IsState(HomeLock::EState::SettingsWindow) && settingsWindow &&
      settingsWindow->WindowState == WindowBase::EWindowState::Open && !(deletion && deletion->HasOpenDialog())) {
    Object* picker = settingsWindow->object().Find("language_picker");
    if (picker && picker->ActiveSelf())
      ShowLanguages(false);
    else
      settingsWindow->CloseWindow();
  }
  // Decided anew each frame, so a change of the lock or of inputEnabled needs no notice to the
  // strip. The first frame also readies a strip that no call has used yet.
  if (UiPager* strip = Strip()) {
    if (inputEnabled && HomeLock::IsReady())
      strip->EnableInput();
    else
      strip->DisableInput();
  }
}

}  // namespace ambrel
