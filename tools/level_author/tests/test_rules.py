"""The rules every shipped layout answers to catch the faults that make a table unreadable or unplayable."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import geometry  # noqa: E402
import rules  # noqa: E402
from layout import (CYCLING, FREEZE, MULTI_KEY, MULTI_LOCK, ROTTEN, SINGLE_KEY, SINGLE_LOCK, Layout,  # noqa: E402
                    Slot, from_json, to_json)


def row_of_piles(extra=()):
    """Five piles of two, each lower card covered by the one above it: a sound small table."""
    cards = []
    for k in range(5):
        x = -600 + 300 * k
        cards += [Slot(x, 150), Slot(x, 90)]
    return Layout("piles", cards + list(extra))


class Overlap(unittest.TestCase):
    def test_touching_cards_overlap_and_a_hair_apart_do_not(self):
        self.assertTrue(geometry.overlaps((0, 0, 0), (1.36, 0, 0)))
        self.assertFalse(geometry.overlaps((0, 0, 0), (1.37, 0, 0)))
        self.assertTrue(geometry.overlaps((0, 0, 0), (0, 0, 73)))

    def test_a_turned_card_reaches_further_than_its_upright_box(self):
        # Upright, these two would be 0.2 apart; turned by 30 degrees the corner reaches over.
        self.assertTrue(geometry.overlaps((0, 0, 30), (1.56, 0, 0)))


class Rules(unittest.TestCase):
    def test_a_sound_table_passes(self):
        self.assertEqual(rules.problems(row_of_piles()), [])

    def test_each_fault_is_named(self):
        def slot(**kw):
            return Slot(**{"x": 0, "y": -100, **kw})

        cases = [
            ("leaves the table", [slot(x=900)]),
            ("too thinly", [Slot(-600, 150 - 200)]),  # a pile's card peeking 0.06 under the next
            ("joker", [slot(suit=5, rank=14)]),
            ("only one of suit and rank", [slot(rank=4)]),
            ("which no lesson teaches", [slot(obstacle=ROTTEN, obstacleCount=3)]),
            ("obstacle count", [slot(obstacle=FREEZE, obstacleCount=2)]),
            ("has no key", [slot(obstacle=SINGLE_LOCK, obstacleCount=1)]),
            ("special card with a face", [slot(obstacle=SINGLE_KEY, obstacleCount=1, suit=1, rank=1),
                                          slot(x=300, obstacle=SINGLE_LOCK, obstacleCount=1)]),
        ]
        for expected, extra in cases:
            with self.subTest(expected):
                found = rules.problems(row_of_piles(extra))
                self.assertTrue(any(expected in p for p in found), found)

    def test_a_lesson_text_may_hide_neither_the_deck_row_nor_the_top_bar_nor_its_table(self):
        # The text stands 3.5 below an open freeze card above the middle and 3.5 above one below it; a lock
        # lesson's text stands over the deck row, below its table.
        by_card = "lesson's text over the deck row or the top bar"
        cases = [
            ("above the middle", by_card, dict(lesson=True), [Slot(800, 50, obstacle=FREEZE, obstacleCount=1)]),
            ("below the middle", by_card, dict(lesson=True), [Slot(800, -30, obstacle=FREEZE, obstacleCount=1)]),
            ("under a lock lesson's text", "lower text frame", dict(lower_frame=True), [Slot(0, -110)]),
        ]
        for name, expected, role, extra in cases:
            with self.subTest(name):
                found = rules.problems(row_of_piles(extra), **role)
                self.assertTrue(any(expected in p for p in found), found)
                self.assertFalse(any(expected in p for p in rules.problems(row_of_piles(), **role)))

    def test_a_key_under_its_own_lock_can_never_be_reached(self):
        lay = row_of_piles()
        lay.cards[0].obstacle, lay.cards[0].obstacleCount = MULTI_KEY, 1   # under the pile's top card
        lay.cards[1].obstacle, lay.cards[1].obstacleCount = MULTI_LOCK, 1  # which is locked
        found = rules.problems(lay)
        self.assertTrue(any("under a lock it opens" in p for p in found), found)
        self.assertTrue(any("never be reached" in p for p in found), found)

    def test_locks_covering_each_others_keys_deadlock(self):
        lay = row_of_piles()
        lay.cards[0].obstacle, lay.cards[0].obstacleCount = MULTI_KEY, 1
        lay.cards[1].obstacle, lay.cards[1].obstacleCount = SINGLE_LOCK, 1
        lay.cards[2].obstacle, lay.cards[2].obstacleCount = SINGLE_KEY, 1
        lay.cards[3].obstacle, lay.cards[3].obstacleCount = MULTI_LOCK, 1
        self.assertTrue(any("never be reached" in p for p in rules.problems(lay)))

    def test_too_few_covered_ordinary_cards(self):
        lay = row_of_piles()
        for k in (0, 2, 4):
            lay.cards[k].obstacle, lay.cards[k].obstacleCount = CYCLING, 1
        self.assertIn("fewer than five covered ordinary cards", rules.problems(lay))

    def test_a_challenge_sequence_is_one_to_six_steps_that_one_run_can_take(self):
        for sequence, fault in [("K_QH_R", None), ("A_K_Q", None), ("A_K_2", "one run"), ("5_R_7", None), ("A_2_3_4_5_6_7", "one to six"),
                                ("A_5", "one run"), ("5_R_8", "one run"), ("QX", "one to six"), ("", "one to six")]:
            with self.subTest(sequence):
                lay = row_of_piles()
                lay.challengeSequence = sequence
                lay.challengesAnalyzerData = [{"challengeSequence": sequence}]
                found = [p for p in rules.problems(lay, challenge=True) if "sequence" in p]
                self.assertEqual(bool(found), bool(fault), found)
                if fault:
                    self.assertIn(fault, found[0])


class Records(unittest.TestCase):
    def test_a_layout_reads_back_as_written_with_one_card_a_line(self):
        lay = row_of_piles([Slot(0, -100, 12, 3, 12, FREEZE, 1)])
        lay.deckCards = [(1, 5), (4, 13)]
        text = to_json(lay)
        self.assertEqual(to_json(from_json("piles", text)), text)
        card_lines = [line for line in text.splitlines() if '"x":' in line]
        self.assertEqual(len(card_lines), len(lay.cards))
        self.assertLess(text.index('"guid"'), text.index('"mode"'))
        self.assertLess(text.index('"spawningPoints"'), text.index('"challengeSequence"'))


if __name__ == "__main__":
    unittest.main()
