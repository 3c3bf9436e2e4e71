// Slides a screen's head-up objects (panels, buttons) in and out of view. The screen hands over its
// objects once and from then on only names what should show or hide; requests are gathered and turned
// into motion together at most every 0.1 s, so a flurry of them gives one slide an object. Where an
// object hides follows from its name: "$down…" drops 5 units, "$top…" rises 5, "$left…" and
// "$right…" go 10 to the side. Names hidden by name stay hidden until shown by name.
#pragma once

#include "engine/ref.h"

#include <glm/vec3.hpp>

#include <string>
#include <utility>
#include <vector>

namespace ambrel {

class Object;

class DashboardController {
 public:
  static constexpr float updateInterval = 0.1f;
  static constexpr float kSlideSeconds = 0.5f;
  // How long a screen must have been free before what a flow hid comes back.
  static constexpr float kReturnDelay = 0.1f;

  DashboardController(const std::vector<Object*>& objects, const std::vector<std::string>& hiddenByDefault);

  // The owner calls it every frame with the scaled step.
  void Update(float dt);
  // Called every frame after Update, with whether the screen is free (no flow or window holds it):
  // whatever a flow hid comes back once it has been free for kReturnDelay.
  void ReturnWhenFree(float dt, bool free);

  void ShowUIComponents(const std::vector<std::string>& names);
  void HideUIComponents(const std::vector<std::string>& names);
  void ShowAllUIComponents();
  void HideAllUIComponents();
  void ShowUIComponentsTemporarly(const std::vector<std::string>& names);
  void ShowUIComponentsInstantly(const std::vector<std::string>& names);
  void HideUIComponentsInstantly(const std::vector<std::string>& names);
  bool IsUIComponentVisible(const std::string& name) const;
  bool IsUIComponentHidden(const std::string& name) const;
  bool IsDirty() const { return isDirty; }
  bool IsInDefaultState() const { return isInDefaultState; }

  void AddObjectsToControl(const std::vector<Object*>& objects,
                           const std::vector<std::string>* hiddenByDefault = nullptr);
  void RemoveControlledObjects(const std::vector<Object*>& objects);
  void ApplyOffsetToComponents(float dx, float dy);
  void ApplyOffsetToComponents(float dx, float dy, const std::vector<Object*>& objects);
  void ChangeObjectXPosition(const std::string& name, float x);
  Object* GetControlledGameObject(const std::string& name) const;
  // The objects under control that are still there, in the order they came.
  std::vector<Object*> ControlledObjects() const;
  glm::vec3 GetObjectWorldDefaultPosition(const std::string& name) const;
  glm::vec3 GetObjectLocalDefaultPosition(const std::string& name) const;

  static glm::vec3 HiddenPosition(const std::string& name, glm::vec3 defaultPosition);

 private:
  struct Default {
    Ref<Object> object;
    glm::vec3 position;
  };
  static Default* Find(std::vector<Default>& list, const Object* o);
  static const Default* LastNamed(const std::vector<Default>& list, const std::string& name);
  void SlideOut(Object& o, glm::vec3 defaultPosition, bool instant);
  void Pass(bool instant);

  // Both in the order the objects came under control; only the objects handed to the constructor have
  // a world default.
  std::vector<Default> objectsAndDefaultPos;
  std::vector<Default> objectsAndDefaultWorldPos;
  std::vector<std::string> componentsNames;
  std::vector<std::string> hiddenComponents;
  std::vector<std::string> shownComponents;
  bool isDirty = false;
  bool isInDefaultState = true;
  float time = 0;
  float freeTime = 0;
};

}  // namespace ambrel
