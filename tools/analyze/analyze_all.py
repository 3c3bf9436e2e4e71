#!/usr/bin/env python3
"""Has the level bot play every shipped layout, on all cores, and stores what it measured in the layouts.

  analyze_all.py [--runs N] [--seed N] [--jobs N] [--only NAME ...] [--out RESULTS.json] [--no-store]

Each layout is played --runs times (100 by default) by one `ambrel-analyze` a process, --jobs processes at a
time (all cores by default). A challenge layout is played with its challenge, which a win must complete.
Unless --no-store is given, each layout's `analyzerData` (or its challenge's entry of
`challengesAnalyzerData`) and its grade, `difficulty` (or `challengeDifficulty`), are written into its file;
a grade set by hand (`manualDifficulty`) stays. The results file is what `author.py tune RESULTS.json`
reads: {name: {"wins": w, "losses": l, "grade": g, "slowestMoveMs": ms}}.
"""

import argparse
import concurrent.futures
import glob
import json
import math
import os
import re
import subprocess
import sys

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(PROJECT, "tools", "level_author"))

import layout as records  # noqa: E402
from catalogue import grade as grade_of_rate  # noqa: E402

# The fast build first: a batch of every layout takes minutes there.
BUILDS = [os.path.join(PROJECT, "build", preset, "bin", "ambrel-analyze") for preset in ("release", "asan")]
NUMBER = r"(-?[\d.e+-]+|nan|NaN)"
SUMMARY = {"wins": r"^Total Wins - (\d+)$", "losses": r"^Total Losses - (\d+)$",
           "streaks": r"^Streaks total - (\d+)$", "onTable": r"^Cards on table:(\d+)$",
           "inStock": r"^Cards in stock:(\d+)$", "lossesWithChallengeDone": r"^Losses with challenge done - (\d+)$",
           "tableCleared": r"^Table cleared - (\d+)$", "tableNotCleared": r"^Table not cleared - (\d+)$",
           "slowestMoveMs": r"^Slowest move ms - " + NUMBER + "$"}


def grade(wins, losses):
    return grade_of_rate(wins / (wins + losses) if wins + losses else 0.0)


def analyze(binary, path, runs, seed, timing_dir):
    done = subprocess.run([binary, path, "--runs", str(runs), "--seed", str(seed), "--timing-dir", timing_dir],
                          capture_output=True, text=True)
    result = {}
    for key, pattern in SUMMARY.items():
        found = re.search(pattern, done.stdout, re.MULTILINE)
        if found:
            result[key] = float(found.group(1)) if key == "slowestMoveMs" else int(found.group(1))
    if done.returncode != 0 or "wins" not in result:
        return None, done.stderr.strip() or f"exit {done.returncode}"
    result["grade"] = grade(result["wins"], result["losses"])
    return result, ""


def average(total, runs):
    return round(total / runs, 4) if runs else 0.0


def store(path, r):
    """Writes the measured statistics and grade into the layout's own file."""
    lay = records.read(path)
    runs = r["wins"] + r["losses"]
    data = {"wins": r["wins"], "losses": r["losses"], "streaksAvg": average(r["streaks"], runs),
            "lostGameCardsOnTableAvg": average(r["onTable"], r["losses"]),
            "wonGameCardsInStockAvg": average(r["inStock"], r["wins"])}
    if lay.challengeSequence:
        entry = next((e for e in lay.challengesAnalyzerData if e["challengeSequence"] == lay.challengeSequence), None)
        if entry is None:
            entry = records.empty_challenge_data(lay.challengeSequence)
            lay.challengesAnalyzerData.append(entry)
        entry.update(data, lossesWithChallengeDone=r.get("lossesWithChallengeDone", 0),
                     tableCleared=r.get("tableCleared", 0), tableNotCleared=r.get("tableNotCleared", 0))
        if not entry["manualDifficulty"]:
            entry["challengeDifficulty"] = r["grade"]
    else:
        lay.analyzerData = data
        if not lay.manualDifficulty:
            lay.difficulty = r["grade"]
    records.write(lay, os.path.dirname(path))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="processes at a time (all cores)")
    parser.add_argument("--only", nargs="*", help="layout names to play, by default every layout")
    parser.add_argument("--out", default=os.path.join(PROJECT, "build", "analyzer_results.json"))
    parser.add_argument("--no-store", action="store_true", help="leave the layout files as they are")
    parser.add_argument("--bin", default=next((b for b in BUILDS if os.access(b, os.X_OK)), BUILDS[0]))
    parser.add_argument("--root", default=PROJECT)
    args = parser.parse_args(argv)
    if not os.access(args.bin, os.X_OK):
        print(f"no analyzer at {args.bin}; build it or name it with --bin", file=sys.stderr)
        return 2
    layouts = sorted(glob.glob(os.path.join(args.root, "content", "layouts", "regular", "*.json")))
    if args.only:
        layouts = [p for p in layouts if os.path.splitext(os.path.basename(p))[0] in set(args.only)]
    timing_dir = os.path.join(os.path.dirname(os.path.abspath(args.out)), "analyzer_timing")
    os.makedirs(timing_dir, exist_ok=True)
    results, failed = {}, 0
    if args.only and os.path.exists(args.out):
        with open(args.out) as f:
            results = json.load(f)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        jobs = {pool.submit(analyze, args.bin, path, args.runs, args.seed, timing_dir): path for path in layouts}
        for job in concurrent.futures.as_completed(jobs):
            path = jobs[job]
            name = os.path.splitext(os.path.basename(path))[0]
            result, error = job.result()
            if result is None:
                failed += 1
                print(f"{name}: {error}", file=sys.stderr)
                continue
            results[name] = result
            if not args.no_store:
                store(path, result)
    with open(args.out, "w") as f:
        json.dump(dict(sorted(results.items())), f, indent=1)
    slowest = max((r["slowestMoveMs"] for r in results.values() if not math.isnan(r.get("slowestMoveMs", 0))),
                  default=0)
    grades = {g: sum(1 for r in results.values() if r["grade"] == g) for g in range(1, 8)}
    print(f"{len(layouts)} layouts played {args.runs} times, {failed} failed; grades {grades}; "
          f"slowest move {slowest:.1f} ms; results in {args.out}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
