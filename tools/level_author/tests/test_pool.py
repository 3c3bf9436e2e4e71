"""The tables picked to ship keep their names and places when a recipe is made again."""

import json
import os
import random
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import catalogue  # noqa: E402


class KeptPool(unittest.TestCase):
    def test_a_kept_pick_is_followed_and_one_naming_a_lost_table_is_refused(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "pool.json")
            first = catalogue._pick_pool(random.Random(1), path)
            with open(path) as f:
                kept = json.load(f)
            self.assertEqual(kept["challenge"], [lay.name for lay in first[0]])
            # A different draw, as a mended recipe's new card counts would give, still yields the kept pick.
            kept["story"] = kept["story"][::-1]
            with open(path, "w") as f:
                json.dump(kept, f)
            challenge, story = catalogue._pick_pool(random.Random(2), path)
            self.assertEqual([lay.name for lay in challenge], kept["challenge"])
            self.assertEqual([lay.name for lay in story], kept["story"])
            kept["story"].append("no_such_table")
            with open(path, "w") as f:
                json.dump(kept, f)
            with self.assertRaises(SystemExit) as refused:
                catalogue._pick_pool(random.Random(1), path)
            self.assertIn("no_such_table", str(refused.exception))


if __name__ == "__main__":
    unittest.main()
