/*
 * Loads the text table of one language, answers lookups by key and keeps the displayed texts in
 * step with it. The language is the player's override if there is one, else the device's, with
 * "en" replacing a code that isn't available. LocalizedText objects enter themselves in the
 * installed Strings when made and leave it when destroyed, so a language change can reload the
 * table and then refresh them all. The static functions work on that installed object.
 */
#include "state/strings.h"

#include <algorithm>

#include "engine/files.h"
#include "engine/log.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/installed.h"
#include "state/state_services.h"

namespace ambrel {
namespace {

// The casts matter: isspace is undefined for negative values, which the bytes of non-ASCII text
// can be where char is signed.
std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

Strings& Self() { return Strings::Instance(); }

}  // namespace

Strings& Strings::Instance() { return Installed<Strings>::Get(); }
FeaturesData& FeaturesData::Instance() { return Installed<FeaturesData>::Get(); }

FeaturesData::AdIds FeaturesData::Ads() const {
  AdIds ids;
  const auto& build = StateEnvironment::Instance().build;
  ids.androidRewardedVideoId = ids.amazonRewardedVideoId = ids.iosRewardedVideoId = build.rewardedVideoId;
  ids.androidAdNetworkAppId = ids.iosAdNetworkAppId = build.adNetworkAppId;
  return ids;
}

Strings::Strings(std::string contentFolder, std::string deviceLanguage)
    : contentFolder(std::move(contentFolder)),
      deviceLanguage(std::move(deviceLanguage)),
      availableLanguages(FeaturesData::Instance().AvailableLanguages()) {}

// Reads key = value lines, skipping those that start with '#'. The first '=' splits the line, a
// '~' cuts off the rest, and the first of two equal keys wins. For example, "title = Hello ~ note"
// stores "Hello" under "title".
std::map<std::string, std::string> Strings::Parse(const std::string& text) {
  std::map<std::string, std::string> table;
  std::size_t start = 0;
  // With <=, a text ending in a line break yields one last empty line, which is skipped; after the
  // final line start becomes size + 1 and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = Trim(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Trim(std::string_view(line).substr(0, eq));
    std::string value = line.substr(eq + 1);
    if (std::size_t tilde = value.find('~'); tilde != std::string::npos) value.resize(tilde);
    // Trimmed before the escapes are expanded, so a written \n at either end survives as a line
    // break.
    value = Trim(value);
    for (std::size_t at = value.find("\\n"); at != std::string::npos; at = value.find("\\n", at + 1))
      value.replace(at, 2, "\n");
    if (key.empty() || value.empty()) continue;
    if (table.count(key)) {
      Log::Warning("Skipping duplicated string: {} = {}", key, value);
      continue;
    }
    table.emplace(std::move(key), std::move(value));
  }
  return table;
}

// Splits at the first separator: "zh_TW.UTF-8" gives language zh and region TW, hence zh-Hant,
// while "pt_BR" gives pt. Languages not listed become "en".
std::string Strings::LanguageCodeOfLocale(const std::string& locale) {
  std::string lang = locale.substr(0, locale.find_first_of("_-.@"));
  std::string region = locale.size() > lang.size() + 1 ? locale.substr(lang.size() + 1, 2) : "";
  constexpr const char* kPlain[] = {"pl", "de", "es", "fr", "it", "pt", "ru", "ja", "ko", "nl"};
  for (const char* code : kPlain)
    if (lang == code) return code;
  if (lang == "zh") return region == "TW" || region == "HK" || region == "MO" ? "zh-Hant" : "zh-Hans";
  return "en";
}

// An unknown key is returned as its own text, so a missing translation shows up as the key.
std::string Strings::Get(const std::string& key) {
  auto& s = Self().strings;
  auto it = s.find(key);
  return it == s.end() ? key : it->second;
}

const std::map<std::string, std::string>& Strings::AllStrings() { return Self().strings; }
const std::string& Strings::Language() { return Self().language; }

// Returns the override unchecked; LoadLanguage tests whether it is available.
std::string Strings::GetUserLanguage() {
  auto* settings = Installed<GameSettings>::Find();
  if (settings && !settings->languageOverride.empty()) return settings->languageOverride;
  return GetLanguageShortName();
}

std::string Strings::GetLanguageShortName() {
  const auto& available = Self().availableLanguages;
  const std::string& code = Self().deviceLanguage;
  return std::find(available.begin(), available.end(), code) != available.end() ? code : "en";
}

void Strings::LoadDefaultLanguage() { LoadLanguage(GetUserLanguage()); }

void Strings::LoadLanguage(const std::string& code) {
  auto& s = Self();
  bool available =
      std::find(s.availableLanguages.begin(), s.availableLanguages.end(), code) != s.availableLanguages.end();
  s.language = available ? code : "en";
  LoadLocalizedText("lang/" + s.language);
}

void Strings::LoadLocalizedText(const std::string& fileName) {
  auto& s = Self();
  // Cleared before reading, so a missing or empty file leaves no strings of the previous language
  // behind.
  s.strings.clear();
  auto text = Files::ReadText(s.contentFolder + "/" + fileName + ".txt");
  if (!text.ok() || text.value->empty()) return;
  s.strings = Parse(*text.value);
  Log::Info("Strings loaded from {}, # of keys: {}", fileName, s.strings.size());
}

// Edits only the loaded table, so the next load drops the change. The "_android" key is preferred
// over the plain one.
void Strings::SubstitutePlatformVariant(const std::string& key, const std::string& search,
                                        const std::string& substituteKey) {
  auto& s = Self().strings;
  auto it = s.find(key);
  if (it == s.end()) return;
  auto sub = s.find(substituteKey + "_android");
  if (sub == s.end()) sub = s.find(substituteKey);
  if (sub == s.end() || search.empty()) return;
  std::string& text = it->second;
  // Copied because both keys may name the same entry, which the loop modifies.
  const std::string replacement = sub->second;
  // Continues after the inserted text; otherwise replacing "a" with "aa" would find its own output
  // forever.
  for (std::size_t at = text.find(search); at != std::string::npos; at = text.find(search, at + replacement.size()))
    text.replace(at, search.size(), replacement);
}

void Strings::RefreshLocalizedTexts() {
  LoadDefaultLanguage();
  // Iterates over a copy, so a text created by a display callback can't invalidate the loop.
  for (LocalizedText* t : std::vector<LocalizedText*>(Self().texts)) t->Refresh();
}

// Needs a non-empty language list, and wraps at both ends: with three languages, forward from
// index 2 gives 0 and backward from 0 gives 2.
void Strings::CycleLanguages(bool backward) {
  auto& s = Self();
  const auto& langs = s.availableLanguages;
  auto it = std::find(langs.begin(), langs.end(), s.language);
  std::size_t i = it == langs.end() ? 0 : static_cast<std::size_t>(it - langs.begin());
  i = backward ? (i == 0 ? langs.size() - 1 : i - 1) : (i + 1) % langs.size();
  auto& settings = GameSettings::Instance();
  // Set before the refresh, which picks its language through this override.
  settings.languageOverride = langs[i];
  settings.Save();
  RefreshLocalizedTexts();
}

// Switching on alters the text each object currently shows; switching off needs no saved
// originals, since Refresh rebuilds keyed texts from the table.
void Strings::CycleFakeTranslation() {
  auto& s = Self();
  bool wasOn = s.fakeTranslation;
  s.fakeTranslation = !wasOn;
  if (wasOn) {
    RefreshLocalizedTexts();
  } else {
    for (LocalizedText* t : std::vector<LocalizedText*>(s.texts)) t->SetFakeTranslation(t->key);
  }
}

LocalizedText::LocalizedText(Show show, std::string k) : key(std::move(k)), show(std::move(show)) {
  if (auto* s = Installed<Strings>::Find()) s->texts.push_back(this);
  if (!key.empty()) Refresh();
}

// Uses Find because the Strings object may already be gone.
LocalizedText::~LocalizedText() {
  if (auto* s = Installed<Strings>::Find()) std::erase(s->texts, this);
}

// The formatter runs before FormatTags, so tags it adds are processed too.
std::string LocalizedText::GetText() const {
  std::string text = Strings::Get(key);
  if (formatting) text = formatting(text);
  text = Helpers::FormatTags(text, FormatInfo{highlightColor, highlightWithBold, underscore});
  return Helpers::InsertNewLines(text);
}

void LocalizedText::Display(const std::string& text) {
  shown = text;
  if (show) show(shown);
}

// An empty key leaves the shown text alone, which is why Clear calls Display directly.
void LocalizedText::Refresh() {
  if (!key.empty()) Display(GetText());
}

void LocalizedText::SetStringId(std::string k) {
  key = std::move(k);
  Refresh();
}

void LocalizedText::SetStringFormatting(std::function<std::string(const std::string&)> f) {
  formatting = std::move(f);
  Refresh();
}

// Sets both before the single refresh, so the new key is never displayed with the old formatting.
void LocalizedText::SetStringIdAndFormatting(std::string k, std::function<std::string(const std::string&)> f) {
  key = std::move(k);
  formatting = std::move(f);
  Refresh();
}

void LocalizedText::Clear() {
  key.clear();
  Display("");
}

// Lengthens the shown text by doubling characters at random: a draw of 41 doubles, 40 doesn't.
// Tags are copied unchanged, because '<' sets inTag before the doubling test and '>' clears it
// after, so "<b>Hi</b>" can become "<b>HHii</b>".
void LocalizedText::SetFakeTranslation(const std::string& objectName) {
  std::string old = shown, fake;
  bool inTag = false;
  // A character is a whole UTF-8 sequence: doubling a single byte of one would break the text.
  for (std::size_t at = 0; at < old.size();) {
    std::size_t next = at + 1;
    while (next < old.size() && (static_cast<unsigned char>(old[next]) & 0xC0) == 0x80) ++next;
    std::string_view c(old.data() + at, next - at);
    at = next;
    int draw = Helpers::RandomRange(1, 100);
    fake += c;
    if (c == "<") inTag = true;
    if (draw > 40 && !inTag) fake += c;
    if (c == ">") inTag = false;
  }
  Log::Info("Setting fake translation on GO {}, changing from \n {} \n to \n {}", objectName, old, fake);
  Display(fake);
}

}  // namespace ambrel
