/*
 * Tests the string tables from parsing to display, on two small tables the fixture writes and then
 * on the shipped ones. The fixture tests choose a device language, call Start and read texts
 * through Strings or through a LocalizedText that passes each rendering to a callback. The shipped
 * check starts no services: it reads the files directly and compares each language with English.
 */
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "state/strings.h"
#include "state_fixture.h"

namespace ambrel::test {
namespace {

// The tables are written before any Start, so a test can still replace one or change
// deviceLanguage first.
class StringsTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    WriteContent("lang/en.txt", "# the English table\nhello = Hello [friend]|again ~ a comment\nplay=Play\n");
    WriteContent("lang/pl.txt", "hello = Cześć [przyjacielu]|znowu\nplay=Graj\n");
  }
};

TEST_F(StringsTest, TheTableFormat) {
  // The first equals sign splits a line, so b keeps "x = y". A line whose text is empty once the
  // comment is cut, like c, gives no entry, nor does a line without a separator. Backslash-n
  // becomes a line break, a carriage return at the end is dropped, and the first of two equal keys
  // wins.
  auto table = Strings::Parse(
      "  # a comment after spaces\n"
      "a = text ~ comment\n"
      "b = x = y\n"
      "c =   ~ only a comment\n"
      "no separator\n"
      "d = one\\ntwo\r\n"
      "a = second\n"
      "dialogue.mom.1 = Hi\n");
  EXPECT_EQ(table, (std::map<std::string, std::string>{
                       {"a", "text"}, {"b", "x = y"}, {"d", "one\ntwo"}, {"dialogue.mom.1", "Hi"}}));
  EXPECT_EQ(Log::Captured().back().text, "Skipping duplicated string: a = second");
}

TEST_F(StringsTest, AMissingKeyShowsTheKeyAndTheDeviceLanguageNeedsATable) {
  // No table exists for this code, so English is used.
  deviceLanguage = "nl";
  Start();
  EXPECT_EQ(Strings::Language(), "en");
  EXPECT_EQ(Strings::Get("play"), "Play");
  EXPECT_EQ(Strings::Get("no_such_key"), "no_such_key");
  deviceLanguage = "pl";
  Restart();
  EXPECT_EQ(Strings::Get("play"), "Graj");
}

TEST_F(StringsTest, ALanguageChangeRerendersEveryTextAndSurvivesARestart) {
  Start();
  std::string shown;
  // Renders once on construction. The callback writes to shown, which is declared earlier and so
  // outlives the title.
  LocalizedText title([&](const std::string& t) { shown = t; }, "hello");
  // Without a highlight colour the brackets just disappear; the bar becomes a line break tag.
  EXPECT_EQ(shown, "Hello friend<br>again");
  title.SetHighlightColor("ff0000");
  title.Refresh();
  EXPECT_EQ(shown, "Hello <color=#ff0000>friend</color><br>again");

  GameSettings::Instance().languageOverride = "pl";
  GameSettings::Instance().Save();
  // Reaches the title without a call on it, and the highlight colour set earlier must survive the
  // change of language.
  Strings::RefreshLocalizedTexts();
  EXPECT_EQ(shown, "Cześć <color=#ff0000>przyjacielu</color><br>znowu");

  Strings::CycleLanguages(true);
  EXPECT_EQ(Strings::Language(), "en");
  Strings::CycleLanguages(false);
  EXPECT_EQ(GameSettings::Instance().languageOverride, "pl");
  // The device language is still English, so Polish after this can only come from the saved
  // setting.
  Restart();
  EXPECT_EQ(Strings::Get("play"), "Graj");
}

TEST_F(StringsTest, SystemLocalesGiveShortCodes) {
  // Region and encoding are dropped, except for Chinese, where the region picks the script. The
  // "C" locale and an empty one fall back to English.
  for (auto [locale, code] : {std::pair{"pl_PL.UTF-8", "pl"},
                              {"nl_NL", "nl"},
                              {"zh_TW.UTF-8", "zh-Hant"},
                              {"zh_CN", "zh-Hans"},
                              {"C", "en"},
                              {"", "en"}})
    EXPECT_EQ(Strings::LanguageCodeOfLocale(locale), code) << locale;
}

TEST_F(StringsTest, AFakeTranslationDoublesWholeCharactersAndNeverTags) {
  deviceLanguage = "pl";
  Start();
  std::string shown;
  LocalizedText title([&](const std::string& t) { shown = t; }, "hello");
  const std::string real = shown;
  Strings::CycleFakeTranslation();
  // Split into characters, failing on a broken UTF-8 sequence, and fold every doubled character.
  auto folded = [](const std::string& text) {
    std::vector<std::string> chars;
    for (std::size_t at = 0; at < text.size();) {
      auto lead = static_cast<unsigned char>(text[at]);
      // The first byte gives the length of the character: 0xC5, which starts the Polish ś, gives
      // 2. Bytes from 0x80 to 0xBF only continue a character and give 0.
      std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
      EXPECT_NE(length, 0u) << "a continuation byte where a character starts in " << text;
      // A length of 0 would never move the loop on. An ASSERT cannot be used, as it returns no
      // value from a lambda that must return one.
      if (length == 0) return chars;
      for (std::size_t k = 1; k < length; ++k)
        EXPECT_EQ(static_cast<unsigned char>(text.at(at + k)) & 0xC0, 0x80) << text;
      std::string c = text.substr(at, length);
      // Neighbours that are equal count once, so "CCzz" and "Cz" both give C, z. The real text is
      // folded too, so its own double letters do no harm.
      if (chars.empty() || chars.back() != c) chars.push_back(c);
      at += length;
    }
    return chars;
  };
  EXPECT_NE(shown, real);
  EXPECT_EQ(folded(shown), folded(real));
  // Folding would also accept a tag with doubled letters, so the tag is looked for in the raw
  // text.
  EXPECT_NE(shown.find("<br>"), std::string::npos);
  Strings::CycleFakeTranslation();
  EXPECT_EQ(shown, real);
}

TEST_F(StringsTest, PlatformVariantsReplaceTheSearchedText) {
  // Replaces the English table of SetUp, and must come before Start reads it.
  WriteContent("lang/en.txt", "buy = Pay with STORE\nstore = the store\nstore_android = the Play shop\nkeep = STORE\n");
  Start();
  // The text comes from store_android rather than store, so the variant is preferred over the
  // plain key.
  Strings::SubstitutePlatformVariant("buy", "STORE", "store");
  EXPECT_EQ(Strings::Get("buy"), "Pay with the Play shop");
  // No such key exists, and the searched text then stays as it was.
  Strings::SubstitutePlatformVariant("keep", "STORE", "missing");
  EXPECT_EQ(Strings::Get("keep"), "STORE");
}

// The shipped tables: each language has every key, with the same placeholders.
TEST(ShippedStrings, EveryTableHoldsTheSameKeysAndPlaceholders) {
  namespace fs = std::filesystem;
  fs::path lang = fs::path(AMBREL_SOURCE_DIR) / "content/lang";
  if (!fs::exists(lang / "en.txt")) GTEST_SKIP() << "no string tables in this tree";
  auto read = [&](const std::string& code) {
    auto text = Files::ReadText((lang / (code + ".txt")).string());
    return text.ok() ? Strings::Parse(*text.value) : std::map<std::string, std::string>{};
  };
  auto placeholders = [](const std::string& text) {
    // A set, so a translation may reorder or repeat placeholders but not lose or add one.
    std::set<std::string> found;
    // Matches a number in braces with anything after it, such as {0} or {1:N0}, but not a name in
    // braces.
    std::regex p("\\{[0-9]+[^}]*\\}");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), p); it != std::sregex_iterator(); ++it)
      found.insert(it->str());
    return found;
  };
  // A key given twice leaves one of its texts unseen.
  for (const char* code : {"en", "pl", "de", "es", "fr", "it"}) {
    auto text = Files::ReadText((lang / (std::string(code) + ".txt")).string());
    ASSERT_TRUE(text.ok()) << code;
    std::set<std::string> seen;
    // Reads raw lines because Parse keeps only the first of two equal keys and would hide the
    // second.
    std::istringstream lines(*text.value);
    for (std::string line; std::getline(lines, line);) {
      auto eq = line.find(" = ");
      if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
      EXPECT_TRUE(seen.insert(line.substr(0, eq)).second) << code << " gives " << line.substr(0, eq) << " twice";
    }
  }
  auto en = read("en");
  for (const char* code : {"pl", "de", "es", "fr", "it"}) {
    auto other = read(code);
    for (auto& [key, text] : en) {
      auto it = other.find(key);
      if (it == other.end()) {
        ADD_FAILURE() << code << " lacks " << key;
        // There is no text to compare for a missing key.
        continue;
      }
      EXPECT_EQ(placeholders(it->second), placeholders(text)) << code << " " << key;
    }
    // The loop above finds keys the translation lacks; this one finds keys only the translation
    // has.
    for (auto& [key, text] : other) EXPECT_TRUE(en.count(key)) << code << " has a key English lacks: " << key;
  }
}

}  // namespace
}  // namespace ambrel::test
