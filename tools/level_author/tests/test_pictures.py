"""Pictures reach the table whole: a card dropped for overlapping thinly leaves a gap that breaks the likeness."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import families  # noqa: E402
import shapes  # noqa: E402


class Pictures(unittest.TestCase):
    def test_every_mark_of_a_picture_letter_heart_and_landmark_is_dealt(self):
        marks = {f"animal_{n}": rows for n, rows in families.ANIMALS.items()}
        marks.update({f"landmark_{n}": families._mirror_fill(rows) for n, rows in families.LANDMARKS.items()})
        marks.update({"heart_01": families.HEARTS["small"], "heart_03": families.HEARTS["big"],
                      "heart_05": families.HEARTS["outline"], "heart_07": families.HEARTS["big_outline"]})
        marks.update({f"picture_{n}": rows for n, rows in families.OBJECTS.items()})
        marks.update({f"tall_letter_{n.lower()}": rows for n, rows in families.TALL_LETTERS.items()})
        recipes = dict(families.recipes())
        for name, rows in marks.items():
            one = name.startswith(("heart", "picture", "tall_letter"))
            for variant in (name,) if one else (name, name + "_wide"):
                with self.subTest(variant):
                    self.assertEqual(len(shapes.settle(recipes[variant])), sum(r.count("#") for r in rows))


if __name__ == "__main__":
    unittest.main()
