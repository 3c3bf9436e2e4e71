/*
 * Fills and shows the windows that announce the collection event, and passes the wish to see it on
 * to the house. The windows do not change scenes themselves: they set a static flag on
 * HouseController and close, and the house's start-up step reads and clears it.
 */
#include "features/event_windows.h"

#include "app/asset_references.h"
#include "app/counters.h"
#include "app/localized_label.h"
#include "engine/component_types.h"
#include "engine/object.h"
#include "engine/text_layout.h"
#include "engine/text_renderer.h"
#include "engine/transform.h"
#include "home/house_controller.h"
#include "state/game_data.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {

AMBREL_COMPONENT(EventUnlockInfoWindow);
AMBREL_HANDLER(EventUnlockInfoWindow, CloseUnlockWindow);
AMBREL_HANDLER(EventUnlockInfoWindow, OpenEventScreen);
AMBREL_COMPONENT(EventEndInfoWindow);
AMBREL_HANDLER(EventEndInfoWindow, CloseEventEndWindow);

void EventUnlockInfoWindow::Start() {
  // Filled before it is shown, so that the window does not open with the texts of its layout.
  Fill();
  ShowWindow();
}

void EventUnlockInfoWindow::Fill() {
  const CollectionEventState* event = Player::State().CollectionEvent();
  const CollectionEventData* data = event ? GameData::GetCollectionEventById(event->EventId()) : nullptr;
  // Without an event or its data the labels stay as laid out, and Start still shows the window.
  if (!event || !data) return;
  currentEventId = event->EventId();
  commonAtlasAssetName = "event_" + currentEventId + "_gfx_common";
  Object& root = Root();
  root.At("event_icon_bkg").Need<ABSpriteReference>().Set(commonAtlasAssetName, "icon_big");
  root.At("trophy_icon").Need<ABSpriteReference>().Set(commonAtlasAssetName, "trophy");
  // The title is placed from inside the label's callback, because its width depends on the
  // translated text, which is returned unchanged.
  root.At("title").Need<LocalizedLabel>().SetKey("banner_event_" + currentEventId, [this](const std::string& text) {
    SetTitleMarginBasedOnStringLength(text);
    return text;
  });
  root.At("event_desc").Need<LocalizedLabel>().SetKey("gui_event_desc_text");
  root.At("trophy_name").Need<LocalizedLabel>().SetKey("trophy_name_event_" + currentEventId);
  root.At("coins_reward_value").Need<TextRenderer>().SetText(std::to_string(data->RewardCoins));
  if (auto* countdown = root.GetInChildren<TimeCounter>(true)) countdown->StartCountdown(event->Deadline());
}

void EventUnlockInfoWindow::SetTitleMarginBasedOnStringLength(const std::string& title) {
  Object& text = Root().At("title");
  glm::vec3 at = text.transform().WorldPosition();
  // Counts decoded characters rather than bytes, so an accented letter moves the title no further
  // than a plain one. Ten characters give x = 3.5 - 0.1195 * 10 = 2.305; y and z are kept.
  float length = static_cast<float>(DecodeUtf8(title).size());
  text.transform().SetWorldPosition({kTitleCentre - kTitleCharacterWidth * length, at.y, at.z});
}

void EventUnlockInfoWindow::OpenEventScreen() {
  HouseController::NeedToChangeToEventScene = true;
  CloseWindow();
}

void EventEndInfoWindow::OnEnable() {
  WindowBaseOld::OnEnable();
  // OnEnable can run again each time the object is activated; the exchange lets only the first run
  // show the window, while the base class's part runs each time.
  if (std::exchange(shown, true)) return;
  ShowWindow();
}

void EventEndInfoWindow::CloseEventEndWindow() {
  HouseController::NeedToChangeToEventScene = true;
  CloseWindow();
}

}  // namespace ambrel
