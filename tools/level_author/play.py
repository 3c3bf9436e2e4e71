"""A quick model of the table's rules, for checking authored lines of play and for first deck sizes.

It follows the game closely enough to rank layouts by difficulty; the game's own analyzer has the last word."""

import random

import geometry
from layout import (CYCLING, CYCLING_REVERSE, DECK_POWERUP, FREEZE, LOCKS, MULTI_LOCK, SINGLE_KEY, SINGLE_LOCK,
                    SPREADING_KEY, SPREADING_LOCK, STANDALONE)

STREAK_FOR_BONUS = 6
BLOCKING = {SINGLE_LOCK, MULTI_LOCK, SPREADING_LOCK}


def neighbours(a, b):
    d = abs(a - b)
    return d == 1 or d == 12


class Geometry:
    """Which slot lies on which, computed once a layout."""

    def __init__(self, slots):
        poses = [s.pose for s in slots]
        n = len(slots)
        self.over = [[j for j in range(i + 1, n) if geometry.overlaps(poses[i], poses[j])] for i in range(n)]
        self.under = [[i for i in range(j) if j in self.over[i]] for j in range(n)]
        self.touching = [[j for j in range(n) if j != i and geometry.overlaps(poses[i], poses[j])]
                         for i in range(n)]


class Game:
    def __init__(self, layout, rng=None, geo=None, deck_size=None, meter=True):
        self.layout = layout
        self.rng = rng or random.Random(0)
        self.geo = geo or Geometry(layout.cards)
        slots = layout.cards
        n = len(slots)
        self.n = n
        pool = [(s, r) for s in range(1, 5) for r in range(1, 14)]
        self.rng.shuffle(pool)
        self.rank = [s.rank or self._draw_random(pool)[1] for s in slots]
        self.obstacle = [s.obstacle for s in slots]
        self.count = [s.obstacleCount for s in slots]
        self.powerup = [(s.powerupType, s.powerupCount) for s in slots]
        self.present = [True] * n
        self.cover = [len(self.geo.over[i]) for i in range(n)]
        size = layout.cardsInDeck if deck_size is None else deck_size
        fixed = [r for _, r in layout.deckCards]
        if len(fixed) >= size:
            self.deck = fixed[:size]
        else:
            self.deck = [self.rng.randint(1, 13) for _ in range(size - len(fixed))] + fixed
        self.waste = []
        self.streak = 0
        self.meter = meter
        self.draw()

    def _draw_random(self, pool):
        if not pool:
            pool.extend((s, r) for s in range(1, 5) for r in range(1, 14))
            self.rng.shuffle(pool)
        return pool.pop()

    # What the table shows

    def open(self, i):
        return self.present[i] and self.cover[i] == 0

    def special(self, i):
        return self.obstacle[i] in STANDALONE or self.powerup[i][0] != 0

    def playable(self, i):
        if not self.open(i) or self.special(i) or self.obstacle[i] in BLOCKING or not self.waste:
            return False
        return neighbours(self.rank[i], self.waste[-1])

    def moves(self):
        return [i for i in range(self.n) if self.playable(i)]

    def cleared(self):
        return not any(self.present)

    def on_table(self, kind):
        return any(self.present[i] and self.obstacle[i] == kind for i in range(self.n))

    # Changes

    def remove(self, i):
        self.present[i] = False
        for j in self.geo.under[i]:
            self.cover[j] -= 1

    def bonus_card(self):
        self.deck.insert(self.rng.randint(0, max(0, len(self.deck) - 1)), self.rng.randint(1, 13))

    def collect_revealed(self):
        for i in range(self.n):
            if not self.open(i):
                continue
            kind, count = self.powerup[i]
            if kind == DECK_POWERUP:
                self.remove(i)
                for _ in range(count):
                    self.bonus_card()
            elif self.obstacle[i] == SINGLE_KEY:
                self.remove(i)
            elif self.obstacle[i] == SPREADING_KEY:
                self.remove(i)
                for j in range(self.n):
                    if self.obstacle[j] == SPREADING_LOCK:
                        self.obstacle[j] = 0

    def unlock_without_keys(self):
        for lock, key in LOCKS.items():
            if not self.on_table(key):
                for j in range(self.n):
                    if self.obstacle[j] == lock:
                        self.obstacle[j] = 0

    def obstacle_turn(self):
        for i in range(self.n):
            if self.present[i] and self.obstacle[i] == SPREADING_LOCK:
                free = [j for j in self.geo.touching[i] if self.present[j] and not self.obstacle[j]
                        and not self.powerup[j][0]]
                below = [j for j in free if j < i]
                if free:
                    self.obstacle[(max(below) if below else min(free))] = SPREADING_LOCK
                    break
        for i in range(self.n):
            if self.present[i] and self.obstacle[i] == CYCLING:
                self.rank[i] = self.rank[i] % 13 + 1
            elif self.present[i] and self.obstacle[i] == CYCLING_REVERSE:
                self.rank[i] = (self.rank[i] - 2) % 13 + 1

    def play(self, i):
        if self.obstacle[i] in (FREEZE, CYCLING, CYCLING_REVERSE):
            self.count[i] -= 1
            if self.count[i] <= 0:
                self.waste.pop()
            self.obstacle[i] = 0
            self.obstacle_turn()
            if not self.waste and self.deck:
                self.waste.append(self.deck.pop())
            return
        self.remove(i)
        self.waste.append(self.rank[i])
        self.streak += 1
        if self.meter and self.streak % STREAK_FOR_BONUS == 0:
            self.bonus_card()
        self.collect_revealed()
        self.unlock_without_keys()
        self.obstacle_turn()

    def draw(self):
        if self.waste:
            self.obstacle_turn()
        self.streak = 0
        if self.deck:
            self.waste.append(self.deck.pop())
        self.collect_revealed()

    # A plain greedy player: it follows the longest run it can see.

    def run_length(self, i, depth):
        if depth == 0:
            return 0
        saved = (self.present[:], self.cover[:], self.waste[:])
        self.present[i] = False
        for j in self.geo.under[i]:
            self.cover[j] -= 1
        self.waste.append(self.rank[i])
        best = 0
        for j in self.moves():
            if self.obstacle[j] == 0:
                best = max(best, 1 + self.run_length(j, depth - 1))
        self.present, self.cover, self.waste = saved
        return best

    def choose(self, moves):
        def score(i):
            freed = sum(1 for j in self.geo.under[i] if self.cover[j] == 1)
            return (self.run_length(i, 3) if self.obstacle[i] == 0 else 2, freed, -i)
        return max(moves, key=score)

    def autoplay(self, limit=500):
        for _ in range(limit):
            if self.cleared():
                return True
            moves = self.moves()
            if moves:
                self.play(self.choose(moves))
            elif self.deck:
                self.draw()
            else:
                return False
        return False


def win_rate(layout, runs=100, seed=1, deck_size=None):
    geo = Geometry(layout.cards)
    rng = random.Random(seed)
    wins = sum(Game(layout, random.Random(rng.random()), geo, deck_size).autoplay() for _ in range(runs))
    return wins / runs



def first_rank_card(game):
    """The card a lesson points at: the first open card of the first matching rank, in dealing order."""
    moves = [i for i in game.moves() if game.obstacle[i] == 0]
    if not moves:
        return None
    rank = game.rank[moves[0]]
    return next(i for i in range(game.n) if game.open(i) and game.rank[i] == rank)
