// Reading and writing the game's records as JSON. Each record lists its fields once, in Fields(), and both
// directions follow that list, so the file's member order is the declaration order. Reading starts from
// the record's defaults: a missing member keeps its default and an unknown one is ignored; a member of the
// wrong type, a text that is not JSON, or one nested too deep fails with the field's path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ambrel {

struct ReadError {
  std::string field;  // path of the member that failed, "" for the text as a whole
  std::string message;
  bool isNull = false;  // the text was JSON null: no record, but no damage either
  std::string Describe() const { return field.empty() ? message : "field '" + field + "': " + message; }
};

// Indented output puts one member per line.
template <class R>
std::string WriteRecord(const R& record, bool indent);

template <class R>
std::optional<ReadError> ReadRecord(std::string_view text, R& record);

// Whether the text parses as a JSON object, and its compact rendering.
std::optional<std::string> RenderJsonObject(std::string_view text);

// A float as its shortest decimal form ("0.7", not "0.699999988").
std::string ShortFloat(float value);

}  // namespace ambrel
