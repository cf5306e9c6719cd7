#!/usr/bin/env python3
"""Writes the link order of `corvane`'s start-up code.

    order.py <program> <pages>

<pages> lists the code pages a run of <program> ran (offsets from its load
address, hexadecimal, one a line; PageTrace.c writes them). Prints each
function that overlaps one of those pages, once, in the program's current
address order, which keeps code that runs together next to each other."""
import subprocess
import sys

PAGE = 4096


def main():
    program, pages_file = sys.argv[1], sys.argv[2]
    with open(pages_file) as pages:
        ran = {int(line, 16) for line in pages if line.strip()}
    symbols = subprocess.run(["nm", "--defined-only", "--print-size", program],
                             capture_output=True, text=True, check=True).stdout
    functions = []
    for line in symbols.splitlines():
        fields = line.split()
        if len(fields) != 4 or fields[2] not in "tTwW":
            continue
        address, size, name = int(fields[0], 16), int(fields[1], 16), fields[3]
        first, last = address // PAGE, (address + max(size, 1) - 1) // PAGE
        if any(page * PAGE in ran for page in range(first, last + 1)):
            functions.append((address, name))
    written = set()
    for _, name in sorted(functions):
        if name not in written:
            written.add(name)
            print(name)


if __name__ == "__main__":
    main()
