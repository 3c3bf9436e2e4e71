"""What every shipped layout must be: on the table, readable, and playable to the end.

`problems` returns a list of plain sentences, empty when the layout is sound."""

import re

import geometry
from layout import (COLLECTION_POWERUP, CYCLING, CYCLING_REVERSE, DECK_POWERUP, FREEZE, JOKER_RANK, JOKER_SUIT,
                    LOCKS, MULTI_KEY, MULTI_LOCK, ROTTEN, SINGLE_KEY, SINGLE_LOCK, SPAWNER, SPREADING_KEY, STANDALONE,
                    TERMINATOR)

# Card edges stay between the top bar and the row of deck, waste pile and buttons.
TABLE = (-9.4, -2.4, 9.4, 4.2)
# The tutorial's text frames at (0, 4) and (0, 3.2) sit above this line.
TUTORIAL_TOP = (-5.6, 5.6, 2.6)
# The lock lessons' text frame at (0, -1.65) reaches up to this line; below it ends above the waste card.
LOWER_FRAME = (-6.0, 6.0, -0.65)
# A text placed by a card stands 3.5 below it (above it when the card lies below the middle); its frame and
# the finger tapping in its corner reach 1.4 from the text's middle.
# Below a card it must end above the deck and waste pile, above one below the top bar, or it hides the pile
# the lesson's circle marks and the card that is played onto it.
BY_CARD_REACH = 3.5 + 1.4
DECK_ROW_TOP = -2.75
TOP_BAR = 4.25

POWERUP_COUNTS = (1, 2, 3, 4, 5)
UNTAUGHT = {ROTTEN: "Rotten", SPAWNER: "Spawner", TERMINATOR: "Terminator"}
CHALLENGE_OBSTACLES = {0, SINGLE_LOCK, MULTI_LOCK, MULTI_KEY, SINGLE_KEY}
STEP = re.compile(r"^[A2-9TJQKCDHSRB]*$")


def covered_at_deal(layout):
    poses = [c.pose for c in layout.cards]
    return [any(geometry.overlaps(poses[i], poses[j]) for j in range(i + 1, len(poses))) for i in range(len(poses))]


def _blocks(frame, box):
    x0, x1, y = frame
    return box[2] > x0 and box[0] < x1


def text_by_card(layout):
    """The cards that a lesson places its text by: power-ups, spreading keys and the open freeze or cycling
    cards of the deal."""
    covered = covered_at_deal(layout)
    return [i for i, c in enumerate(layout.cards)
            if c.powerupType or c.obstacle == SPREADING_KEY
            or (c.obstacle in (FREEZE, CYCLING, CYCLING_REVERSE) and not covered[i])]


def _lesson_frames(layout):
    out = []
    for i in text_by_card(layout):
        y = layout.cards[i].y / 100
        if (y > 0 and y - BY_CARD_REACH < DECK_ROW_TOP) or (y <= 0 and y + BY_CARD_REACH > TOP_BAR):
            out.append(f"card {i} puts its lesson's text over the deck row or the top bar")
    return out


def _geometry(layout, tutorial, lower_frame):
    out = []
    poses = [c.pose for c in layout.cards]
    for i, p in enumerate(poses):
        box = geometry.bounds(p)
        if box[0] < TABLE[0] or box[1] < TABLE[1] or box[2] > TABLE[2] or box[3] > TABLE[3]:
            out.append(f"card {i} at ({layout.cards[i].x}, {layout.cards[i].y}) leaves the table")
        if tutorial and _blocks(TUTORIAL_TOP, box) and box[3] > TUTORIAL_TOP[2]:
            out.append(f"card {i} reaches into the tutorial's text frames")
        if lower_frame and _blocks(LOWER_FRAME, box) and box[1] < LOWER_FRAME[2]:
            out.append(f"card {i} reaches into the lower text frame")
        for j in range(i):
            if not geometry.clearly_apart_or_over(poses[j], p):
                out.append(f"cards {j} and {i} overlap too thinly or nearly touch")
    return out


def _slots(layout, challenge):
    out = []
    for i, c in enumerate(layout.cards):
        if (c.suit == 0) != (c.rank == 0):
            out.append(f"card {i} names only one of suit and rank")
        if c.suit == JOKER_SUIT or c.rank == JOKER_RANK:
            out.append(f"card {i} is a joker")
        if c.obstacle in UNTAUGHT:
            out.append(f"card {i} holds {UNTAUGHT[c.obstacle]}, which no lesson teaches")
        if c.powerupType == COLLECTION_POWERUP:
            out.append(f"card {i} holds the collection power-up")
        if c.powerupType == DECK_POWERUP and c.powerupCount not in POWERUP_COUNTS:
            out.append(f"card {i} holds a deck power-up of {c.powerupCount} cards")
        if c.obstacle in (FREEZE, CYCLING, CYCLING_REVERSE) and c.obstacleCount != 1:
            out.append(f"card {i} has an obstacle count of {c.obstacleCount}")
        if (c.obstacle in STANDALONE or c.powerupType) and (c.suit or c.rank):
            out.append(f"card {i} is a special card with a face")
        if c.obstacle and c.powerupType:
            out.append(f"card {i} holds both an obstacle and a power-up")
        if challenge and c.obstacle not in CHALLENGE_OBSTACLES:
            out.append(f"card {i} holds an obstacle other than a lock in a challenge")
        if challenge and c.powerupType:
            out.append(f"card {i} holds a power-up in a challenge")
    return out


def _under(layout):
    """For each card, every card that lies below it, directly or through others."""
    poses = [c.pose for c in layout.cards]
    n = len(poses)
    direct = [[i for i in range(j) if geometry.overlaps(poses[i], poses[j])] for j in range(n)]
    below = []
    for j in range(n):
        seen = set(direct[j])
        for i in direct[j]:
            seen |= below[i]
        below.append(seen)
    return below, direct


def _playable_to_the_end(layout, below, direct):
    out = []
    cards = layout.cards
    for lock, key in LOCKS.items():
        locks = [i for i, c in enumerate(cards) if c.obstacle == lock]
        keys = [i for i, c in enumerate(cards) if c.obstacle == key]
        if locks and not keys:
            out.append(f"lock kind {lock} has no key")
        for k in keys:
            if any(k in below[i] for i in locks):
                out.append(f"key {k} lies under a lock it opens")
    # Peel the table the way play must: a card goes once nothing lies on it and its lock has no key left.
    n = len(cards)
    over = [[j for j in range(n) if i in direct[j]] for i in range(n)]
    gone = [False] * n
    progress = True
    while progress:
        progress = False
        for i, c in enumerate(cards):
            if gone[i] or any(not gone[j] for j in over[i]):
                continue
            key = LOCKS.get(c.obstacle)
            if key and any(not gone[k] and cards[k].obstacle == key for k in range(n)):
                continue
            gone[i] = progress = True
    if not all(gone):
        out.append(f"cards {[i for i in range(n) if not gone[i]]} can never be reached")
    return out


RANKS = "A23456789TJQK"


def one_run(sequence):
    """Whether one streak of neighbouring ranks can take the steps in order (suits and colours never stop it)."""
    possible = set(range(1, 14))
    for k, step in enumerate(sequence.upper().split("_")):
        named = [RANKS.index(ch) + 1 for ch in step if ch in RANKS]
        # A later rank symbol of a step replaces an earlier one.
        ranks = {named[-1]} if named else set(range(1, 14))
        if k:
            ranks = {r for r in ranks if any(abs(r - p) in (1, 12) for p in possible)}
        possible = ranks
        if not possible:
            return False
    return True


def problems(layout, tutorial=False, lower_frame=False, challenge=False, lesson=False, max_cards=46):
    out = []
    # The first lesson is three short stacks.
    min_cards = 8 if tutorial else 10
    n = len(layout.cards)
    if not min_cards <= n <= max_cards:
        out.append(f"{n} table cards")
    if layout.cardsInDeck < 1:
        out.append("no deck")
    if tutorial and len(layout.deckCards) != layout.cardsInDeck:
        out.append("a lesson fixes every deck card")
    if any(s == JOKER_SUIT or r == JOKER_RANK or not s or not r for s, r in layout.deckCards):
        out.append("a deck card is a joker or has no face")
    covered = covered_at_deal(layout)
    if sum(1 for c, cov in zip(layout.cards, covered) if cov and c.ordinary) < 5:
        out.append("fewer than five covered ordinary cards")
    out += _slots(layout, challenge)
    out += _geometry(layout, tutorial, lower_frame)
    if lesson:
        out += _lesson_frames(layout)
    below, direct = _under(layout)
    out += _playable_to_the_end(layout, below, direct)
    seq = layout.challengeSequence
    if challenge or seq:
        steps = seq.upper().split("_") if seq else []
        if not 1 <= len(steps) <= 6 or not all(s and STEP.match(s) for s in steps):
            out.append(f"challenge sequence {seq!r} is not one to six known steps")
        elif not one_run(seq):
            out.append(f"challenge sequence {seq!r} cannot be taken in one run")
        if [d["challengeSequence"] for d in layout.challengesAnalyzerData] != [seq]:
            out.append("the challenge sequence has no statistics entry of its own")
    return out
