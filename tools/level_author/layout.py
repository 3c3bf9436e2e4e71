"""Layout records as the game reads them: one JSON file a layout, fields in the game's order, one card a line.

Slots keep the game's units: x and y in hundredths of a world unit from the table's centre, y up."""

import json
import uuid
from dataclasses import dataclass, field

# Stored numbers of the card enumerations.
CLUBS, DIAMONDS, HEARTS, SPADES = 1, 2, 3, 4
SUIT_LETTERS = {CLUBS: "C", DIAMONDS: "D", HEARTS: "H", SPADES: "S"}
RANK_LETTERS = {1: "A", 10: "10", 11: "J", 12: "Q", 13: "K", **{r: str(r) for r in range(2, 10)}}
JOKER_SUIT, JOKER_RANK = 5, 14

FREEZE, SPREADING_LOCK, ROTTEN, CYCLING, CYCLING_REVERSE = 1, 2, 3, 4, 5
SPAWNER, TERMINATOR, SPREADING_KEY, SINGLE_LOCK, MULTI_LOCK, SINGLE_KEY, MULTI_KEY = 6, 7, 8, 9, 10, 11, 12
DECK_POWERUP, COLLECTION_POWERUP = 1, 2

LOCKS = {SINGLE_LOCK: SINGLE_KEY, MULTI_LOCK: MULTI_KEY, SPREADING_LOCK: SPREADING_KEY}
STANDALONE = {SINGLE_KEY, SPREADING_KEY}
KEYS = {SINGLE_KEY, MULTI_KEY, SPREADING_KEY}

CARD_FIELDS = ("x", "y", "angle", "suit", "rank", "obstacle", "obstacleCount", "powerupType", "powerupCount")
ANALYZER_FIELDS = ("wins", "losses", "streaksAvg", "lostGameCardsOnTableAvg", "wonGameCardsInStockAvg")
CHALLENGE_FIELDS = ("challengeSequence", "challengeDifficulty", "manualDifficulty", "wins", "losses",
                    "lossesWithChallengeDone", "tableCleared", "tableNotCleared", "streaksAvg",
                    "lostGameCardsOnTableAvg", "wonGameCardsInStockAvg")
FLOAT_FIELDS = {"streaksAvg", "lostGameCardsOnTableAvg", "wonGameCardsInStockAvg"}


@dataclass
class Slot:
    x: int
    y: int
    angle: int = 0
    suit: int = 0
    rank: int = 0
    obstacle: int = 0
    obstacleCount: int = 0
    powerupType: int = 0
    powerupCount: int = 0

    @property
    def pose(self):
        return (self.x / 100, self.y / 100, self.angle)

    @property
    def ordinary(self):
        return self.obstacle == 0 and self.powerupType == 0


def empty_analyzer():
    return {k: (0.0 if k in FLOAT_FIELDS else 0) for k in ANALYZER_FIELDS}


def empty_challenge_data(sequence):
    return {k: (sequence if k == "challengeSequence" else False if k == "manualDifficulty" else
                0.0 if k in FLOAT_FIELDS else 0) for k in CHALLENGE_FIELDS}


@dataclass
class Layout:
    name: str
    cards: list
    cardsInDeck: int = 15
    deckCards: list = field(default_factory=list)  # (suit, rank) pairs, the last drawn first
    difficulty: int = 0
    manualDifficulty: bool = False
    author: str = "level author"
    mode: str = "standard"
    spawningPoints: list = field(default_factory=list)
    challengeSequence: str = ""
    analyzerData: dict = field(default_factory=empty_analyzer)
    challengesAnalyzerData: list = field(default_factory=list)
    guid: str = ""

    def __post_init__(self):
        if not self.guid:
            # Stable across regenerations, so that analytics keep following the same layout.
            self.guid = str(uuid.uuid5(uuid.NAMESPACE_URL, "ambrel-layout:" + self.name))

    def obstacle_kinds(self):
        seen = []
        for c in self.cards:
            if c.obstacle and c.obstacle not in seen:
                seen.append(c.obstacle)
        return seen

    def has_powerup(self, kind=DECK_POWERUP):
        return any(c.powerupType == kind for c in self.cards)


def _value(v):
    if isinstance(v, float):
        return repr(round(v, 4))
    return json.dumps(v)


def _record(d, keys):
    return "{" + ", ".join(f'"{k}": {_value(d[k])}' for k in keys) + "}"


def to_json(layout):
    def slot_lines(slots):
        if not slots:
            return "[]"
        rows = [_record(vars(s), CARD_FIELDS) for s in slots]
        return "[\n    " + ",\n    ".join(rows) + "\n  ]"

    deck = [{"suit": s, "rank": r} for s, r in layout.deckCards]
    deck_text = "[]" if not deck else "[\n    " + ",\n    ".join(_record(d, ("suit", "rank")) for d in deck) + "\n  ]"
    challenge = layout.challengesAnalyzerData
    challenge_text = "[]" if not challenge else "[\n    " + ",\n    ".join(
        _record(d, CHALLENGE_FIELDS) for d in challenge) + "\n  ]"
    lines = [
        f'  "guid": {json.dumps(layout.guid)}',
        f'  "mode": {json.dumps(layout.mode)}',
        f'  "difficulty": {layout.difficulty}',
        f'  "manualDifficulty": {json.dumps(layout.manualDifficulty)}',
        f'  "cardsInDeck": {layout.cardsInDeck}',
        f'  "author": {json.dumps(layout.author)}',
        f'  "cards": {slot_lines(layout.cards)}',
        f'  "deckCards": {deck_text}',
        f'  "spawningPoints": {slot_lines(layout.spawningPoints)}',
        f'  "challengeSequence": {json.dumps(layout.challengeSequence)}',
        f'  "analyzerData": {_record(layout.analyzerData, ANALYZER_FIELDS)}',
        f'  "challengesAnalyzerData": {challenge_text}',
    ]
    return "{\n" + ",\n".join(lines) + "\n}\n"


def from_json(name, text):
    d = json.loads(text)
    return Layout(
        name=name, guid=d["guid"], mode=d["mode"], difficulty=d["difficulty"],
        manualDifficulty=d["manualDifficulty"], cardsInDeck=d["cardsInDeck"], author=d["author"],
        cards=[Slot(**{k: c[k] for k in CARD_FIELDS}) for c in d["cards"]],
        deckCards=[(c["suit"], c["rank"]) for c in d["deckCards"]],
        spawningPoints=[Slot(**{k: c[k] for k in CARD_FIELDS}) for c in d["spawningPoints"]],
        challengeSequence=d["challengeSequence"], analyzerData=d["analyzerData"],
        challengesAnalyzerData=d["challengesAnalyzerData"])


def read(path):
    with open(path) as f:
        return from_json(path.rsplit("/", 1)[-1].removesuffix(".json"), f.read())


def write(layout, folder):
    path = f"{folder}/{layout.name}.json"
    with open(path, "w") as f:
        f.write(to_json(layout))
    return path
