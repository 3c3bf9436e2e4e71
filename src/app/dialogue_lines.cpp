// The parts of the bubble that read the story's data: which lines a dialogue has, and the openings for
// quests. Kept apart from the drawing side, whose picture records share a name with the data's.
#include "app/asset_references.h"
#include "app/dialogue_view.h"
#include "state/authored_records.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/installed.h"
#include "state/player.h"
#include "state/strings.h"

#include <fmt/format.h>

namespace ambrel {

namespace {

// The closing line of an idle set is due when the count of completed idle levels is a multiple of
// this: at 15 and 30, but not at 16.
constexpr int kIdleSetEvery = 15;
constexpr int kGenericEndLines = 5;

// The table is kept in key order, so lines gathered by prefix come sorted.
void Gather(const std::string& prefix, std::vector<DialogueView::Line>& into) {
  // Appends to what the list already holds, so the order of calls is the order of speaking.
  for (const auto& [key, text] : Strings::AllStrings())
    if (key.starts_with(prefix)) into.push_back({key, text});
}

DialogueView::Line LineOf(const std::string& key) { return {key, Strings::Get(key)}; }

// The number is padded to four digits: quest 7 ends in "_0007".
std::string IdleId(const QuestData& quest) {
  return std::string(GameData::IdleQuestSet) + "_" + fmt::format("{:04d}", GameData::GetIdleQuestNumber(quest));
}

}  // namespace

std::vector<DialogueView::Line> DialogueView::PrepareDialogueLines(const std::string& dialogueId, bool includePost,
                                                                   int betweenLocation, bool idleQuestEnd,
                                                                   bool replaceItem, bool endSmallEvent) {
  std::vector<Line> found;
  // Lines between locations stand alone: no set opening, generic line or set ending joins them,
  // and the flag for the set opening is left for a later call.
  if (betweenLocation > 0) {
    Gather(dialogueId + ".middle." + std::to_string(betweenLocation), found);
    return found;
  }
  if (!idleQuestEnd) Gather(dialogueId + (includePost ? ".end." : ".begin."), found);
  std::string set = GameData::IdleQuestSet;
  // Reading the flag spends it, so the opening is spoken once. Preparing lines that are then not
  // shown spends it as well.
  if (auto* local = Installed<LocalState>::Find(); local && local->ShowIdleSetBeginLine) {
    local->ShowIdleSetBeginLine = false;
    found.insert(found.begin(), LineOf(set + "_set_begin"));
  }
  // One line is picked at random from the group, after the quest's own lines. The end of a small
  // event goes without it.
  if (includePost && !endSmallEvent) {
    std::vector<Line> generic;
    Gather(replaceItem ? "replace_" : "generic_post_dialog_", generic);
    if (!generic.empty()) found.push_back(Helpers::PickRandomItemFromList(generic));
  }
  if (idleQuestEnd)
    found.push_back(LineOf(set + "_generic_end_" + std::to_string(Helpers::RandomRange(1, kGenericEndLines))));
  const GlobalState& global = Player::State().Global();
  if (!Game::AreAllQuestsComplete() && global.IsIdleQuestStarted() && global.IdleLevelsCompleted() % kIdleSetEvery == 0)
    found.push_back(LineOf(set + "_set_end"));
  return found;
}

std::optional<DialogueView::Dialog> DialogueView::Dialog::PrepareDialog(const std::string& id, bool endSmallEvent) {
  // endSmallEvent is passed twice: it selects the ".end." lines and also suppresses the generic
  // closing line.
  std::vector<Line> lines = PrepareDialogueLines(id, endSmallEvent, 0, false, false, endSmallEvent);
  if (lines.empty()) return std::nullopt;
  return Dialog{GameData::GetHeroNameFromId(id), std::move(lines)};
}

void DialogueView::Open(const QuestData& q, bool post, const ABSpriteReference* icon, int betweenLocations) {
  Reset();
  // Keeps the address, not a copy, so the quest must outlive its use by the bubble.
  quest = &q;
  if (ABSpriteReference* item = itemAbRef.Get()) {
    if (post && icon)
      item->Set(*icon);
    else
      item->Unset();
  }
  bool replaceItem = post && !q.replacableSceneItemName.empty();
  dialogueId = GameData::GetQuestName(q);
  Play(PrepareDialogueLines(dialogueId, post, betweenLocations, false, replaceItem, false));
}

void DialogueView::OpenIdleVersion(const QuestData& q, int betweenLocations, bool endQuest) {
  Reset();
  quest = &q;
  if (ABSpriteReference* item = itemAbRef.Get()) item->Unset();
  // Idle quests are looked up by their number in the set, not by quest name. The endQuest flag
  // swaps the quest's own lines for a generic ending.
  dialogueId = IdleId(q);
  Play(PrepareDialogueLines(dialogueId, false, betweenLocations, endQuest, false, false));
}

}  // namespace ambrel
