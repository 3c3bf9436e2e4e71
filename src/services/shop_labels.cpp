/*
 * Puts a string-table key or finished text on an object's label; a null object, or one without the
 * needed component, is silently skipped.
 */
#include "services/shop_labels.h"

#include "app/localized_label.h"
#include "engine/object.h"
#include "engine/text_renderer.h"

namespace ambrel {

void SetLabelKey(Object* object, const std::string& key) {
  if (!object) return;
  if (auto* label = object->Get<LocalizedLabel>()) label->SetKey(key);
}

void SetLabelText(Object* object, const std::string& text) {
  if (!object) return;
  if (auto* renderer = object->Get<TextRenderer>()) renderer->SetText(text);
}

}  // namespace ambrel
