#include "home/rooms_view.h"

#include <algorithm>
#include <cmath>

#include "app/tween_ex.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "home/dashboard.h"
#include "home/home_lock.h"

namespace ambrel {

AMBREL_COMPONENT(RoomsView);
AMBREL_HANDLER(RoomsView, PlayButton);
AMBREL_HANDLER(RoomsView, QuestButton);

namespace {

Dashboard* FindDashboard() {
  Scenes& scenes = Engine::Current().scenes();
  for (int s = 0; s < scenes.Count(); ++s)
    for (int r = 0; r < scenes.At(s).RootCount(); ++r)
      if (auto* dashboard = scenes.At(s).Root(r).GetInChildren<Dashboard>()) return dashboard;
  return nullptr;
}

}  // namespace

void RoomsView::Fields(FieldVisitor& f) {
  f("playButton", playButton);
  f("questButton", questButton);
  f("pages", pages);
}

void RoomsView::SetAvailablePages(int count) {
  availablePages = std::max(count, 1);
  if (page > availablePages) SetPage(availablePages, true);
}

void RoomsView::SetPage(int number, bool instant) {
  page = std::clamp(number, 1, availablePages);
  float x = -kPageWidth * static_cast<float>(page - 1);
  if (instant)
    pages->transform().SetLocalPosition({x, 0, 0});
  else
    TweenEx::MoveLocalX(*pages, pages->transform().LocalPosition().x, x, kPageTime).Ease(Ease::OutCubic);
}

void RoomsView::PlayButton() {
  if (Dashboard* dashboard = FindDashboard()) dashboard->PlayButton();
}

void RoomsView::QuestButton() {
  if (HomeLock::IsState(HomeLock::EState::BoughtBoostersAnim)) return;
  if (Dashboard* dashboard = FindDashboard()) dashboard->OpenQuestWindowButton();
}

// A horizontal swipe turns the page; a short one is left to the buttons under it.
void RoomsView::Update(float) {
  const Input& input = Engine::Current().input();
  if (input.PointerDown()) {
    dragging = inputEnabled && HomeLock::IsReady();
    dragStartX = input.PointerWorld().x;
  }
  if (!dragging || !input.PointerUp()) return;
  dragging = false;
  float moved = input.PointerWorld().x - dragStartX;
  if (std::abs(moved) >= kSwipeDistance && HomeLock::IsReady()) SetPage(page + (moved < 0 ? 1 : -1), false);
}

}  // namespace ambrel
