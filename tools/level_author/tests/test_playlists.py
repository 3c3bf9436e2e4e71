"""The shipped play order keeps its promises, and breaking one is caught."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import author  # noqa: E402
import catalogue  # noqa: E402
import playlists  # noqa: E402


class PlayOrder(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.layouts = {lay.name: lay for lay in author.load_all(author.PROJECT)}
        cls.lists = playlists.read_all(author.playlists_dir(author.PROJECT))

    def problems_with(self, name, paths):
        with tempfile.TemporaryDirectory() as tmp:
            for file in os.listdir(author.playlists_dir(author.PROJECT)):
                shutil.copy(os.path.join(author.playlists_dir(author.PROJECT), file), tmp)
            lists = dict(self.lists, **{name: paths})
            playlists.write_all({k: [p[len(playlists.PREFIX):] for p in v] for k, v in lists.items()}, tmp)
            return playlists.problems(tmp, self.layouts)

    def test_the_shipped_lines_pass(self):
        self.assertEqual(self.problems_with("normal", self.lists["normal"]), [])

    def test_a_layout_again_too_soon_is_caught(self):
        normal = list(self.lists["normal"])
        normal[150] = normal[120]
        found = self.problems_with("normal", normal)
        self.assertTrue(any("30 after itself" in p for p in found), found)

    def test_an_obstacle_before_its_lesson_is_caught(self):
        normal = list(self.lists["normal"])
        locked = next(p for p in normal[20:] if catalogue.kinds_of(self.layouts[p.split("/")[-1]]) == ("single",))
        normal[4] = locked
        found = self.problems_with("normal", normal)
        self.assertTrue(any("single comes before its lesson" in p for p in found), found)

    def test_a_hard_table_too_early_in_the_story_is_caught(self):
        normal = list(self.lists["normal"])
        hardest = max(normal[40:], key=lambda p: self.layouts[p.split("/")[-1]].difficulty)
        for position, fault in ((5, "won less than"), (30, "grade 5 or more")):
            with self.subTest(level=position + 1):
                line = list(normal)
                line[position] = hardest
                found = self.problems_with("normal", line)
                self.assertTrue(any(fault in p for p in found), found)

    def test_a_sideways_card_among_the_first_levels_is_caught(self):
        normal = list(self.lists["normal"])
        turned = next(p for p in normal[30:] if playlists.most_turn(self.layouts[p.split("/")[-1]]) >= 60
                      and not catalogue.kinds_of(self.layouts[p.split("/")[-1]]))
        normal[5] = turned
        found = self.problems_with("normal", normal)
        self.assertTrue(any("levels [6] turn a card past" in p for p in found), found)

    def test_a_challenge_line_holds_only_challenges_once_each(self):
        alps = list(self.lists["alps"])
        alps[3] = alps[2]
        alps[4] = self.lists["normal"][40]
        found = self.problems_with("alps", alps)
        self.assertTrue(any("comes twice" in p for p in found), found)
        self.assertTrue(any("is not a challenge" in p for p in found), found)

    def test_challenge_sets_out_of_grade_order_are_caught(self):
        grade = lambda p: playlists.challenge_grade(self.layouts[p.split("/")[-1]])
        paris = list(self.lists["paris"])
        paris[0], paris[9] = paris[9], paris[0]
        new_york = list(self.lists["new_york"])
        hard = max(new_york[10:], key=grade)
        new_york[0], new_york[9] = new_york[9], hard
        for name, line, fault in (("paris", paris, "set 1 does not rise"),
                                  ("new_york", new_york, "the first set has the grades")):
            with self.subTest(name=name):
                found = self.problems_with(name, line)
                self.assertTrue(any(fault in p for p in found), found)


class Variety(unittest.TestCase):
    def test_one_shape_is_counted_once_whatever_its_order_turn_or_obstacles(self):
        from layout import SINGLE_LOCK, Layout, Slot
        piles = [Slot(-300, 100), Slot(-300, 40), Slot(300, 100), Slot(300, 40)]
        dealt_back = [Slot(c.x, c.y, 20, obstacle=SINGLE_LOCK) for c in piles[::-1]]
        moved = [Slot(-300, 100), Slot(-300, 40), Slot(300, 100), Slot(300, -20)]
        layouts = {"a": Layout("a", piles), "b": Layout("b", dealt_back), "c": Layout("c", moved)}
        self.assertEqual(playlists.variety(["a", "b", "a"], layouts)[:2], (2, 1))
        self.assertEqual(playlists.variety(["a", "b", "c"], layouts)[:2], (3, 2))

    def test_layouts_are_counted_under_their_recipe_family(self):
        for name, family in [("columns_07_low_turned", "columns"), ("duo_05_mirror", "duo"),
                             ("twin_spiral_03_low", "twin_spiral"), ("picture_house", "picture"),
                             ("tall_letter_b", "tall_letter"), ("animal_bird_wide_turned", "animal"),
                             ("challenge_wall_02", "wall"), ("tutorial_1", "tutorial")]:
            with self.subTest(name):
                self.assertEqual(playlists.family_of(name), family)


if __name__ == "__main__":
    unittest.main()
