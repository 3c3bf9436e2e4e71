"""The order of play: the story line, the idle line and one challenge line per location.

A playlist file lists layout paths in play order; the game finds each layout by its path."""

import json
import math
import os
import random
import re

import catalogue
from catalogue import LESSONS, TAUGHT_ORDER

PREFIX = "layouts/regular/"
STORY_LENGTH, IDLE_LENGTH, CHALLENGE_LENGTH = 1010, 500, 30
LOCATIONS = ["alps", "greece", "hawaii", "japan", "new_york", "paris", "savanna", "siberia"]
FRESH_START = 100  # no layout comes twice among the first levels of a line
MIN_SPACING = 50   # and after them never within this many levels of itself
COMEBACK = 25      # a taught obstacle comes back within this many levels
UNSHOWN_BONUS = 8  # the idle line's pull towards tables the story leaves out
# What the measured play order promises: the first levels are won nearly always, the story about seven
# times in ten, the hardest grades come only once the player knows the game, and there is enough to see.
FIRST_LEVELS, FIRST_LEVELS_RATE = 13, 0.9
STORY_RATE = (0.62, 0.8)
HARDEST_GRADE, HARDEST_AFTER = 5, 38
# A new player reads every card of the first story levels without turning the head.
UPRIGHT_LEVELS, READABLE_TURN = 20, 30
MIN_RUNS = 100
MIN_STORY_AND_IDLE, MIN_CHALLENGES = 300, 80
# The challenges' lesson plays New York's first set: it holds only the easy grades and opens with the easiest.
FIRST_CHALLENGES, FIRST_SET_GRADES = "new_york", (2, 3)


def story_tier(level, rng):
    """The tier a story level is built for: easy at first, a harder one every ten or so, an easy one after."""
    if level <= 13:
        return 1
    if level < 20:
        return 2 if level % 3 == 0 else 1
    if level % 10 == 1 or (level - 1) % 47 == 0:
        return 1
    if level > 38 and level % 47 == 0:
        return 5
    if level % 10 == 0:
        return 4 if level % 30 == 0 else 3
    return 1 if rng.random() < 0.1 else 2


def story_size(level):
    """The most cards a story level may deal."""
    for last, most in ((5, 16), (12, 22), (25, 30), (50, 38)):
        if level <= last:
            return most
    return 45


def wanted_size(level, rng):
    """The table grows over the first hundred levels, then varies from small to full."""
    if level <= 100:
        return 11 + level * 0.22
    return rng.choice((16, 20, 24, 28, 32, 36, 40))


def most_turn(layout):
    return max((abs(c.angle) for c in layout.cards), default=0)


# Card places closer than this (hundredths of a unit) look the same to a player.
SHAPE_GRID = 30


def shape_of(layout):
    """The table's shape: where its cards lie, rounded to the grid, whatever their order, turn or obstacles."""
    return tuple(sorted((round(c.x / SHAPE_GRID), round(c.y / SHAPE_GRID)) for c in layout.cards))


def family_of(name):
    """The recipe family a layout's name comes from: "columns" for columns_07_low_turned, "picture" for
    picture_house, "tall_letter" for tall_letter_b."""
    base = re.sub(r"(_mirror)?(_low)?(_turned)?$", "", re.sub(r"^challenge_", "", name))
    numbered = re.match(r"^(.*)_\d+$", base)
    if numbered:
        return numbered.group(1)
    return "tall_letter" if base.startswith("tall_letter_") else base.split("_")[0]


def variety(names, layouts):
    """How many tables the named layouts show, how many shapes those are, and the share of each family."""
    shown = sorted(set(names))
    families = {}
    for n in shown:
        families[family_of(n)] = families.get(family_of(n), 0) + 1
    return len(shown), len({shape_of(layouts[n]) for n in shown}), families


def _pick(pool, position, last_used, last_seen, taught, tier, most, rng, fresh, shown_elsewhere=frozenset(),
          upright=False):
    best, best_score = None, None
    size = wanted_size(position + 1, rng)
    combo_due = len(taught) >= 2 and position - last_seen.get("combo", -99) >= 12
    for e in pool:
        if any(k not in taught for k in e.kinds) or len(e.layout.cards) > most:
            continue
        if upright and most_turn(e.layout) > READABLE_TURN:
            continue
        # Grades 5 and 6 come only where a very hard level is asked for; a grade 7 never ships in a line.
        if e.tier == 7 or (e.tier >= 5 and tier < 5):
            continue
        seen = last_used.get(e.name)
        if seen is not None and (position < fresh or position - seen <= MIN_SPACING):
            continue
        gap = {k: position - last_seen.get(k, -99) for k in taught}
        due = {k for k in taught if gap[k] >= (4 if position - taught[k] < 25 else 8)}
        score = 12 * (e.tier == tier) - 4 * abs(e.tier - tier) - abs(len(e.layout.cards) - size) / 3
        score += 4 * len(set(e.kinds) & due) - 3 * len(set(e.kinds) - due)
        if combo_due and len(e.kinds) >= 2:
            score += 5
        if not e.kinds and due:
            score -= 2
        score += (position - seen if seen is not None else 400) / 200 + rng.random()
        # A table no other line shows gets its turn, so every shipped layout is played somewhere.
        if seen is None and e.name not in shown_elsewhere:
            score += UNSHOWN_BONUS
        if best_score is None or score > best_score:
            best, best_score = e, score
    return best


def _line(pool, length, fixed, tier_of, size_of, taught_at, seed, fresh=FRESH_START, shown_elsewhere=None,
          upright_levels=0):
    rng = random.Random(seed)
    out, last_used, last_seen = [], {}, {}
    for position in range(length):
        level = position + 1
        if position in fixed:
            e = fixed[position]
        else:
            taught = {k: at for k, at in taught_at.items() if at < position}
            e = _pick(pool, position, last_used, last_seen, taught, tier_of(level, rng), size_of(level), rng, fresh,
                      shown_elsewhere if shown_elsewhere is not None else {e.name for e in pool},
                      upright=level <= upright_levels)
            if e is None:
                raise RuntimeError(f"no layout fits level {level}")
        out.append(e.name)
        last_used[e.name] = position
        for k in e.kinds:
            last_seen[k] = position
        if len(e.kinds) >= 2:
            last_seen["combo"] = position
    return out


def build(entries):
    by_name = {e.name: e for e in entries}
    story = [e for e in entries if e.pool == "story"]
    fixed = {0: by_name["tutorial_1"], 1: by_name["tutorial_2"]}
    taught_at = {}
    for name, (position, kind) in LESSONS.items():
        fixed[position] = by_name[name]
        taught_at[kind] = position
    lists = {"normal": _line(story, STORY_LENGTH, fixed, story_tier, story_size, taught_at, 1,
                             upright_levels=UPRIGHT_LEVELS)}
    everything = {k: -1 for k in TAUGHT_ORDER}
    lists["idle"] = _line(story, IDLE_LENGTH, {}, lambda level, rng: story_tier(level + 40, rng), lambda level: 45,
                          everything, 2, shown_elsewhere=set(lists["normal"]))
    challenge = sorted((e for e in entries if e.pool == "challenge"), key=lambda e: e.name)
    # A stride that shares no factor with the pool's size never meets the same layout twice in a line.
    stride = next(s for s in range(3, len(challenge)) if math.gcd(s, len(challenge)) == 1)
    for k, location in enumerate(LOCATIONS):
        picked = [challenge[(k * 37 + j * stride) % len(challenge)] for j in range(CHALLENGE_LENGTH)]
        if location == FIRST_CHALLENGES:
            picked = _first_challenges(challenge, picked)
        # Within each set of ten the measured grade rises; the smaller tables come first within a grade.
        ordered = []
        for s in range(0, CHALLENGE_LENGTH, 10):
            ordered += sorted(picked[s:s + 10], key=lambda e: (challenge_grade(e.layout), len(e.layout.cards), e.name))
        lists[location] = [e.name for e in ordered]
    return lists


def challenge_grade(lay):
    return measured(lay)[2]


def _first_challenges(pool, picked):
    """The lesson's set is played by someone who has never met a challenge: only the easy grades, and
    the easiest first. The later sets keep their picks, less the ones the first set took."""
    easy = [e for e in pool if challenge_grade(e.layout) in FIRST_SET_GRADES]
    easy.sort(key=lambda e: (challenge_grade(e.layout), e.name))
    first = easy[:1] + easy[1:][::max(1, (len(easy) - 1) // 9)][:9]
    taken = {e.name for e in first}
    rest = []
    for e in picked + pool:
        if e.name not in taken:
            taken.add(e.name)
            rest.append(e)
    return first + rest[:CHALLENGE_LENGTH - len(first)]


def write_all(lists, folder):
    for name, names in lists.items():
        with open(os.path.join(folder, f"{name}.json"), "w") as f:
            f.write('{\n  "layouts": [\n' + ",\n".join(f'    "{PREFIX}{n}"' for n in names) + "\n  ]\n}\n")


def read_all(folder):
    out = {}
    for file in sorted(os.listdir(folder)):
        if file.endswith(".json"):
            with open(os.path.join(folder, file)) as f:
                out[file[:-5]] = json.load(f)["layouts"]
    return out


def _spacing_problems(name, paths):
    out, last = [], {}
    for position, path in enumerate(paths):
        if path in last and (position < FRESH_START or position - last[path] <= MIN_SPACING):
            out.append(f"{name}: {path} comes again at level {position + 1}, {position - last[path]} after itself")
        last[path] = position
    return out


def problems(folder, layouts):
    """What the playlists break of the rules of play order; layouts maps asset names to records."""
    lists = read_all(folder)
    out = []
    wanted = {"normal": STORY_LENGTH, "idle": IDLE_LENGTH, **{loc: CHALLENGE_LENGTH for loc in LOCATIONS}}
    for name, length in wanted.items():
        paths = lists.get(name)
        if paths is None:
            out.append(f"no playlist {name}")
            continue
        if len(paths) != length:
            out.append(f"{name}: {len(paths)} entries instead of {length}")
        missing = [p for p in paths if not p.startswith(PREFIX) or p[len(PREFIX):] not in layouts]
        out += [f"{name}: no layout {p}" for p in sorted(set(missing))]
        if missing:
            continue
        records = [layouts[p[len(PREFIX):]] for p in paths]
        if name in LOCATIONS:
            if len(set(paths)) != len(paths):
                out.append(f"{name}: a layout comes twice")
            out += [f"{name}: {r.name} is not a challenge" for r in records if not r.challengeSequence]
            out += _challenge_order_problems(name, records)
            continue
        out += _spacing_problems(name, paths)
        kinds = [catalogue.kinds_of(r) for r in records]
        if name == "normal":
            if paths[:2] != [PREFIX + "tutorial_1", PREFIX + "tutorial_2"]:
                out.append("normal: the story does not open with the two lessons of play")
            turned = [i + 1 for i, r in enumerate(records[:UPRIGHT_LEVELS]) if most_turn(r) > READABLE_TURN]
            if turned:
                out.append(f"normal: levels {turned} turn a card past {READABLE_TURN} degrees")
            for lesson, (position, kind) in LESSONS.items():
                if paths[position] != PREFIX + lesson:
                    out.append(f"normal: level {position + 1} is not {lesson}")
                if kinds[position] != (kind,):
                    out.append(f"normal: {lesson} teaches {kinds[position]}")
                early = [i + 1 for i in range(position) if kind in kinds[i]]
                if early:
                    out.append(f"normal: {kind} comes before its lesson, at levels {early[:5]}")
                seen = [i for i in range(position, len(kinds)) if kind in kinds[i]]
                gaps = [b - a for a, b in zip(seen, seen[1:] + [len(kinds)])]
                if max(gaps) > COMEBACK:
                    out.append(f"normal: {kind} stays away for {max(gaps)} levels")
                alone = sum(1 for i in seen if kinds[i] == (kind,))
                if alone < 3 or alone == len(seen):
                    out.append(f"normal: {kind} comes {alone} times alone of {len(seen)}")
    names = {k: [p[len(PREFIX):] for p in v] for k, v in lists.items()}
    return out + measured_problems(names, layouts)


def _challenge_order_problems(name, records):
    out = []
    grades = [challenge_grade(r) for r in records]
    for s in range(0, len(grades), 10):
        part = grades[s:s + 10]
        if part != sorted(part):
            out.append(f"{name}: set {s // 10 + 1} does not rise in grade: {part}")
    if name == FIRST_CHALLENGES and grades:
        first = grades[:10]
        if any(g not in FIRST_SET_GRADES for g in first) or first[0] != min(FIRST_SET_GRADES):
            out.append(f"{name}: the first set has the grades {first}")
    return out


def measured(lay):
    """(win rate, runs, grade) as the analyzer stored them; a challenge's come from its own entry."""
    if lay.challengeSequence:
        entry = next((e for e in lay.challengesAnalyzerData if e["challengeSequence"] == lay.challengeSequence), {})
        wins, losses, grade = entry.get("wins", 0), entry.get("losses", 0), entry.get("challengeDifficulty", 0)
    else:
        wins, losses, grade = lay.analyzerData.get("wins", 0), lay.analyzerData.get("losses", 0), lay.difficulty
    runs = wins + losses
    return (wins / runs if runs else 0.0), runs, grade


def measured_problems(lists, layouts):
    """What the stored measurements break of the difficulty curve; lists hold asset names in play order."""
    out = []
    for lay in layouts.values():
        rate, runs, grade = measured(lay)
        if runs < MIN_RUNS:
            out.append(f"{lay.name}: measured over {runs} runs")
        elif not 1 <= grade <= 6:
            out.append(f"{lay.name}: grade {grade}")
        elif not lay.manualDifficulty and not lay.challengeSequence and grade != catalogue.grade(rate):
            out.append(f"{lay.name}: grade {grade} for a win rate of {rate:.2f}")
    story = [layouts[n] for n in lists.get("normal", []) if n in layouts]
    if story:
        rates = [measured(lay)[0] for lay in story]
        low = [k + 1 for k, r in enumerate(rates[:FIRST_LEVELS]) if r < FIRST_LEVELS_RATE]
        if low:
            out.append(f"normal: levels {low} are won less than {FIRST_LEVELS_RATE:.0%} of the time")
        mean = sum(rates) / len(rates)
        if not STORY_RATE[0] <= mean <= STORY_RATE[1]:
            out.append(f"normal: the story is won {mean:.0%} of the time")
        early = [k + 1 for k, lay in enumerate(story[:HARDEST_AFTER]) if lay.difficulty >= HARDEST_GRADE]
        if early:
            out.append(f"normal: grade {HARDEST_GRADE} or more at levels {early}")
    shown = set(lists.get("normal", [])) | set(lists.get("idle", []))
    if len(shown) < MIN_STORY_AND_IDLE:
        out.append(f"the story and idle lines show {len(shown)} layouts, not {MIN_STORY_AND_IDLE}")
    challenges = set().union(*(lists.get(loc, []) for loc in LOCATIONS))
    if len(challenges) < MIN_CHALLENGES:
        out.append(f"the challenge lines hold {len(challenges)} layouts, not {MIN_CHALLENGES}")
    return out
