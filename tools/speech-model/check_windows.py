"""Word error rates of an exported model through whisper.cpp's command-line
transcriber, on held-out sentences alone and several to a window.

    check_windows.py MODEL --cli PATH [--work DIR] [--sentences 4] [--pause 1.2] [--files 6] [--singles 20]
                     [--jobs 1]

The files are made the way the test suite makes them (espeak-ng's own
silence kept, resampled by sox, pauses of silence between sentences, half a
pause first) from tests/fixtures/speech-model/heldout.tsv, in the voices it
names: rows 0-119 trained voices, rows 120-239 the unheard one. Decoding is
the batch engine's: greedy, five candidates on fallback, no carried context.

A figure moves by several points from one checkpoint to the next on a dozen
files; --files 12 (24 files, about 640 words) is the largest count whose
sentences stay apart from the single ones at the end of the list.
"""

import argparse
import concurrent.futures
import os
import subprocess
import sys
import wave

from wer import edit_distance, word_error_rate, words

HERE = os.path.dirname(os.path.abspath(__file__))
HELDOUT = os.path.join(HERE, "..", "..", "tests", "fixtures", "speech-model", "heldout.tsv")
RATE = 16000


def heldout_rows():
    rows = []
    with open(HELDOUT) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                voice, rate, pitch, text = line.rstrip("\n").split("\t")
                rows.append((voice, int(rate), int(pitch), text))
    return rows


def spoken(row, scratch):
    voice, rate, pitch, text = row
    raw, out = os.path.join(scratch, "raw.wav"), os.path.join(scratch, "out.raw")
    subprocess.run(["espeak-ng", "-v", voice, "-s", str(rate), "-p", str(pitch), "-w", raw, "--", text], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["sox", raw, "-r", str(RATE), "-c", "1", "-b", "16", "-e", "signed-integer", "-t", "raw", out],
                   check=True)
    with open(out, "rb") as f:
        return f.read()


def make_file(rows, pause, path, scratch):
    gap = b"\0\0" * int(pause * RATE)
    samples = gap[: len(gap) // 4 * 2] + b"".join(spoken(r, scratch) + gap for r in rows)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples)


def transcribe(cli, model, path, threads):
    """The transcript with its stamps, one segment a line. (whisper-cli's -nt
    would not just hide the stamps: it decodes without them, which this model
    never learned.)"""
    command = [cli, "-m", model, "-f", path, "-l", "en", "-bs", "1", "-bo", "5", "-mc", "0", "-t", str(threads)]
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout.strip()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("model")
    p.add_argument("--cli", required=True, help="whisper.cpp's whisper-cli")
    p.add_argument("--work", default="/var/tmp/corvane-speech-check")
    p.add_argument("--sentences", type=int, default=4, help="sentences per window")
    p.add_argument("--pause", type=float, default=1.2, help="seconds between sentences")
    p.add_argument("--files", type=int, default=6, help="several-sentence files per voice group")
    p.add_argument("--singles", type=int, default=20, help="single-sentence files per voice group")
    p.add_argument("--threads", type=int, default=4, help="whisper-cli threads per file")
    p.add_argument("--jobs", type=int, default=1, help="files decoded at the same time")
    p.add_argument("--show", action="store_true", help="print every file's transcript with its stamps")
    args = p.parse_args()
    rows = heldout_rows()
    if len(rows) != 240:
        sys.exit(f"{HELDOUT}: expected 240 rows, found {len(rows)}")
    os.makedirs(args.work, exist_ok=True)
    scratch = os.path.join(args.work, "scratch")
    os.makedirs(scratch, exist_ok=True)

    k = args.sentences
    # The unheard voice's several-sentence files take the sentences after the
    # trained voices' ones, so neither group reads a sentence twice.
    if 2 * args.files * k > 120 - args.singles:
        sys.exit(f"--files {args.files} of {k} sentences would reuse the {args.singles} single sentences: "
                 f"at most {(120 - args.singles) // (2 * k)} files per voice group")
    # Several sentences to a window: sentences 0.. in their trained voices, the
    # next ones in the unheard voice; single sentences from the end of the list.
    jobs = []
    for group, offset in (("trained", 0), ("unheard", 120)):
        for f in range(args.files):
            first = (f + (args.files if group == "unheard" else 0)) * k
            jobs.append(("several", group, offset + first, rows[offset + first: offset + first + k]))
        for s in range(120 - args.singles, 120):
            jobs.append(("single", group, offset + s, [rows[offset + s]]))

    def run(job):
        kind, group, chosen, name = job
        path = os.path.join(args.work, name)
        if not os.path.exists(path):
            # Each file has its own scratch folder, so files can be made side by side.
            own = os.path.join(scratch, os.path.splitext(name)[0])
            os.makedirs(own, exist_ok=True)
            make_file(chosen, args.pause, path + ".tmp", own)
            os.replace(path + ".tmp", path)
        return transcribe(args.cli, args.model, path, args.threads)

    # A file is named after the rows it holds, so files made for another count
    # are reused only where they hold the same sentences.
    named = []
    for kind, group, first, chosen in jobs:
        name = f"several-{k}x{args.pause:g}-row{first}.wav" if kind == "several" else f"single-row{first}.wav"
        named.append((kind, group, chosen, name))
    with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
        transcripts = list(pool.map(run, named))

    results = {}
    for (kind, group, chosen, _), stamped in zip(named, transcripts):
        said = " ".join(r[3] for r in chosen)
        if args.show and kind == "several":
            print(f"[{group}] said: {said}\n{stamped}\n", flush=True)
        heard = " ".join(line.split("]", 1)[-1] for line in stamped.splitlines())
        results.setdefault((kind, group), []).append((said, heard))

    for kind in ("several", "single"):
        both = []
        for group in ("trained", "unheard"):
            pairs = results[(kind, group)]
            both += pairs
            errors = sum(edit_distance(words(s), words(h)) for s, h in pairs)
            total = sum(len(words(s)) for s, _ in pairs)
            print(f"{kind} {group}: {100 * word_error_rate(*zip(*pairs)):.1f}% WER ({errors}/{total} words, {len(pairs)} files)")
        print(f"{kind} all: {100 * word_error_rate(*zip(*both)):.1f}% WER")


if __name__ == "__main__":
    main()
