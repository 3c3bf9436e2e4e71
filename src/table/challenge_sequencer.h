// A challenge sequence drawn as a row of symbols, centred on its object, with a checkmark over each
// step taken. The level's challenge drives it: a checkmark a matched step, taken away again on undo,
// all at a restart, and the whole row fades once the challenge is complete.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

namespace ambrel {

class Challenge;
class Object;

class ChallengeSequencer : public Component {
 public:
  static constexpr const char* kAtlas = "challenge_symbols_gfx";

  void Fields(FieldVisitor& f) override;

  void CreateSequence(std::vector<std::string> symbols, float size);
  // Listens to the challenge until it completes.
  void Follow(Challenge& challenge);
  // From now on the row keeps what it shows, whatever the challenge does (an undo after it completed).
  void StopFollowing() { following = std::make_unique<Lifetime>(); }
  void AddCheckmark(int step);
  void AddCheckmarkInstantly(int step);
  void HandleCheckmarks(int steps);
  void ResetCheckmarks();
  void RemoveLastCheckmark();
  void HideSequencer();
  Object& CreateCheckmarkAboveSymbol(int symbolIndex);

  float GetSequenceXLenght() const { return sequenceXLenght; }
  const std::vector<std::string>& GetSequenceSymbols() const { return sequenceSymbols; }
  int CheckmarkCount() const { return static_cast<int>(checkmarks.size()); }
  // The symbols' local positions along the row, from the first one's.
  static std::vector<float> SymbolPositions(const std::vector<std::string>& symbols);

 private:
  std::unique_ptr<Lifetime> following = std::make_unique<Lifetime>();
  Object& Root(const char* name);
  std::vector<std::string> sequenceSymbols;
  std::vector<Ref<Object>> symbols;
  std::vector<Ref<Object>> checkmarks;
  std::vector<float> positions;
  float sequenceXLenght = 0;
};

}  // namespace ambrel
