"""The first two levels, whose lines of play the tutorial walks through card by card.

Every card is fixed, and so is the deck: its last card is the first on the waste pile."""

from layout import CLUBS, DIAMONDS, HEARTS, SPADES, Layout, Slot

C, D, H, S = CLUBS, DIAMONDS, HEARTS, SPADES


def _stack(x, top_y, step, cards):
    """Cards lying each on the one before, each shifted down by step so that the backs show their tops."""
    return [Slot(x, top_y - k * step, 0, suit, rank) for k, (suit, rank) in enumerate(cards)]


def first_level():
    # Take the King or the Two, then its neighbour; draw the Six for the run Seven to Ten; the Ace opens
    # the other pair. The stacks keep clear of the two text frames above the table.
    cards = (_stack(-450, 100, 60, [(H, 12), (S, 13)])
             + _stack(450, 100, 60, [(D, 3), (C, 2)])
             + _stack(0, 120, 50, [(S, 10), (H, 9), (C, 8), (D, 7)]))
    deck = [(C, 4), (D, 10), (S, 11), (H, 1), (H, 6), (S, 1)]
    return Layout("tutorial_1", cards, cardsInDeck=len(deck), deckCards=deck, difficulty=1, manualDifficulty=True)


def second_level():
    # From the Two on the waste pile the run Three to Nine fills the meter and goes one further; Ten to King
    # and the Ace and Two on the right then clear the table without a draw.
    chain = [(S, 11), (H, 10), (C, 9), (D, 8), (S, 7), (H, 6), (C, 5), (D, 4), (S, 3)]
    cards = []
    for k, (suit, rank) in enumerate(chain):
        x = -400 + 100 * k
        cards.append(Slot(x, int(90 - 60 * (x / 400) ** 2), 0, suit, rank))
    cards += _stack(-630, 60, 60, [(H, 13), (C, 12)])
    cards += _stack(630, 60, 60, [(D, 2), (H, 1)])
    deck = [(C, 7), (D, 5), (H, 2)]
    return Layout("tutorial_2", cards, cardsInDeck=len(deck), deckCards=deck, difficulty=1, manualDifficulty=True)


def all_tutorials():
    return [first_level(), second_level()]
