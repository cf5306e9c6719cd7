#!/usr/bin/env python3
"""Speaks sentences with piper voices into WAV files, for the tests' speech.

    speak_piper.py VOICES_DIR < jobs

Each line of the input is one job: a voice name (VOICES_DIR/<name>.onnx), a tab,
the WAV file to write, a tab, the text. Files are written at the voice's own
sample rate, each beside its target and renamed into place, so that a reader
(another test sharing the speech cache) never sees half a file. Each voice is
loaded once however many jobs use it.

The voices speak without their random variation (no noise in the sound or the
lengths of the sounds): with it, each rendering of a sentence differed, so a
fresh machine's speech cache held a new draw of every test's speech and a word
error rate measured on one machine moved on the next; without it the same text
gives the same samples on every machine, whatever its number of cores.
"""

import os
import sys
import tempfile
import wave
from pathlib import Path

from piper import PiperVoice
from piper.config import SynthesisConfig

REPEATABLE = SynthesisConfig(noise_scale=0.0, noise_w_scale=0.0)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    voices_dir = Path(sys.argv[1])
    voices = {}
    for number, line in enumerate(sys.stdin, start=1):
        line = line.rstrip("\n")
        if not line:
            continue
        fields = line.split("\t", 2)
        if len(fields) != 3:
            sys.exit(f"line {number}: expected voice, file and text separated by tabs")
        name, target, text = fields
        if name not in voices:
            model = voices_dir / f"{name}.onnx"
            if not model.exists():
                sys.exit(f"no piper voice {model} (scripts/fetch-test-models.sh fetches the voices)")
            voices[name] = PiperVoice.load(str(model))
        folder = os.path.dirname(os.path.abspath(target))
        os.makedirs(folder, exist_ok=True)
        handle, partial = tempfile.mkstemp(dir=folder, prefix=".speaking-", suffix=".wav")
        try:
            with os.fdopen(handle, "wb") as out, wave.open(out, "wb") as wav:
                voices[name].synthesize_wav(text, wav, syn_config=REPEATABLE)
            os.chmod(partial, 0o644)
            os.replace(partial, target)
        except BaseException:
            os.unlink(partial)
            raise


if __name__ == "__main__":
    main()
