// The string table of the current language and the text that shows a key. The language is the player's
// choice in the settings, else the device's when the game has it, else English. A key without text shows
// the key itself, so a missing translation is visible but never empty.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ambrel {

class LocalizedText;

class Strings {
 public:
  // Loads the user's language from the shipped folder "lang".
  Strings(std::string contentFolder, std::string deviceLanguage);
  static Strings& Instance();

  static std::string Get(const std::string& key);
  static const std::map<std::string, std::string>& AllStrings();
  static const std::string& Language();
  static std::string GetUserLanguage();
  static std::string GetLanguageShortName();
  static void LoadDefaultLanguage();
  static void LoadLanguage(const std::string& code);
  static void LoadLocalizedText(const std::string& fileName);
  static void SubstitutePlatformVariant(const std::string& key, const std::string& search,
                                        const std::string& substituteKey);
  static void RefreshLocalizedTexts();
  static void CycleLanguages(bool backward);
  static void CycleFakeTranslation();
  // The short code of a system locale ("pl_PL.UTF-8" gives "pl", "zh_TW" gives "zh-Hant"); "en" for others.
  static std::string LanguageCodeOfLocale(const std::string& locale);
  // Parses one table's text into the map, keeping the first of duplicate keys.
  static std::map<std::string, std::string> Parse(const std::string& text);

 private:
  friend class LocalizedText;
  std::string contentFolder;
  std::string deviceLanguage;
  std::map<std::string, std::string> strings;
  std::string language = "en";
  std::vector<std::string> availableLanguages;
  bool fakeTranslation = false;
  std::vector<LocalizedText*> texts;  // every live text, in the order they were made
};

// A text that shows a key of the table, with highlight tags and line breaks applied. The screen's text
// renderer hands in `show`, which receives every new text.
class LocalizedText {
 public:
  using Show = std::function<void(const std::string&)>;
  explicit LocalizedText(Show show = {}, std::string key = "");
  ~LocalizedText();
  LocalizedText(const LocalizedText&) = delete;
  LocalizedText& operator=(const LocalizedText&) = delete;

  std::string key;
  std::string highlightColor;
  bool highlightWithBold = false;
  bool underscore = false;

  std::string GetText() const;
  void Refresh();
  void SetStringId(std::string k);
  void SetStringFormatting(std::function<std::string(const std::string&)> f);
  void SetStringIdAndFormatting(std::string k, std::function<std::string(const std::string&)> f);
  void SetHighlightColor(std::string color) { highlightColor = std::move(color); }
  void SetHighlightBold(bool bold) { highlightWithBold = bold; }
  void Clear();
  void SetFakeTranslation(const std::string& objectName);
  const std::string& Shown() const { return shown; }

 private:
  void Display(const std::string& text);
  Show show;
  std::function<std::string(const std::string&)> formatting;
  std::string shown;
};

// The build's optional features and ad ids.
class FeaturesData {
 public:
  bool HasLocalizations() const { return true; }
  bool HasBiddingAdNetwork() const { return false; }
  bool HasRewardedAdNetwork() const { return true; }
  bool HasNotifications() const { return true; }
  bool HasAttribution() const { return true; }
  bool HasPlatformAccountSignIn() const { return true; }
  bool HasMediationAdNetwork() const { return false; }
  struct AdIds {
    std::string AppKey, androidAppId, androidRewardedVideoId, amazonRewardedVideoId, iosAppId, iosRewardedVideoId,
        androidAdNetworkAppId, iosAdNetworkAppId;
    const std::string& RewardedVideoId() const { return androidRewardedVideoId; }
    const std::string& AppId() const { return androidAppId; }
    const std::string& AdNetworkAppId() const { return androidAdNetworkAppId; }
  };
  // The ad unit and network ids come from the build settings.
  AdIds Ads() const;
  std::vector<std::string> AvailableLanguages() const { return {"en", "pl", "de", "es", "fr", "it"}; }
  void AddFeature(std::string feature) { activeFeatures.push_back(std::move(feature)); }
  const std::vector<std::string>& GetActiveFeatures() const { return activeFeatures; }

  static FeaturesData& Instance();

 private:
  std::vector<std::string> activeFeatures;
};

}  // namespace ambrel
