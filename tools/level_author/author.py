#!/usr/bin/env python3
"""Makes the game's layouts and playlists from shape recipes, draws contact sheets of them, and checks them.

  author.py generate [--root DIR]     writes every layout and playlist under DIR/content (default: the project)
  author.py check [--root DIR]        holds the shipped layouts and playlists to the table's rules
  author.py sheets OUT_DIR [--root]   draws contact sheets of all layouts as SVG
  author.py tune [RESULTS.json]       moves deck sizes towards each layout's target from measured win rates
  author.py tune --keep-decks [...]   records the measured win rates only, for the play order to follow
  author.py variety [--root DIR]      counts the shapes that the story and idle lines show
"""

import argparse
import glob
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import layout as records  # noqa: E402
import rules  # noqa: E402

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def layouts_dir(root):
    return os.path.join(root, "content", "layouts", "regular")


def edited_count(root):
    """The level editor's layouts, and its edits of shipped ones, which this tool never touches."""
    return len(glob.glob(os.path.join(root, "content", "layouts", "editor", "**", "*.json"), recursive=True))


def say_edited(root):
    n = edited_count(root)
    if n:
        print(f"{n} layouts of the level editor kept in content/layouts/editor/ (not shipped, not checked)")


def playlists_dir(root):
    return os.path.join(root, "content", "data", "playlists")


def load_all(root):
    return [records.read(p) for p in sorted(glob.glob(os.path.join(layouts_dir(root), "*.json")))]


def check(root):
    import catalogue
    import playlists
    failures = []
    shipped = load_all(root)
    guids = {}
    for lay in shipped:
        role = catalogue.role(lay.name)
        for p in rules.problems(lay, **role):
            failures.append(f"{lay.name}: {p}")
        if lay.guid in guids:
            failures.append(f"{lay.name}: same guid as {guids[lay.guid]}")
        guids[lay.guid] = lay.name
    failures += playlists.problems(playlists_dir(root), {lay.name: lay for lay in shipped})
    for f in failures:
        print(f)
    print(f"{len(shipped)} layouts checked, {len(failures)} problems")
    say_edited(root)
    return 1 if failures else 0


def variety(root):
    import playlists
    lists = playlists.read_all(playlists_dir(root))
    names = [p[len(playlists.PREFIX):] for line in ("normal", "idle") for p in lists.get(line, [])]
    tables, shapes, families = playlists.variety(names, {lay.name: lay for lay in load_all(root)})
    print(f"the story and idle lines show {tables} tables in {shapes} shapes "
          f"(card places at {playlists.SHAPE_GRID / 100:.1f} units)")
    for family, n in sorted(families.items(), key=lambda f: (-f[1], f[0])):
        print(f"  {family:14s} {n:4d}  {n / tables:4.0%}")
    return 0


def keep_measured(new, old):
    """A layout made again with the same cards keeps what the analyzer measured and any grade set by hand."""
    if old is None or [vars(c) for c in old.cards] != [vars(c) for c in new.cards]:
        return
    if old.cardsInDeck != new.cardsInDeck and not old.manualDifficulty:
        return
    new.analyzerData, new.difficulty, new.manualDifficulty = old.analyzerData, old.difficulty, old.manualDifficulty
    if old.challengeSequence == new.challengeSequence:
        new.challengesAnalyzerData = old.challengesAnalyzerData


def generate(root):
    import catalogue
    import playlists
    os.makedirs(layouts_dir(root), exist_ok=True)
    os.makedirs(playlists_dir(root), exist_ok=True)
    # A table that even a full deck wins too rarely does not ship.
    entries = [e for e in catalogue.entries() if e.tier != 7]
    made = [e.layout for e in entries]
    before = {lay.name: lay for lay in load_all(root)}
    for lay in made:
        keep_measured(lay, before.get(lay.name))
    for old in glob.glob(os.path.join(layouts_dir(root), "*.json")):
        os.remove(old)
    for lay in made:
        records.write(lay, layouts_dir(root))
    lists = playlists.build(entries)
    playlists.write_all(lists, playlists_dir(root))
    print(f"{len(made)} layouts, {len(lists)} playlists")
    say_edited(root)
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    for name in ("generate", "check", "variety"):
        p = sub.add_parser(name)
        p.add_argument("--root", default=PROJECT)
    p = sub.add_parser("sheets")
    p.add_argument("out")
    p.add_argument("--root", default=PROJECT)
    p = sub.add_parser("tune")
    p.add_argument("results", nargs="?", help="JSON of {name: {wins, losses}}; by default the layouts' own results")
    p.add_argument("--keep-decks", action="store_true", help="record the measured rates, change no deck")
    p.add_argument("--root", default=PROJECT)
    args = parser.parse_args(argv)
    if args.command == "generate":
        return generate(args.root)
    if args.command == "check":
        return check(args.root)
    if args.command == "variety":
        return variety(args.root)
    if args.command == "sheets":
        import sheets
        return sheets.draw_all(load_all(args.root), args.out)
    if args.command == "tune":
        import json

        import catalogue
        if args.results:
            with open(args.results) as f:
                results = json.load(f)
        else:
            results = catalogue.measured(load_all(args.root))
        print(f"{catalogue.tune(results, keep_decks=args.keep_decks)} deck sizes changed; run generate to write them")
        return 0
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
