"""Deck sizes follow measured results towards each layout's target, and a regenerated layout keeps them."""

import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import author  # noqa: E402
import catalogue  # noqa: E402
from layout import Layout, Slot  # noqa: E402


class Tuning(unittest.TestCase):
    def test_a_layout_won_too_rarely_gets_more_cards_and_one_won_too_often_fewer(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "decks.json")
            with open(path, "w") as f:
                json.dump({"hard": {"deck": 20, "rate": 0.9}, "easy": {"deck": 20, "rate": 0.5},
                           "right": {"deck": 20, "rate": 0.5}, "edge": {"deck": 44, "rate": 0.5}}, f)
            results = {"hard": {"wins": 48, "losses": 52}, "easy": {"wins": 100, "losses": 0},
                       "right": {"wins": 70, "losses": 30}, "edge": {"wins": 10, "losses": 90},
                       "unknown": {"wins": 1, "losses": 1}}
            changed = catalogue.tune(results, tiers={"hard": 2, "easy": 2, "right": 2, "edge": 1}, decks_file=path)
            decks = json.load(open(path))
        self.assertEqual(changed, 3)
        self.assertEqual(decks["hard"]["deck"], 25)  # 0.70 wanted, 0.48 measured: 5 cards more
        self.assertLess(decks["easy"]["deck"], 20)
        self.assertEqual(decks["right"], {"deck": 20, "rate": 0.7})
        self.assertEqual(decks["edge"]["deck"], catalogue.DECK_RANGE[1])
        self.assertNotIn("unknown", decks)

    def test_measured_rates_are_recorded_alone_and_a_hopeless_challenge_is_drawn_again(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "decks.json")
            with open(path, "w") as f:
                json.dump({"story": {"deck": 20, "rate": 0.9}, "challenge_a": {"deck": 45, "rate": 0.5}}, f)
            results = {"story": {"wins": 40, "losses": 60}, "challenge_a": {"wins": 1, "losses": 99}}
            tiers = {"story": 2, "challenge_a": 2}
            catalogue.tune(results, tiers=tiers, decks_file=path, keep_decks=True)
            kept = json.load(open(path))
            catalogue.tune(results, tiers=tiers, decks_file=path)
            tuned = json.load(open(path))
        self.assertEqual(kept, {"story": {"deck": 20, "rate": 0.4}, "challenge_a": {"deck": 45, "rate": 0.01}})
        self.assertEqual(tuned["challenge_a"], {"deck": 45, "rate": catalogue.TIER_TARGETS[2], "redraw": 1})
        self.assertGreater(tuned["story"]["deck"], 20)

    def test_regenerating_keeps_what_was_measured_on_the_same_cards(self):
        old = Layout("l", [Slot(0, 0)], cardsInDeck=12, difficulty=3)
        old.analyzerData["wins"] = 40
        same = Layout("l", [Slot(0, 0)], cardsInDeck=12)
        moved = Layout("l", [Slot(0, 10)], cardsInDeck=12)
        redealt = Layout("l", [Slot(0, 0)], cardsInDeck=15)
        for lay in (same, moved, redealt):
            author.keep_measured(lay, old)
        self.assertEqual((same.difficulty, same.analyzerData["wins"]), (3, 40))
        self.assertEqual((moved.difficulty, moved.analyzerData["wins"]), (0, 0))
        self.assertEqual(redealt.analyzerData["wins"], 0)


if __name__ == "__main__":
    unittest.main()
