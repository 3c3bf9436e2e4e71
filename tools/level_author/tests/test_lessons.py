"""The first two levels play the way their lessons tell them to, whatever the player may choose."""

import copy
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import catalogue  # noqa: E402
import layout  # noqa: E402
import play  # noqa: E402
import rules  # noqa: E402
import tutorials  # noqa: E402


def free_lines(game, ends):
    """Every line of free play in which the deck is drawn only when nothing matches."""
    if game.cleared():
        ends.append(("cleared", len(game.deck)))
        return
    moves = game.moves()
    if not moves:
        if not game.deck:
            ends.append(("stuck", 0))
            return
        game = copy.deepcopy(game)
        game.draw()
        if not game.deck and not game.cleared():
            ends.append(("deck empty", 0))
        free_lines(game, ends)
        return
    for i in moves:
        g = copy.deepcopy(game)
        g.play(i)
        free_lines(g, ends)


class FirstLevel(unittest.TestCase):
    def setUp(self):
        self.game = play.Game(tutorials.first_level(), meter=False)

    def test_every_line_of_the_lesson_clears_the_table(self):
        g = self.game
        self.assertEqual(g.waste[-1], 1)
        opening = [i for i in g.moves() if g.rank[i] in (13, 2)]
        self.assertEqual(sorted(g.rank[i] for i in opening), [2, 13])
        for first in opening:
            with self.subTest(first=g.rank[first]):
                line = copy.deepcopy(g)
                line.play(first)
                forced = 0
                while (card := play.first_rank_card(line)) is not None:
                    line.play(card)
                    forced += 1
                self.assertGreaterEqual(forced, 1, "the forced run shows its text once at least")
                self.assertFalse(line.cleared())
                line.draw()
                card = play.first_rank_card(line)
                self.assertIsNotNone(card, "the first draw matches an open card")
                line.play(card)
                ends = []
                free_lines(line, ends)
                self.assertTrue(ends)
                self.assertTrue(all(end == "cleared" and left > 0 for end, left in ends), ends)


class SecondLevel(unittest.TestCase):
    def test_seven_matches_fill_the_meter_then_the_rest_can_be_won(self):
        g = play.Game(tutorials.second_level())
        self.assertEqual(g.waste[-1], 2)
        for _ in range(7):
            card = play.first_rank_card(g)
            self.assertIsNotNone(card)
            g.play(card)
        self.assertEqual(g.streak, 7)
        self.assertFalse(g.cleared())
        self.assertGreaterEqual(len(g.deck), 1)
        ends = []
        free_lines(g, ends)
        self.assertIn("cleared", [end for end, _ in ends])


class LessonLayouts(unittest.TestCase):
    def test_keep_every_rule_of_the_table_and_clear_of_the_text_frames(self):
        for layout in tutorials.all_tutorials():
            with self.subTest(layout.name):
                self.assertEqual(rules.problems(layout, tutorial=True), [])
                self.assertTrue(all(c.suit and c.rank and c.ordinary for c in layout.cards))
                self.assertLessEqual(layout.difficulty, 4)


def first_waste(lay):
    return lay.deckCards[-1][1]


def open_cards(lay):
    return [c for c, cov in zip(lay.cards, rules.covered_at_deal(lay)) if not cov]


class ObstacleLessons(unittest.TestCase):
    """Each lesson level shows its obstacle on the cards its steps point at."""

    def setUp(self):
        self.lessons = {lay.name: lay for lay in catalogue.lessons()}

    def test_each_teaches_one_kind_and_keeps_every_rule(self):
        for name, (_, kind) in catalogue.LESSONS.items():
            with self.subTest(name):
                lay = self.lessons[name]
                self.assertEqual(catalogue.kinds_of(lay), (kind,))
                self.assertEqual(rules.problems(lay, **catalogue.role(name)), [])

    def test_single_locks_show_the_one_lock_and_hide_the_one_key(self):
        lay = self.lessons["lesson_single_locks"]
        self.assertEqual([c.obstacle for c in open_cards(lay)].count(layout.SINGLE_LOCK), 1)
        self.assertEqual([c.obstacle for c in lay.cards].count(layout.SINGLE_LOCK), 1)
        covered = rules.covered_at_deal(lay)
        keys = [k for k, c in enumerate(lay.cards) if c.obstacle in layout.KEYS]
        self.assertEqual(len(keys), 1)
        self.assertEqual(lay.cards[keys[0]].obstacle, layout.SINGLE_KEY)
        self.assertTrue(covered[keys[0]])

    def test_multi_locks_open_keys_follow_the_first_waste_card(self):
        lay = self.lessons["lesson_multi_locks"]
        self.assertIn(layout.MULTI_LOCK, [c.obstacle for c in open_cards(lay)])
        keys = {(c.x, c.y): c.rank for c in open_cards(lay) if c.obstacle == layout.MULTI_KEY}
        self.assertEqual(len(keys), 2)
        ranks = sorted(keys.values(), key=lambda r: not play.neighbours(r, first_waste(lay)))
        self.assertTrue(play.neighbours(ranks[0], first_waste(lay)))
        self.assertTrue(play.neighbours(ranks[1], ranks[0]))

    def test_supply_cards_hide_one_power_up_of_a_shown_count(self):
        lay = self.lessons["lesson_supply_cards"]
        slots = [(k, c) for k, c in enumerate(lay.cards) if c.powerupType == layout.DECK_POWERUP]
        self.assertEqual(len(slots), 1)
        self.assertTrue(rules.covered_at_deal(lay)[slots[0][0]])
        self.assertIn(slots[0][1].powerupCount, rules.POWERUP_COUNTS)

    def test_the_first_open_obstacle_matches_the_first_waste_card(self):
        for name, kind in (("lesson_freeze_locks", layout.FREEZE), ("lesson_cycling_locks", layout.CYCLING)):
            with self.subTest(name):
                lay = self.lessons[name]
                first = next(c for c in open_cards(lay) if c.obstacle)
                self.assertEqual(first.obstacle, kind)
                self.assertTrue(play.neighbours(first.rank, first_waste(lay)))

    def test_spreading_lock_and_its_covered_key_come_first(self):
        lay = self.lessons["lesson_spreading_locks"]
        covered = rules.covered_at_deal(lay)
        keys = [k for k, c in enumerate(lay.cards) if c.obstacle in layout.KEYS]
        self.assertEqual([lay.cards[k].obstacle for k in keys], [layout.SPREADING_KEY])
        self.assertTrue(covered[keys[0]])
        self.assertTrue(any(c.obstacle == layout.SPREADING_LOCK for c in lay.cards))


if __name__ == "__main__":
    unittest.main()
