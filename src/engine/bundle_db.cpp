/*
 * Turns the two bundle catalogues into JSON text and back. Each record's fields are listed once in
 * a function that takes a visitor: Reader fills an entry from a JSON object, Writer does the
 * reverse, and ReadList and WriteList apply that to whole arrays. A field added to such a list is
 * therefore both read and written. Lookups are linear scans in which the first match wins.
 */
#include "engine/bundle_db.h"

#include <nlohmann/json.hpp>

namespace ambrel {
namespace {

using Json = nlohmann::ordered_json;

// The stored fields of each record, listed once for reading and writing.
template <class Visit, class Entry>
void IndexEntryFields(Visit& v, Entry& e) {
  // `Entry` is deduced as const when writing and as mutable when reading, so one list serves both
  // visitors.
  v("asset", e.asset);
  v("bundle", e.bundle);
}

template <class Visit, class Entry>
void DbEntryFields(Visit& v, Entry& e) {
  v("name", e.name);
  v("url", e.url);
  v("hash", e.hash);
}

struct Writer {
  Json& out;
  template <class T>
  void operator()(const char* key, const T& value) {
    out[key] = value;
  }
};

// A member of the wrong kind counts as missing, as in any plain record.
struct Reader {
  const Json& in;
  void operator()(const char* key, std::string& value) {
    // On a missing or non-string member `value` keeps what it held, which is how defaults survive.
    if (auto it = in.find(key); it != in.end() && it->is_string()) value = it->get<std::string>();
  }
  void operator()(const char* key, int32_t& value) {
    // Only whole numbers count: 12 is taken, while 12.0 and "12" leave the default.
    if (auto it = in.find(key); it != in.end() && it->is_number_integer()) value = it->get<int32_t>();
  }
};

template <class Entry, class Fields>
std::vector<Entry> ReadList(const Json& j, const char* key, Fields fields) {
  std::vector<Entry> list;
  auto it = j.find(key);
  // A missing or non-array member gives an empty list, not a failure.
  if (it == j.end() || !it->is_array()) return list;
  for (auto& item : *it) {
    Entry entry;
    // An item that is not an object still adds a default entry, so positions match the array:
    // ["x", {...}] gives two entries, the first blank.
    if (item.is_object()) {
      Reader r{item};
      fields(r, entry);
    }
    list.push_back(std::move(entry));
  }
  return list;
}

template <class Entry, class Fields>
Json WriteList(const std::vector<Entry>& list, Fields fields) {
  Json out = Json::array();
  for (auto& entry : list) {
    Json item = Json::object();
    Writer w{item};
    fields(w, entry);
    out.push_back(std::move(item));
  }
  return out;
}

std::optional<Json> Object(std::string_view text) {
  // The false turns exceptions off; malformed text yields a discarded value instead, tested on the
  // next line.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// A function template cannot be passed as an argument without fixing its types, so generic lambdas
// carry the field lists.
constexpr auto kIndexFields = [](auto& v, auto& e) { IndexEntryFields(v, e); };
constexpr auto kDbFields = [](auto& v, auto& e) { DbEntryFields(v, e); };

}  // namespace

std::optional<std::string> AssetBundleIndex::BundleOf(std::string_view asset) const {
  for (const auto& entry : content)
    if (entry.asset == asset) return entry.bundle;
  return std::nullopt;
}

// The pointer leads into `assetBundles` and is valid only until that vector changes or is
// destroyed.
const AssetBundleDbEntry* AssetBundleDb::Find(std::string_view bundle) const {
  for (const auto& entry : assetBundles)
    if (entry.name == bundle) return &entry;
  return nullptr;
}

std::optional<AssetBundleIndex> AssetBundleIndex::Parse(std::string_view json) {
  auto j = Object(json);
  if (!j) return std::nullopt;
  return AssetBundleIndex{ReadList<AssetBundleIndexEntry>(*j, "content", kIndexFields)};
}

std::string AssetBundleIndex::ToJson() const {
  // The ordered JSON type keeps members in the order they are set here, so equal data gives equal
  // text.
  Json j;
  j["content"] = WriteList(content, kIndexFields);
  return j.dump(1);
}

std::optional<AssetBundleDb> AssetBundleDb::Parse(std::string_view json) {
  auto j = Object(json);
  if (!j) return std::nullopt;
  AssetBundleDb db;
  Reader r{*j};
  r("gameBuildNumber", db.gameBuildNumber);
  db.assetBundles = ReadList<AssetBundleDbEntry>(*j, "assetBundles", kDbFields);
  return db;
}

std::string AssetBundleDb::ToJson() const {
  Json j;
  j["gameBuildNumber"] = gameBuildNumber;
  j["assetBundles"] = WriteList(assetBundles, kDbFields);
  return j.dump(1);
}

}  // namespace ambrel
