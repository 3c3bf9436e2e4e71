/*
 * Opens its window when the scene starts, watches it each frame, and unloads its own scene once
 * the window's object is inactive.
 */
#include "home/change_log_window.h"

#include "app/window_base_old.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace ambrel {

AMBREL_COMPONENT(ChangeLogWindow);

void ChangeLogWindow::Fields(FieldVisitor& f) { f("window", window); }

void ChangeLogWindow::Start() {
  if (window) window->ShowWindow();
}

void ChangeLogWindow::Update(float) {
  // The closing flag makes the unload a single request, even if more frames pass before the scene
  // goes.
  if (closing || (window && window->object().ActiveSelf())) return;
  closing = true;
  if (Scene* scene = object().GetScene()) Engine::Current().scenes().Unload(scene->Name());
}

}  // namespace ambrel
