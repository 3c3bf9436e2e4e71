// A text of the string table on a screen object: shows its key on the object's text renderer, with
// highlight tags and line breaks applied, and shows it again whenever the language changes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"

namespace ambrel {

class LocalizedText;

// The text with its one argument in place of every "{0}".
std::string FillInArgument(const std::string& text, const std::string& argument);

class LocalizedLabel : public Component {
 public:
  std::string key;

  LocalizedLabel();
  ~LocalizedLabel() override;
  void Fields(FieldVisitor& f) override;

  void SetKey(std::string k);
  // `format` turns the table's text into what shows ("{0}" filled in, for one).
  void SetKey(std::string k, std::function<std::string(const std::string&)> format);
  // The key's text with its one argument in place of "{0}".
  void SetKeyWithArgument(std::string k, std::string argument);
  const std::string& Shown() const;
  // The text with each "{i}" replaced by the i-th argument.
  static std::string Format(const std::string& text, const std::vector<std::string>& arguments);

 protected:
  void Awake() override;

 private:
  std::unique_ptr<LocalizedText> text;
  std::function<std::string(const std::string&)> format;  // kept for a label set before it was made
};

}  // namespace ambrel
