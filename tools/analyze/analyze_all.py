#!/usr/bin/env python3
"""Has the level bot play every shipped layout, on all cores, and writes the wins and losses of each.

  analyze_all.py [--runs N] [--seed N] [--out RESULTS.json] [--bin AMBREL_ANALYZE]

The results file is what `author.py tune RESULTS.json` reads: {name: {"wins": w, "losses": l}}, with the
slowest move of the bot on the layout in milliseconds beside them.
"""

import argparse
import concurrent.futures
import glob
import json
import os
import re
import subprocess
import sys

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The fast build first: a batch of every layout takes minutes there.
BUILDS = [os.path.join(PROJECT, "build", preset, "bin", "ambrel-analyze") for preset in ("release", "asan")]
SUMMARY = {"wins": r"^Total Wins - (\d+)$", "losses": r"^Total Losses - (\d+)$",
           "slowestMoveMs": r"^Slowest move ms - ([\d.e+-]+)$"}


def analyze(binary, path, runs, seed):
    done = subprocess.run([binary, path, "--runs", str(runs), "--seed", str(seed)], capture_output=True, text=True)
    result = {}
    for key, pattern in SUMMARY.items():
        found = re.search(pattern, done.stdout, re.MULTILINE)
        if found:
            result[key] = float(found.group(1)) if key == "slowestMoveMs" else int(found.group(1))
    if done.returncode != 0 or "wins" not in result:
        return None, done.stderr.strip() or f"exit {done.returncode}"
    return result, ""


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--out", default=os.path.join(PROJECT, "build", "analyzer_results.json"))
    parser.add_argument("--bin", default=next((b for b in BUILDS if os.access(b, os.X_OK)), BUILDS[0]))
    parser.add_argument("--root", default=PROJECT)
    args = parser.parse_args(argv)
    if not os.access(args.bin, os.X_OK):
        print(f"no analyzer at {args.bin}; build it or name it with --bin", file=sys.stderr)
        return 2
    layouts = sorted(glob.glob(os.path.join(args.root, "content", "layouts", "regular", "*.json")))
    results, failed = {}, 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
        jobs = {pool.submit(analyze, args.bin, path, args.runs, args.seed): path for path in layouts}
        for job in concurrent.futures.as_completed(jobs):
            name = os.path.splitext(os.path.basename(jobs[job]))[0]
            result, error = job.result()
            if result is None:
                failed += 1
                print(f"{name}: {error}", file=sys.stderr)
            else:
                results[name] = result
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "w") as f:
        json.dump(dict(sorted(results.items())), f, indent=1)
    slowest = max((r["slowestMoveMs"] for r in results.values() if "slowestMoveMs" in r), default=0)
    print(f"{len(results)} layouts played {args.runs} times, {failed} failed; slowest move {slowest:.1f} ms; "
          f"results in {args.out}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
