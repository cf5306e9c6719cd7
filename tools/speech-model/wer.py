"""Word error rate over normalised words (lower case, letters and digits)."""

import re


def words(text):
    return re.sub(r"[^a-z0-9' ]", " ", text.lower()).split()


def edit_distance(ref, hyp):
    prev = list(range(len(hyp) + 1))
    for i, r in enumerate(ref, 1):
        cur = [i] + [0] * len(hyp)
        for j, h in enumerate(hyp, 1):
            cur[j] = min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (r != h))
        prev = cur
    return prev[-1]


def word_error_rate(refs, hyps):
    errors = sum(edit_distance(words(r), words(h)) for r, h in zip(refs, hyps))
    total = sum(len(words(r)) for r in refs)
    return errors / max(1, total)
