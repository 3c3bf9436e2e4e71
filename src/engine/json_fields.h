// Reading and writing the small JSON records that the content build hands the engine (atlases, fonts)
// through one list of fields each. For the .cpp files of those formats only: other headers stay free
// of JSON.
#pragma once

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace ambrel::json_fields {

using Json = nlohmann::ordered_json;

// Floats in their short form: 0.3f, not 0.30000001192092896.
inline double Short(float f) {
  char text[32];
  auto end = std::to_chars(text, text + sizeof text, f).ptr;
  *end = 0;
  return std::strtod(text, nullptr);
}

struct Writer {
  Json& j;
  void operator()(const char* key, const std::string& v) { j[key] = v; }
  void operator()(const char* key, int v) { j[key] = v; }
  void operator()(const char* key, bool v) { j[key] = v; }
  void operator()(const char* key, float v) { j[key] = Short(v); }
};

// Keeps the first error, naming `where` and the field.
struct Reader {
  const Json& j;
  std::string where;
  std::string error;

  const Json* Member(const char* key, bool optional = false) {
    if (!error.empty()) return nullptr;
    auto it = j.find(key);
    if (it == j.end()) {
      if (!optional) error = where + ": missing \"" + key + "\"";
      return nullptr;
    }
    return &*it;
  }
  void Fail(const char* key, const char* what) {
    if (error.empty()) error = where + ": \"" + key + "\" is not " + what;
  }
  void operator()(const char* key, std::string& v) {
    if (auto m = Member(key)) m->is_string() ? void(v = m->get<std::string>()) : Fail(key, "a text");
  }
  void operator()(const char* key, int& v) {
    if (auto m = Member(key)) m->is_number_integer() ? void(v = m->get<int>()) : Fail(key, "a whole number");
  }
  void operator()(const char* key, bool& v) {
    if (auto m = Member(key)) m->is_boolean() ? void(v = m->get<bool>()) : Fail(key, "true or false");
  }
  void operator()(const char* key, float& v) {
    if (auto m = Member(key)) m->is_number() ? void(v = m->get<float>()) : Fail(key, "a number");
  }
};

// The JSON object in `text`, or none with `error` set to "a WHAT is a JSON object".
inline std::optional<Json> ParseObject(std::string_view text, const char* what, std::string* error) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (error) *error = std::string("a") + (what[0] == 'a' ? "n " : " ") + what + " is a JSON object";
    return std::nullopt;
  }
  return j;
}

}  // namespace ambrel::json_fields
