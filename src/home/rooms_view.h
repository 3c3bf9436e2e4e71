// The rooms section: the pages of the house's rooms, one shown at a time and swiped between, with the
// play and quest buttons below them. Only the rooms that the story has reached can be shown.
#pragma once

#include "engine/component.h"
#include "engine/ref.h"

namespace ambrel {

class Object;

class RoomsView : public Component {
 public:
  static constexpr float kPageWidth = 24.0f;
  static constexpr float kPageTime = 0.5f;
  static constexpr float kSwipeDistance = 1.5f;

  Ref<Object> playButton;
  Ref<Object> questButton;
  Ref<Object> pages;  // "room_root/root": the rooms side by side

  void Fields(FieldVisitor& f) override;

  int Page() const { return page; }
  int AvailablePages() const { return availablePages; }
  void SetAvailablePages(int count);
  // Clamped to the available pages.
  void SetPage(int number, bool instant);
  void SetInputEnabled(bool on) { inputEnabled = on; }

  void PlayButton();
  void QuestButton();

 protected:
  void Update(float dt) override;

 private:
  int page = 1;
  int availablePages = 1;
  bool inputEnabled = false;
  bool dragging = false;
  float dragStartX = 0;
};

}  // namespace ambrel
