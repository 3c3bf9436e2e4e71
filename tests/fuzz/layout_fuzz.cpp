// A layout file opened in the level editor, as a developer types its name in the open dialog: whatever it
// holds, it is refused with one line in the log or dealt whole, one card for each of its table cards
// and spawning points; and what the editor would store of it then opens again to the same table.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "devtools/editor_controller.h"
#include "engine/log.h"
#include "fuzz_game.h"
#include "fuzz_world.h"
#include "state/layout_data.h"
#include "state/record_json.h"

using namespace ambrel;

namespace {

// The editor's own words for a file that is not a layout, and the challenge's for a symbol of its sequence
// that it skips.
constexpr std::string_view kRefused = "Editor: layout ";
constexpr std::string_view kSkippedSymbol = "[CH] Incorrect symbol in sequence";
constexpr double kFrames = 3.0 / 60;
// Card places are kept to the hundredth within this reach of the centre (a table is under 10 units).
constexpr int kExactReach = 100000;

bool WithinReach(const LayoutData& layout) {
  for (const auto* list : {&layout.cards, &layout.spawningPoints})
    for (const LayoutCard& slot : *list)
      if (std::abs(int64_t{slot.x}) > kExactReach || std::abs(int64_t{slot.y}) > kExactReach ||
          std::abs(int64_t{slot.angle}) > kExactReach)
        return false;
  return true;
}

std::string Write(const std::string& name, std::string_view text) {
  std::string path = "layouts/fuzz/" + name;
  std::ofstream(fuzz::EditorContentFolder() + "/" + path + ".json", std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
  return path;
}

void Remove(const std::string& path) { std::filesystem::remove(fuzz::EditorContentFolder() + "/" + path + ".json"); }

// Opens a fresh name each time: the editor keeps what it opened for the run.
std::string OpenFresh(std::string_view text) {
  static int opened = 0;
  std::string path = Write(std::to_string(++opened), text);
  EditorController::Instance()->LoadLevelFromPath(path);
  fuzz::EditorGame().Wait(kFrames);
  Remove(path);
  return path;
}

}  // namespace

// The game starts before the first input, so that its start counts against no input's time.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EditorGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::EditorGame();
  Log::Clear();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  LayoutData read;
  // A fixed deck card that is no card of the four suits is refused as a file that is not a layout.
  bool readable = !ReadRecord(text, read) && read.DeckCardsValid();
  std::string path = OpenFresh(text);
  std::string error = fuzz::UnexpectedError({kRefused, kSkippedSymbol});
  if (!error.empty()) fuzz::Fail(error.c_str());
  EditorController& editor = *EditorController::Instance();
  if (!readable) {
    if (editor.levelFileName == path) fuzz::Fail("a file that is not a layout was opened");
    return 0;
  }
  if (editor.levelFileName != path) fuzz::Fail("a layout was not opened");
  std::size_t slots = read.cards.size() + read.spawningPoints.size();
  if (static_cast<std::size_t>(editor.base.tableCards.Count()) != slots)
    fuzz::Fail("the table lacks a card of the file");

  // Stored and opened again, the table is the same.
  if (!WithinReach(read)) return 0;
  LayoutData stored = editor.CurrentLayout();
  std::string written = WriteRecord(stored, true);
  OpenFresh(written);
  if (!fuzz::UnexpectedError({kSkippedSymbol}).empty()) fuzz::Fail("a stored layout does not open again");
  if (WriteRecord(editor.CurrentLayout(), true) != written) fuzz::Fail("a stored layout opens as another table");
  return 0;
}
