/*
 * Draws a challenge's sequence as a centred row of pictures and keeps check marks over the
 * completed steps. CreateSequence lays out the symbols and stores their positions; the marks take
 * their places from these, so it has to run before the challenge's events arrive. Follow then ties
 * each event to adding, removing, resetting or hiding. Symbols and marks hang under two separate
 * roots that share one offset.
 */
#include "table/challenge_sequencer.h"

#include <algorithm>
#include <cctype>

#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/sprite_renderer.h"
#include "table/challenge.h"

namespace ambrel {

AMBREL_COMPONENT(ChallengeSequencer);

namespace {

constexpr float kWideGap = 0.9f, kGap = 0.775f, kLetterSpacing = 0.72f;
constexpr float kCheckScale = 1.25f, kCheckGrowFrom = 3, kCheckGrow = 0.25f, kCheckFade = 0.1f, kCheckGone = 0.2f;
constexpr float kHideAfter = 5, kFadeDelay = 0.25f, kFade = 1;
constexpr int kCheckOrder = 10;

// Compares the whole text, so a symbol of several letters is never wide. The unsigned char matters
// because toupper is undefined for negative values.
bool IsWide(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text == "T" || text == "Q" || text == "C" || text == "D" || text == "S" || text == "H";
}

SpriteRenderer& Picture(Object& o, const std::string& sprite, int order = 0) {
  auto& r = o.Add<SpriteRenderer>();
  r.layer = Layer::UI;
  r.order = order;
  r.SetSprite(ChallengeSequencer::kAtlas, sprite);
  return r;
}

// A colour step is one picture ("5R"); a rank with a suit is drawn letter by letter.
bool IsOnePicture(const std::string& text) { return text.size() == 1 || text.find_first_of("RB") != std::string::npos; }

// How far a symbol drawn letter by letter reaches past a single picture on either side.
float LetterReach(const std::string& text) {
  return IsOnePicture(text) ? 0 : kLetterSpacing * static_cast<float>(text.size() - 1) / 2;
}

}  // namespace

void ChallengeSequencer::Fields(FieldVisitor&) {}

Object& ChallengeSequencer::Root(const char* name) {
  if (Object* found = object().Find(name)) return *found;
  return CreateObject(name, &object());
}

// Gives the centre of each symbol, the first at 0. From "7" to "5H" the step is 0.775 + 0 + 0.36 =
// 1.135, the last part making room for the letter left of the centre of "5H".
std::vector<float> ChallengeSequencer::SymbolPositions(const std::vector<std::string>& symbols) {
  std::vector<float> out;
  float x = 0;
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    if (i > 0)
      x += (IsWide(symbols[i]) || IsWide(symbols[i - 1]) ? kWideGap : kGap) + LetterReach(symbols[i - 1]) +
           LetterReach(symbols[i]);
    out.push_back(x);
  }
  return out;
}

void ChallengeSequencer::CreateSequence(std::vector<std::string> list, float size) {
  object().transform().SetLocalScale(glm::vec3(1));
  sequenceSymbols = std::move(list);
  Object& symbolsRoot = Root("symbols_root");
  Object& checkmarksRoot = Root("checkmarks_root");
  // Runs backwards so that the indices still to visit stay valid even if a child leaves the list
  // at once.
  for (int i = symbolsRoot.ChildCount() - 1; i >= 0; --i) Destroy(symbolsRoot.Child(i));
  positions = SymbolPositions(sequenceSymbols);
  sequenceXLenght = positions.empty() ? 0 : positions.back();
  for (std::size_t i = 0; i < sequenceSymbols.size(); ++i) {
    const std::string& text = sequenceSymbols[i];
    Object& symbol = CreateObject("symbol", &symbolsRoot);
    symbol.transform().SetLocalPosition({positions[i], 0, 0});
    if (IsOnePicture(text)) {
      Picture(symbol, text);
    } else {
      // Centres the letters on the symbol's position: the two of "5H" lie at -0.36 and 0.36.
      float start = -kLetterSpacing * static_cast<float>(text.size() - 1) / 2;
      for (std::size_t k = 0; k < text.size(); ++k) {
        Object& letter = CreateObject(std::string(1, text[k]), &symbol);
        letter.transform().SetLocalPosition({start + kLetterSpacing * static_cast<float>(k), 0, 0});
        Picture(letter, std::string(1, text[k]));
      }
    }
    symbols.push_back(symbol);
  }
  // Half the distance between the first and last centres puts the row's middle at the origin. Both
  // roots need the same shift, or the marks would miss their symbols.
  symbolsRoot.transform().SetLocalPosition({-sequenceXLenght / 2, 0, 0});
  checkmarksRoot.transform().SetLocalPosition({-sequenceXLenght / 2, 0, 0});
  object().transform().SetLocalScale(glm::vec3(size));
}

// The number in a step event counts the completed steps, so the first match arrives as 1.
void ChallengeSequencer::Follow(Challenge& challenge) {
  challenge.OnStepComplete.Subscribe(*following, [this](int step) { AddCheckmark(step); });
  challenge.OnStepBack.Subscribe(*following, [this](int steps) { HandleCheckmarks(steps); });
  challenge.OnChallengeReset.Subscribe(*following, [this] { ResetCheckmarks(); });
  challenge.OnChallengeComplete.Subscribe(*following, [this] { HideSequencer(); });
}

Object& ChallengeSequencer::CreateCheckmarkAboveSymbol(int symbolIndex) {
  Object& mark = CreateObject("check_mark_symbol", &Root("checkmarks_root"));
  // The inner max keeps the upper bound from falling below the lower one when there are no
  // positions, which std::clamp does not allow.
  auto i = static_cast<std::size_t>(std::clamp(symbolIndex, 0, std::max(0, static_cast<int>(positions.size()) - 1)));
  mark.transform().SetLocalPosition({positions.empty() ? 0 : positions[i], 0, 0});
  // Starts invisible; the callers fade it in.
  Picture(mark, "check_mark", kCheckOrder).SetAlpha(0);
  checkmarks.push_back(mark);
  return mark;
}

void ChallengeSequencer::AddCheckmark(int step) {
  // Separators take the odd indices, so step 1 marks symbol 0, step 2 symbol 2 and step 3 symbol
  // 4.
  Object& mark = CreateCheckmarkAboveSymbol(2 * step - 2);
  auto& tweens = Engine::Current().tweens();
  mark.transform().SetLocalScale(glm::vec3(kCheckGrowFrom));
  tweens.Scale(mark, glm::vec3(kCheckScale), kCheckGrow).Ease(Ease::OutBack);
  tweens.Alpha(mark, 1, kCheckFade);
}

void ChallengeSequencer::AddCheckmarkInstantly(int step) {
  Object& mark = CreateCheckmarkAboveSymbol(2 * step - 2);
  mark.transform().SetLocalScale(glm::vec3(kCheckScale));
  Engine::Current().tweens().Alpha(mark, 1, kCheckFade);
}

void ChallengeSequencer::RemoveLastCheckmark() {
  if (checkmarks.empty()) return;
  Ref<Object> last = checkmarks.back();
  // Leaves the list at once though the picture lives on for its fade, so the count is right
  // immediately and the loop in ResetCheckmarks ends.
  checkmarks.pop_back();
  if (Object* mark = last.Get()) {
    Engine::Current().tweens().Alpha(*mark, 0, kCheckGone);
    Destroy(*mark, kCheckGone);
  }
}

void ChallengeSequencer::ResetCheckmarks() {
  while (!checkmarks.empty()) RemoveLastCheckmark();
}

// Follows an undo to the given number of completed steps. Zero clears the row, and a smaller
// number than the marks shown takes one off. Otherwise marks are drawn again from step 1: undoing
// a reset that left the row empty, back to step 2, draws marks 1 and 2.
void ChallengeSequencer::HandleCheckmarks(int steps) {
  if (steps == 0) {
    ResetCheckmarks();
  } else if (steps < CheckmarkCount()) {
    RemoveLastCheckmark();
  } else {
    for (int s = 1; s <= steps; ++s) AddCheckmarkInstantly(s);
  }
}

void ChallengeSequencer::HideSequencer() {
  for (auto* list : {&checkmarks, &symbols}) {
    for (auto& ref : *list)
      if (Object* o = ref.Get()) Destroy(*o, kHideAfter);
    list->clear();
  }
  auto& tweens = Engine::Current().tweens();
  // The last step's mark is added just before completion, and this delay equals its 0.25 second
  // scaling, so it settles before the row shrinks.
  tweens.Scale(object(), glm::vec3(0), kFade).Delay(kFadeDelay).Ease(Ease::InBack);
  // Alpha is each picture's own, so the whole row fades piece by piece.
  for (auto* picture : object().GetAllInChildren<Renderable>())
    tweens.Alpha(*picture, 0, kFade).Delay(kFadeDelay).Ease(Ease::InQuint);
}

}  // namespace ambrel
