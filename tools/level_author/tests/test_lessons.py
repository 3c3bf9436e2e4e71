"""The first two levels play the way their lessons tell them to, whatever the player may choose."""

import copy
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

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


if __name__ == "__main__":
    unittest.main()
