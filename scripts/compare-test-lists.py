#!/usr/bin/env python3
"""Compares what CTest runs in two build folders, test by test.

Usage:
  (cd <build-a> && ctest -N --show-only=json-v1) > a.json
  (cd <build-b> && ctest -N --show-only=json-v1) > b.json
  scripts/compare-test-lists.py a.json b.json [--renamed OLD=NEW ...]

Prints the tests only one side has and, for the tests both have, every
property among LABELS, RESOURCE_LOCK, ENVIRONMENT, TIMEOUT and DISABLED that
differs; prints nothing and exits 0 when the two runs are the same. Moving
tests between programs must leave all of these alone (the command and the
working folder may change). --renamed pairs a test's old name with its new
one when a move had to rename it.
"""

import argparse
import json
import re
import sys
from collections import Counter, defaultdict

COMPARED = ("LABELS", "RESOURCE_LOCK", "ENVIRONMENT", "TIMEOUT", "DISABLED")
# CTest keeps labels and locks as sets; the environment keeps its order
# (a later assignment wins).
UNORDERED = {"LABELS", "RESOURCE_LOCK"}
# A value-parameterised test whose parameter GoogleTest can only print as
# bytes is named after them, pointers included, so its name changes with
# every build; such tests are compared by the rest of their name, as a group.
# (A long parameter is cut short, so the bytes run to the end of the name.)
PRINTED_BYTES = re.compile(r"(  # GetParam\(\) = )?\d+-byte object <.*$")


def stable_name(name):
    return PRINTED_BYTES.sub("<bytes>", name)


def load(path):
    with open(path, encoding="utf-8") as f:
        tests = json.load(f)["tests"]
    names = Counter(t["name"] for t in tests)
    duplicates = sorted(n for n, c in names.items() if c > 1)
    result = defaultdict(list)
    for test in tests:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        compared = {}
        for name in COMPARED:
            value = properties.get(name)
            if name in UNORDERED and isinstance(value, list):
                value = sorted(set(value))
            compared[name] = value
        result[stable_name(test["name"])].append(compared)
    for name in result:
        result[name].sort(key=repr)
    return result, duplicates


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--renamed", action="append", default=[], metavar="OLD=NEW")
    args = parser.parse_args()

    before, before_duplicates = load(args.before)
    after, after_duplicates = load(args.after)
    for old_new in args.renamed:
        old, _, new = old_new.partition("=")
        if old in before:
            before[new] = before.pop(old)

    lines = []
    for side, duplicates in (("before", before_duplicates), ("after", after_duplicates)):
        lines += [f"twice {side}: {name}" for name in duplicates]
    lines += [f"only before: {name}" for name in sorted(before.keys() - after.keys())]
    lines += [f"only after: {name}" for name in sorted(after.keys() - before.keys())]
    for name in sorted(before.keys() & after.keys()):
        if len(before[name]) != len(after[name]):
            lines.append(f"{name}: {len(before[name])} tests -> {len(after[name])}")
            continue
        for old, new in zip(before[name], after[name]):
            for prop in COMPARED:
                if old[prop] != new[prop]:
                    lines.append(f"{name}: {prop} {old[prop]!r} -> {new[prop]!r}")
    for line in lines:
        print(line)
    count = lambda tests: sum(len(group) for group in tests.values())
    print(f"{count(before)} tests before, {count(after)} after, {len(lines)} differences",
          file=sys.stderr)
    return 1 if lines else 0


if __name__ == "__main__":
    sys.exit(main())
