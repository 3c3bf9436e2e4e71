/*
 * Turns records into JSON text and back by walking each type's Fields() with a visitor: Writer
 * adds a member per field, Reader looks each one up by name. ToJson and FromJson pick a branch by
 * type at compile time and recurse through the visitors for nested records and lists. On the way
 * in, Parse checks the depth before building a tree, and the first error recorded stops the later
 * reads. ReadRecord fills a copy, so the caller's record changes only when the whole read
 * succeeds.
 */
#include "state/record_json.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <vector>

#include "state/authored_records.h"
#include "state/game_settings.h"
#include "state/layout_data.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

using Json = nlohmann::ordered_json;

// Deeper than any record of the game; a text nested further is damage, not data.
constexpr int kMaxDepth = 64;

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
concept AfterRead = requires(T& t) { t.OnAfterDeserialize(); };

// Counts open brackets without parsing: 64 nested lists pass, the 65th opening bracket returns
// true. Brackets inside strings don't count, and a backslash skips the next character so that an
// escaped quote doesn't end the string early.
bool TooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

std::optional<Json> Parse(std::string_view text) {
  if (TooDeep(text)) return std::nullopt;
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

struct Writer;
template <class T>
Json ToJson(T& value);

struct Writer {
  Json* out;
  template <class T>
  void operator()(const char* name, T& value) {
    (*out)[name] = ToJson(value);
  }
};

template <class T>
Json ToJson(T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value;
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<int>(value);
  } else if constexpr (std::is_same_v<T, float>) {
    // Widening 0.7f straight to double would print as 0.699999988079071; going through the text
    // "0.7" gives the double that prints as 0.7.
    return std::strtod(ShortFloat(value).c_str(), nullptr);
  } else if constexpr (std::is_arithmetic_v<T>) {
    return value;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
    // A vector of bool yields proxy objects, which cannot bind to the auto& of the general list
    // branch.
    Json a = Json::array();
    for (bool b : value) a.push_back(b);
    return a;
  } else if constexpr (IsVector<T>::value) {
    Json a = Json::array();
    for (auto& e : value) a.push_back(ToJson(e));
    return a;
  } else {
    Json o = Json::object();
    Writer w{&o};
    value.Fields(w);
    return o;
  }
}

struct Reader {
  const Json* in;
  std::string path;
  std::optional<ReadError>* error;
  template <class T>
  void operator()(const char* name, T& value);
};

void Fail(std::optional<ReadError>& error, const std::string& path, const std::string& message) {
  if (!error) error = ReadError{path, message};
}

bool ReadInt(const Json& j, int64_t& out) {
  if (j.is_number_integer()) {
    out = j.get<int64_t>();
    return true;
  }
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  return false;
}

template <class T>
void FromJson(const Json& j, T& value, const std::string& path, std::optional<ReadError>& error) {
  if (error) return;
  if constexpr (std::is_same_v<T, bool>) {
    // Tested before the integral branch, which would otherwise take bool too and expect a number
    // for it.
    if (!j.is_boolean()) return Fail(error, path, "expected true or false");
    value = j.get<bool>();
  } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
    int64_t v;
    if (!ReadInt(j, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      return Fail(error, path, "expected a whole number within 32 bits");
    value = static_cast<T>(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) return Fail(error, path, "expected a number");
    value = static_cast<T>(j.get<double>());
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (j.is_null()) {
      // A null text reads as empty and overwrites the default, whereas a missing member keeps it.
      value.clear();
      return;
    }
    if (!j.is_string()) return Fail(error, path, "expected a text");
    value = j.get<std::string>();
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) return Fail(error, path, "expected a list");
    T list;
    for (std::size_t i = 0; i < j.size() && !error; ++i) {
      // Each element starts from its own type's defaults, and the finished list replaces the old
      // one instead of adding to it.
      typename T::value_type e{};
      FromJson(j[i], e, path + "[" + std::to_string(i) + "]", error);
      list.push_back(std::move(e));
    }
    if (!error) value = std::move(list);
  } else {
    if (!j.is_object()) return Fail(error, path, "expected an object");
    Reader r{&j, path, &error};
    value.Fields(r);
    // Runs once the fields are set, for values rebuilt from them, such as the name a Resource
    // derives from its type.
    if constexpr (AfterRead<T>) value.OnAfterDeserialize();
  }
}

// Defined after FromJson because the two call each other. Extends the path reported on failure: a
// bad type in the third entry of a list named items gives items[2].type.
template <class T>
void Reader::operator()(const char* name, T& value) {
  if (*error) return;
  auto it = in->find(name);
  if (it == in->end()) return;
  FromJson(*it, value, path.empty() ? std::string(name) : path + "." + name, *error);
}

}  // namespace

std::string ShortFloat(float value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : "0";
}

std::optional<std::string> RenderJsonObject(std::string_view text) {
  auto j = Parse(text);
  if (!j || !j->is_object()) return std::nullopt;
  return j->dump();
}

template <class R>
std::string WriteRecord(const R& record, bool indent) {
  // Fields() takes a non-const record because it also serves reading; Writer only reads through
  // the reference, so the cast changes nothing.
  Json j = ToJson(const_cast<R&>(record));
  return indent ? j.dump(2) : j.dump();
}

template <class R>
std::optional<ReadError> ReadRecord(std::string_view text, R& record) {
  auto j = Parse(text);
  if (!j) return ReadError{"", "not readable as JSON"};
  if (j->is_null()) return ReadError{"", "no record", true};
  if (!j->is_object()) return ReadError{"", "not a JSON object"};
  std::optional<ReadError> error;
  R read = record;
  FromJson(*j, read, "", error);
  if (!error) record = std::move(read);
  return error;
}

// The template bodies are visible only in this file, so a record type needs a line here or its
// callers fail to link.
#define AMBREL_RECORD_JSON(R)                          \
  template std::string WriteRecord<R>(const R&, bool); \
  template std::optional<ReadError> ReadRecord<R>(std::string_view, R&);
AMBREL_RECORD_JSON(PlayerState)
AMBREL_RECORD_JSON(GameSettings)
AMBREL_RECORD_JSON(LocationData)
AMBREL_RECORD_JSON(ItemData)
AMBREL_RECORD_JSON(QuestData)
AMBREL_RECORD_JSON(CollectionEventData)
AMBREL_RECORD_JSON(ShopProduct)
AMBREL_RECORD_JSON(LayoutData)
AMBREL_RECORD_JSON(LayoutsPlaylistData)
#undef AMBREL_RECORD_JSON

}  // namespace ambrel
