// The speech bubble in which the story is told: it gathers a dialogue's lines from the string table by
// key, types each out letter by letter, completes a line at a tap and goes to the next at the one after,
// and closes after the last. It sits on the bubble's window, next to its WindowBaseOld.
#pragma once

#include "engine/component.h"
#include "engine/ref.h"

#include <glm/vec2.hpp>

#include <optional>
#include <string>
#include <vector>

namespace ambrel {

class ABSpriteReference;
class Object;
class SpriteRenderer;
class TextRenderer;
class WindowBaseOld;
struct QuestData;

class DialogueView : public Component {
 public:
  struct Line {
    std::string key;
    std::string text;
  };

  static constexpr int lettersPerSecond = 35;
  static constexpr float kHintAfterSeconds = 2;
  static constexpr float kHintFadeSeconds = 0.5f;
  static constexpr float kBubbleResizeSeconds = 0.3f;
  static constexpr float kBubbleMargin = 1.5f;
  static constexpr const char* kHighlight = "852f39";

  Ref<Object> textBubble;
  Ref<ABSpriteReference> itemAbRef;
  Ref<TextRenderer> text;
  Ref<Object> tapToContinue;
  bool IsDialogueClosing = false;

  void Fields(FieldVisitor& f) override;

  static std::vector<Line> PrepareDialogueLines(const std::string& dialogueId, bool includePost, int betweenLocation,
                                                bool idleQuestEnd, bool replaceItem, bool endSmallEvent);

  void Open(std::vector<Line> prepared, const ABSpriteReference* icon);
  void Open(const QuestData& quest, bool post, const ABSpriteReference* icon, int betweenLocations);
  void OpenIdleVersion(const QuestData& quest, int betweenLocations, bool endQuest);
  struct Dialog;
  void OpenNewVersion(const Dialog& dialog);
  // The caller starts it once the dialogue is over: the classic layout comes back after half a second.
  Routine ResetToOldVersion();
  void NextStep();
  void Close();
  Object* GetItemFromDialogue() const;

  int CurrentLine() const { return currentLine; }
  bool IsLineComplete() const { return currentVisibleCharacters >= totalVisibleCharacters; }

 protected:
  void Awake() override;
  void Update(float dt) override;

 private:
  void Reset();
  void Play(std::vector<Line> prepared);
  void NextLine();
  WindowBaseOld& Window() const;
  void SetHintAlpha(float alpha);
  void UseTextField(const char* path);
  void ShowItemBadge(bool shown);

  std::string dialogueId;
  std::vector<Line> lines;
  Ref<SpriteRenderer> backgroundRenderer;
  glm::vec2 backgroundSize{0};
  int currentVisibleCharacters = 0;
  int totalVisibleCharacters = 0;
  float lineTimer = 0;
  int currentLine = -1;
  bool isFinished = false;
  bool isReady = false;
  const QuestData* quest = nullptr;
  float tapToContinueTimer = 0;
  bool showTapToContinue = false;
};

// A prepared dialogue of the newer layout: who speaks, and the lines.
struct DialogueView::Dialog {
  std::string Hero;
  std::vector<Line> Lines;
  // None when the string table has no line for it.
  static std::optional<Dialog> PrepareDialog(const std::string& id, bool endSmallEvent);
};

}  // namespace ambrel
