// What the table's effects do alike to a card they take: the coins lying on it are paid into the
// level's panel, and a card knocked off the table is thrown into the deck under its top card, over the
// other cards on its way. A random pick from a list of cards uses the table's own draws.
#pragma once

#include <string>
#include <vector>

namespace ambrel {

class Card;
class TableAccess;

namespace card_moves {

// The scattered coins of a card that leaves the table: five coins worth them all fly to the panel, and
// their amount rises from a little below the card as information.
void CollectScatteredCoinsIfNeeded(const TableAccess& access, Card& card);
// Over the other cards until it lands.
void RaiseAboveCards(Card& card);
// Thrown into its place with its swell, then put into the deck at a random depth under the top card;
// it lies face down there.
void KickIntoDeck(const TableAccess& access, Card& card);
// A table card knocked into the deck: it leaves the table (the cards it lay on lose its cover), the
// effects that follow a knocked card hear of it (its token goes to the panel), its coins are paid and it
// is kicked into the deck.
void KnockOffIntoDeck(const TableAccess& access, Card& card);
// A uniformly random card of the list, none of an empty one.
Card* RandomCard(const TableAccess& access, const std::vector<Card*>& cards);
// A rank and suit for the log: "Ace Hearts".
std::string Named(const Card& card);

}  // namespace card_moves
}  // namespace ambrel
