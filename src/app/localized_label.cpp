/*
 * Ties a string table key to the text renderer on the same object. SetKey keeps the key and format
 * and passes them to the LocalizedText made in Awake; before that they are only kept, and Awake
 * applies them.
 */
#include "app/localized_label.h"

#include "engine/component_types.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/text_renderer.h"
#include "state/strings.h"

namespace ambrel {
std::string FillInArgument(const std::string& text, const std::string& argument) {
  std::string out = text;
  const std::string slot = "{0}";
  // The search resumes behind the inserted argument, so an argument that itself contains the slot
  // cannot loop forever.
  for (std::size_t at = out.find(slot); at != std::string::npos; at = out.find(slot, at + argument.size()))
    out.replace(at, slot.size(), argument);
  return out;
}

// Defined here, where LocalizedText is a complete type, as the unique_ptr needs to delete it.
LocalizedLabel::LocalizedLabel() = default;
LocalizedLabel::~LocalizedLabel() = default;

void LocalizedLabel::Fields(FieldVisitor& f) { f("key", key); }

void LocalizedLabel::Awake() {
  // The renderer is looked for at every show: the label may be made before its object's text.
  text = std::make_unique<LocalizedText>(
      [this](const std::string& shown) {
        if (auto* r = object().Get<TextRenderer>()) r->SetText(shown);
      },
      "");
  if (!key.empty()) text->SetStringIdAndFormatting(key, format);
}

// The null format drops an earlier one, so an old argument does not linger.
void LocalizedLabel::SetKey(std::string k) { SetKey(std::move(k), nullptr); }

void LocalizedLabel::SetKey(std::string k, std::function<std::string(const std::string&)> f) {
  key = std::move(k);
  format = std::move(f);
  if (text) text->SetStringIdAndFormatting(key, format);
}

void LocalizedLabel::SetKeyWithArgument(std::string k, std::string argument) {
  // The closure owns its argument because the text is formatted again after a language change.
  SetKey(std::move(k), [argument = std::move(argument)](const std::string& t) { return FillInArgument(t, argument); });
}

std::string LocalizedLabel::Format(const std::string& text, const std::vector<std::string>& arguments) {
  std::string out = text;
  // With 3 and 5, "{0}/{1}" becomes "3/5"; a slot without an argument stays as written.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string slot = "{" + std::to_string(i) + "}";
    for (std::size_t at = out.find(slot); at != std::string::npos; at = out.find(slot, at + arguments[i].size()))
      out.replace(at, slot.size(), arguments[i]);
  }
  return out;
}

const std::string& LocalizedLabel::Shown() const {
  // Static, so that the returned reference stays valid before Awake.
  static const std::string none;
  return text ? text->Shown() : none;
}

AMBREL_COMPONENT(LocalizedLabel);

}  // namespace ambrel
