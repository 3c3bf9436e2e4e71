"""Every layout the game ships: shapes settled on the table, obstacles laid on them, decks sized to a target.

Each story layout gets a difficulty tier, the win rate its deck is sized for. Deck sizes come from the
measured results when there are some (decks.json, written by `tune`), and from the quick model otherwise."""

import hashlib
import json
import os
import random
from dataclasses import dataclass
from multiprocessing import Pool

import families
import play
import rules
import shapes
import tutorials
from layout import (CLUBS, CYCLING, CYCLING_REVERSE, DECK_POWERUP, DIAMONDS, FREEZE, HEARTS, MULTI_KEY, MULTI_LOCK,
                    SINGLE_KEY, SINGLE_LOCK, SPADES, SPREADING_KEY, SPREADING_LOCK, Layout, Slot,
                    empty_challenge_data)

HERE = os.path.dirname(os.path.abspath(__file__))
DECKS_FILE = os.path.join(HERE, "decks.json")
POOL_FILE = os.path.join(HERE, "pool.json")

# Win rates a deck is sized for, by tier. Tiers 1 to 4 match the grades of measured difficulty.
TIER_TARGETS = {1: 0.93, 2: 0.70, 3: 0.52, 4: 0.28, 5: 0.07}
DECK_RANGE = (4, 45)
RATE_PER_CARD = 0.04
CHALLENGE_POOL = 90
REDRAW_SEED = 7919
STORY_POOL = 330
BIG = 28
SMALL_PLAIN = 40  # the smallest story tables stay plain and easy, for the opening levels
POWERUP_COUNT = 3
MIN_OPEN = 3

# Obstacle kinds in the order the story teaches them.
SINGLE, MULTI, SUPPLY, FREEZE_KIND, CYCLE, SPREAD = "single", "multi", "supply", "freeze", "cycling", "spreading"
TAUGHT_ORDER = [SINGLE, MULTI, SUPPLY, FREEZE_KIND, CYCLE, SPREAD]

# How many story layouts carry each mix of kinds.
STORY_MIXES = [
    ((), 94), ((SINGLE,), 30), ((MULTI,), 26), ((SINGLE, MULTI), 14), ((SUPPLY,), 16), ((SUPPLY, SINGLE), 6),
    ((SUPPLY, MULTI), 5), ((FREEZE_KIND,), 22), ((FREEZE_KIND, SINGLE), 7), ((FREEZE_KIND, MULTI), 6),
    ((FREEZE_KIND, SUPPLY), 5), ((CYCLE,), 18), ((CYCLE, FREEZE_KIND), 6), ((CYCLE, SINGLE), 5),
    ((CYCLE, MULTI), 4), ((SPREAD,), 14), ((SPREAD, FREEZE_KIND), 4), ((SPREAD, CYCLE), 4), ((SPREAD, MULTI), 4),
]
CHALLENGE_MIXES = [((), 50), ((SINGLE,), 24), ((MULTI,), 20), ((SINGLE, MULTI), 6)]
TIER_SHARES = [(1, 0.30), (2, 0.47), (3, 0.13), (4, 0.07), (5, 0.03)]

LESSONS = {  # playlist position of each lesson, as level - 1
    "lesson_single_locks": (7, SINGLE), "lesson_multi_locks": (13, MULTI), "lesson_supply_cards": (61, SUPPLY),
    "lesson_freeze_locks": (133, FREEZE_KIND), "lesson_cycling_locks": (418, CYCLE),
    "lesson_spreading_locks": (583, SPREAD),
}


@dataclass
class Entry:
    layout: Layout
    pool: str  # "lesson", "tutorial", "story" or "challenge"
    kinds: tuple = ()
    tier: int = 1  # the grade the deck is sized for, then the grade it gives

    @property
    def name(self):
        return self.layout.name


def kinds_of(lay):
    found = set()
    for c in lay.cards:
        found.add({SINGLE_LOCK: SINGLE, SINGLE_KEY: SINGLE, MULTI_LOCK: MULTI, MULTI_KEY: MULTI, FREEZE: FREEZE_KIND,
                   CYCLING: CYCLE, CYCLING_REVERSE: CYCLE, SPREADING_LOCK: SPREAD, SPREADING_KEY: SPREAD}.get(c.obstacle))
        if c.powerupType == DECK_POWERUP:
            found.add(SUPPLY)
    found.discard(None)
    return tuple(k for k in TAUGHT_ORDER if k in found)


def upright(a):
    """The turn between -90 and 90 that gives the card the same place: a half turn more or less moves no
    edge. A quarter turn keeps its side, so that the two cards of a mirrored pair face each other."""
    a = round(a)
    while a > 90:
        a -= 180
    while a < -90:
        a += 180
    return a


def to_slots(poses):
    return [Slot(round(x * 100), round(y * 100), upright(a)) for x, y, a in poses]


def open_count(lay):
    return sum(1 for c in rules.covered_at_deal(lay) if not c)


# Shapes


FLIPPABLE = ("peaks", "columns", "waves", "wall", "arc", "fan", "ring", "spiral", "square_spiral", "twin_spiral",
             "flower", "bunch")

# Looked over on the contact sheets and thrown out: words too long to read in cards.
def rejected(name):
    if name.startswith("word_"):
        return "_turned" in name or len(name.split("_")[1]) > 3
    return False


def _flipped(groups):
    return [[(x, -y, -a) for x, y, a in g] for g in groups]


def candidates():
    """Every recipe as dealt, dealt the other way round (what lay on top lies at the bottom), and for the
    abstract shapes upside down as well."""
    out = []
    for name, groups in families.recipes():
        variants = [("", groups), ("_turned", groups[::-1])]
        if name.rsplit("_", 1)[0] in FLIPPABLE:
            variants += [("_low", _flipped(groups)), ("_low_turned", _flipped(groups)[::-1])]
        for suffix, order in variants:
            if rejected(name + suffix):
                continue
            lay = Layout(name + suffix, to_slots(shapes.settle(order)))
            covered = rules.covered_at_deal(lay)
            if 10 <= len(lay.cards) <= 45 and sum(covered) >= 5 and open_count(lay) >= max(MIN_OPEN, len(covered) // 5):
                out.append(lay)
    return out


# Obstacles


def _below(lay):
    below, _ = rules._under(lay)
    return below


def decorate(lay, kinds, rng):
    """Lays the obstacles of the given kinds on a plain layout; keys never lie under their locks."""
    cards = lay.cards
    covered = rules.covered_at_deal(lay)
    below = _below(lay)
    depth = [len([j for j in range(len(cards)) if i in below[j]]) for i in range(len(cards))]

    def free(pred=lambda i: True):
        return [i for i, c in enumerate(cards) if c.ordinary and pred(i)]

    def mark(i, obstacle, count=1):
        cards[i].obstacle, cards[i].obstacleCount = obstacle, count

    def faceless(i, obstacle=0, powerup=0):
        c = cards[i]
        c.suit = c.rank = 0
        c.obstacle, c.obstacleCount = obstacle, 1 if obstacle else 0
        c.powerupType, c.powerupCount = powerup, POWERUP_COUNT if powerup else 0

    def not_under(locks):
        return lambda i: all(i not in below[lk] and i != lk for lk in locks)

    for kind in kinds:
        if kind == SINGLE:
            locks = rng.sample(free(), rng.randint(1, 2))
            for i in locks:
                mark(i, SINGLE_LOCK)
            faceless(rng.choice(free(lambda i: covered[i] and not_under(locks)(i))), SINGLE_KEY)
        elif kind == MULTI:
            locks = rng.sample(free(), rng.randint(1, 2))
            for i in locks:
                mark(i, MULTI_LOCK)
            for i in rng.sample(free(not_under(locks)), 2):
                mark(i, MULTI_KEY)
        elif kind == SUPPLY:
            locks = [i for i, c in enumerate(cards) if c.obstacle in (SINGLE_LOCK, MULTI_LOCK)]
            faceless(rng.choice(free(lambda i: covered[i] and not_under(locks)(i))), powerup=DECK_POWERUP)
        elif kind == FREEZE_KIND:
            for i in rng.sample(free(), min(len(free()), rng.randint(2, 4))):
                mark(i, FREEZE)
        elif kind == CYCLE:
            for i in rng.sample(free(), rng.randint(2, 3)):
                mark(i, rng.choice((CYCLING, CYCLING, CYCLING_REVERSE)))
        elif kind == SPREAD:
            lock = rng.choice(free(lambda i: not covered[i]))
            mark(lock, SPREADING_LOCK)
            key = rng.choice(free(lambda i: covered[i] and 1 <= depth[i] <= 2 and not_under([lock])(i)))
            faceless(key, SPREADING_KEY)
    return lay


def decorated(base, kinds, seed, **role):
    for attempt in range(40):
        lay = Layout(base.name, [Slot(**vars(c)) for c in base.cards], challengeSequence=base.challengeSequence,
                     challengesAnalyzerData=base.challengesAnalyzerData)
        try:
            decorate(lay, kinds, random.Random(seed * 100 + attempt))
        except (ValueError, IndexError):
            continue
        if not rules.problems(lay, **role) and set(kinds_of(lay)) == set(kinds):
            return lay
    return None


# Challenge sequences


RANK_SYMBOLS = "A23456789TJQK"
SUIT_SYMBOLS = {CLUBS: "C", DIAMONDS: "D", HEARTS: "H", SPADES: "S"}


def challenge_sequence(rng):
    """A run of neighbouring cards that one streak can take, each step asking for some of its features."""
    length = rng.randint(3, 6)
    rank = rng.randint(1, 13)
    step = rng.choice((1, -1))
    steps = []
    for _ in range(length):
        suit = rng.randint(1, 4)
        colour = "R" if suit in (DIAMONDS, HEARTS) else "B"
        r = RANK_SYMBOLS[rank - 1]
        steps.append(rng.choice([r, r, r + colour, colour, r + SUIT_SYMBOLS[suit], SUIT_SYMBOLS[suit]]))
        if rng.random() < 0.15:
            step = -step
        rank = (rank - 1 + step) % 13 + 1
    return "_".join(steps)


# Lessons


def _exact(groups):
    return [p for g in groups for p in g]


def lesson_single_locks():
    # The locked card lies open at the foot of the left peak, where its lock shows, and the key tops the
    # middle peak; the peaks end above the lesson's text, which stands over the deck row.
    poses = _exact(shapes.peaks(3, 3, 5.6, 1.5, 0.75, apex=2.0))
    lay = Layout("lesson_single_locks", to_slots(poses))
    for c in lay.cards:
        if (c.x, c.y) == (-560, 50):
            c.obstacle, c.obstacleCount = SINGLE_LOCK, 1
        if (c.x, c.y) == (0, 200):
            c.obstacle, c.obstacleCount = SINGLE_KEY, 1
    return lay


def lesson_multi_locks():
    # Two open keys, which the lesson circles: the first waste card is a Five, the keys a Six and a
    # Seven, so that taking one shows the other; the lock sits on top of the middle pile.
    # The table stands high enough for the lesson's text to fit between it and the deck row.
    poses = [(-5.6, 0.9, 0), (-5.6, 1.7, 0), (6.5, 0.9, 0), (6.5, 1.7, 0),
             (-3.2, 1.8, 0), (-3.2, 1.1, 0), (3.7, 1.8, 0), (3.7, 1.1, 0),
             (-1.2, 0.6, 0), (0.3, 0.6, 0), (1.8, 0.6, 0), (-0.45, 1.25, 0), (1.05, 1.25, 0), (0.3, 1.9, 0),
             (-5.6, 2.5, 0), (6.5, 2.5, 0)]
    lay = Layout("lesson_multi_locks", to_slots(poses), deckCards=[(CLUBS, 5)])
    lay.cards[13].obstacle, lay.cards[13].obstacleCount = MULTI_LOCK, 1
    for slot, (suit, rank) in ((lay.cards[14], (HEARTS, 6)), (lay.cards[15], (SPADES, 7))):
        slot.suit, slot.rank, slot.obstacle, slot.obstacleCount = suit, rank, MULTI_KEY, 1
    return lay


def _lesson_on(base_groups, name, band):
    return Layout(name, to_slots(shapes.settle(base_groups, band=band)))


# The text that a lesson places by a card stands below it: these tables sit high enough for it to end above
# the deck and the waste pile that the lesson circles.


def lesson_supply_cards():
    lay = _lesson_on(shapes.peaks(3, 4, 5.8, 1.45, 0.68), "lesson_supply_cards", (0.56, 2.6))
    covered = rules.covered_at_deal(lay)
    i = next(k for k in range(len(lay.cards)) if covered[k] and lay.cards[k].x == 0)
    lay.cards[i].powerupType, lay.cards[i].powerupCount = DECK_POWERUP, POWERUP_COUNT
    return lay


def _first_open_obstacle(name, groups, band, obstacle, face, waste):
    # The lesson points at the first open card with an obstacle: it must match the first waste card.
    lay = _lesson_on(groups, name, band)
    covered = rules.covered_at_deal(lay)
    opened = [k for k in range(len(lay.cards)) if not covered[k]]
    hidden = [k for k in range(len(lay.cards)) if covered[k]]
    first = opened[len(opened) // 2]
    lay.cards[first].obstacle, lay.cards[first].obstacleCount = obstacle, 1
    lay.cards[first].suit, lay.cards[first].rank = face
    for k in (hidden[len(hidden) // 3], hidden[2 * len(hidden) // 3]):
        lay.cards[k].obstacle, lay.cards[k].obstacleCount = obstacle, 1
    lay.deckCards = [waste]
    return lay


def lesson_freeze_locks():
    return _first_open_obstacle("lesson_freeze_locks", shapes.wall(2, 7, 1.5, 0.8), (2.25, 3.05), FREEZE, (HEARTS, 9),
                                (CLUBS, 8))


def lesson_cycling_locks():
    return _first_open_obstacle("lesson_cycling_locks", shapes.peaks(3, 2, 5.6, 1.5, 0.48, base_row=True),
                                (2.2, 3.16), CYCLING, (SPADES, 6), (DIAMONDS, 5))


def lesson_spreading_locks():
    lay = _lesson_on(shapes.columns([2, 3, 4, 3, 4, 3, 2], 1.55, 0.55), "lesson_spreading_locks", (0.65, 2.3))
    covered = rules.covered_at_deal(lay)
    below = _below(lay)
    opened = [k for k in range(len(lay.cards)) if not covered[k]]
    lock = opened[0]
    lay.cards[lock].obstacle, lay.cards[lock].obstacleCount = SPREADING_LOCK, 1
    key = next(k for k in range(len(lay.cards)) if covered[k] and lay.cards[k].x > 300 and k not in below[lock])
    lay.cards[key].obstacle, lay.cards[key].obstacleCount = SPREADING_KEY, 1
    return lay


def lessons():
    return [lesson_single_locks(), lesson_multi_locks(), lesson_supply_cards(), lesson_freeze_locks(),
            lesson_cycling_locks(), lesson_spreading_locks()]


# Deck sizes


def grade(rate):
    """The measured grade of a win rate, 1 (easy) to 7 (not shipped)."""
    for g, floor in ((1, 0.9), (2, 0.65), (3, 0.4), (4, 0.1), (5, 0.05), (6, 0.02)):
        if rate >= floor:
            return g
    return 7


def fingerprint(lay):
    """Names the cards of a layout, so that a cached deck size is used only for the table it was sized on."""
    text = json.dumps([[c.x, c.y, c.angle, c.suit, c.rank, c.obstacle, c.powerupType] for c in lay.cards])
    return hashlib.sha1(text.encode()).hexdigest()[:12]


def _deck_for(args):
    lay, target = args
    lo, hi = DECK_RANGE
    while lo < hi:
        mid = (lo + hi) // 2
        if play.win_rate(lay, runs=60, seed=len(lay.cards), deck_size=mid) >= target:
            hi = mid
        else:
            lo = mid + 1
    rate = round(play.win_rate(lay, runs=200, seed=7, deck_size=lo), 3)
    return lay.name, {"deck": lo, "rate": rate, "cards": fingerprint(lay)}


def _load_decks(path=None):
    path = path or DECKS_FILE
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        return json.load(f)


def _save_decks(known, path=None):
    with open(path or DECKS_FILE, "w") as f:
        f.write("{\n" + ",\n".join(f' "{k}": {json.dumps(v)}' for k, v in sorted(known.items())) + "\n}\n")


def size_decks(entries, jobs=4):
    """Sizes each deck for its tier, then grades the layout by the win rate that deck gives."""
    known = _load_decks()
    todo = [(e.layout, TIER_TARGETS[e.tier]) for e in entries if e.pool in ("story", "challenge", "lesson")
            and known.get(e.name, {}).get("cards") != fingerprint(e.layout)]
    if todo:
        with Pool(jobs) as pool:
            for name, result in pool.imap_unordered(_deck_for, todo, chunksize=4):
                known[name] = result
        _save_decks(known)
    for e in entries:
        if e.name in known:
            e.layout.cardsInDeck = known[e.name]["deck"]
            e.tier = grade(known[e.name]["rate"])


# The whole catalogue


def _tiers(count, rng):
    tiers = []
    for tier, share in TIER_SHARES:
        tiers += [tier] * round(count * share)
    tiers = (tiers + [2] * count)[:count]
    rng.shuffle(tiers)
    return tiers


def _pick_pool(rng, pool_file=None):
    """The challenge tables, and the story tables from small to big.

    The first pick is kept in pool.json: a recipe mended later keeps its layouts' names and places in the
    playlists, and the other tables keep their obstacles and measured results. Delete the file to pick anew."""
    pool_file = pool_file or POOL_FILE
    made = candidates()
    # Tables that open with few cards face up play as a lottery: the most open ones are kept, and every big
    # table, which the later levels need.
    pool = sorted(made, key=lambda lay: (len(lay.cards) < BIG, -open_count(lay) / len(lay.cards), lay.name))
    pool = sorted(pool[:STORY_POOL + CHALLENGE_POOL], key=lambda lay: lay.name)
    rng.shuffle(pool)
    challenge_bases, story_bases = pool[:CHALLENGE_POOL], pool[CHALLENGE_POOL:]
    story_bases.sort(key=lambda lay: (len(lay.cards), lay.name))
    if not os.path.exists(pool_file):
        with open(pool_file, "w") as f:
            json.dump({"challenge": [lay.name for lay in challenge_bases],
                       "story": [lay.name for lay in story_bases]}, f, indent=1)
            f.write("\n")
        return challenge_bases, story_bases
    with open(pool_file) as f:
        kept = json.load(f)
    by_name = {lay.name: lay for lay in made}
    gone = [n for n in kept["challenge"] + kept["story"] if n not in by_name]
    if gone:
        raise SystemExit(f"{pool_file} names tables that no recipe makes any more: {', '.join(gone)}; "
                         "mend the recipe or delete the file to pick the tables anew")
    return [by_name[n] for n in kept["challenge"]], [by_name[n] for n in kept["story"]]


def entries(size=True):
    rng = random.Random(2024)
    challenge_bases, story_bases = _pick_pool(rng)
    out = [Entry(t, "tutorial", tier=1) for t in tutorials.all_tutorials()]
    for lay in lessons():
        out.append(Entry(lay, "lesson", kinds_of(lay), 1))

    rest = story_bases[SMALL_PLAIN:]
    rng.shuffle(rest)
    mixes = [kinds for kinds, n in STORY_MIXES for _ in range(n)]
    story = [(lay, ()) for lay in story_bases[:SMALL_PLAIN]] + list(zip(rest, mixes))
    tiers = [1 if k % 3 else 2 for k in range(SMALL_PLAIN)] + _tiers(len(story) - SMALL_PLAIN, rng)
    for k, ((base, kinds), tier) in enumerate(zip(story, tiers)):
        lay = (decorated(base, kinds, k) if kinds else None) or base
        out.append(Entry(lay, "story", kinds_of(lay), tier))

    cmixes = [kinds for kinds, n in CHALLENGE_MIXES for _ in range(n)]
    known = _load_decks()
    for k, plain in enumerate(challenge_bases):
        base = Layout("challenge_" + plain.name, plain.cards)
        # A challenge that even a full deck completes too rarely is drawn again (see tune).
        redraw = known.get(base.name, {}).get("redraw", 0)
        base.challengeSequence = challenge_sequence(random.Random(5000 + k + REDRAW_SEED * redraw))
        base.challengesAnalyzerData = [empty_challenge_data(base.challengeSequence)]
        kinds = cmixes[k % len(cmixes)]
        lay = (decorated(base, kinds, 1000 + k, challenge=True) if kinds else None) or base
        out.append(Entry(lay, "challenge", kinds_of(lay), 2))
    if size:
        size_decks(out)
    return out


def role(name):
    """Which extra rules a layout answers to, by what it is for."""
    return {"tutorial": name.startswith("tutorial_"),
            "lower_frame": name in ("lesson_single_locks", "lesson_multi_locks"),
            "lesson": name.startswith("lesson_"),
            "challenge": name.startswith("challenge_")}


def measured(layouts):
    """The analyzer's results stored in the layouts themselves: {name: {"wins": w, "losses": l}}."""
    return {lay.name: {"wins": lay.analyzerData["wins"], "losses": lay.analyzerData["losses"]} for lay in layouts
            if lay.analyzerData["wins"] + lay.analyzerData["losses"] > 0}


def tune(results, tiers=None, decks_file=None, keep_decks=False):
    """Moves each deck towards its tier's win rate from measured results: {name: {"wins": w, "losses": l}}.

    The measured rate, moved by the change of deck, stands for the layout's grade until it is measured again.
    With keep_decks only the measured rates are recorded, so that the play order follows them."""
    decks_file = decks_file or DECKS_FILE
    known = _load_decks(decks_file)
    if tiers is None:
        tiers = {e.name: e.tier for e in entries(size=False)}
    changed = 0
    for name, r in results.items():
        runs = r["wins"] + r["losses"]
        if name not in known or name not in tiers or runs == 0:
            continue
        rate, target = r["wins"] / runs, TIER_TARGETS[tiers[name]]
        # A card more in the deck is worth a few points of win rate on a layout of a few dozen cards.
        step = 0 if keep_decks else round((target - rate) / RATE_PER_CARD)
        old = known[name]["deck"]
        if name.startswith("challenge_") and grade(rate) == 7 and old + step > DECK_RANGE[1] and not keep_decks:
            # No deck makes this challenge fair: it gets a new sequence, taken as on target until measured.
            known[name] = dict(known[name], redraw=known[name].get("redraw", 0) + 1, rate=target)
            changed += 1
            continue
        deck = max(DECK_RANGE[0], min(DECK_RANGE[1], old + step))
        changed += deck != old
        known[name] = dict(known[name], deck=deck,
                           rate=round(min(1.0, max(0.0, rate + RATE_PER_CARD * (deck - old))), 3))
    _save_decks(known, decks_file)
    return changed
