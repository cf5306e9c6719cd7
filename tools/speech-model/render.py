"""Speaks sentences with espeak-ng into 16 kHz mono clips.

Each clip varies voice, rate, pitch and gain; silence around the speech is
trimmed so that a clip starts and ends with the voice (the trainer places
clips and knows their exact start and end). Clips are stored together in one
int16 array with an index, so the trainer loads them in one read.
"""

import json
import os
import random
import subprocess
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor

import numpy as np

import corpus

BASES = ["en", "en-us", "en-gb-scotland", "en-gb-x-rp", "en-029", "en-us-nyc", "en-gb-x-gbclan"]
VARIANTS = ["", "+m1", "+m3", "+m4", "+m5", "+m6", "+m7", "+f1", "+f2", "+f3", "+f4", "+f5"]
# Never in training: its variant appears with no base at all.
HELDOUT_VOICE = "en-us+m2"
TRAIN_VOICES = [b + v for b in BASES for v in VARIANTS]
SAMPLE_RATE = 16000


def speak(text, voice, rate, pitch):
    """The sentence as float samples at 16 kHz, trimmed to the voice."""
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        out = os.path.join(tmp, "out.raw")
        subprocess.run(["espeak-ng", "-v", voice, "-s", str(rate), "-p", str(pitch), "-w", raw, "--", text],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["sox", raw, "-r", str(SAMPLE_RATE), "-c", "1", "-b", "16", "-e", "signed-integer",
                        "-t", "raw", out], check=True)
        samples = np.fromfile(out, dtype=np.int16).astype(np.float32) / 32768.0
    # Trim to the first and last 10 ms frame above -45 dBFS.
    frame = SAMPLE_RATE // 100
    n = len(samples) // frame
    energy = np.sqrt((samples[: n * frame].reshape(n, frame) ** 2).mean(axis=1) + 1e-12)
    voiced = np.nonzero(energy > 10 ** (-45 / 20))[0]
    if len(voiced) == 0:
        return samples
    return samples[voiced[0] * frame: (voiced[-1] + 1) * frame]


def render_one(job):
    text, voice, rate, pitch, gain = job
    samples = speak(text, voice, rate, pitch) * gain
    peak = float(np.abs(samples).max()) if len(samples) else 0.0
    if peak > 0.99:
        samples *= 0.99 / peak
    return (np.clip(samples, -1, 1) * 32767).astype(np.int16)


def jobs_for(sentences, voices, per_sentence, seed):
    rng = random.Random(seed)
    jobs = []
    for s in sentences:
        for v in rng.sample(voices, per_sentence) if per_sentence < len(voices) else voices:
            jobs.append((s, v, rng.randint(130, 200), rng.randint(25, 75), 10 ** (rng.uniform(-12, 3) / 20)))
    return jobs


def render(jobs, path, workers):
    with ProcessPoolExecutor(workers) as pool:
        clips = list(pool.map(render_one, jobs, chunksize=16))
    offsets = np.cumsum([0] + [len(c) for c in clips])
    np.save(path + ".npy", np.concatenate(clips))
    index = [{"text": j[0], "voice": j[1], "rate": j[2], "pitch": j[3], "start": int(offsets[i]),
              "length": int(len(clips[i]))} for i, j in enumerate(jobs)]
    with open(path + ".json", "w") as f:
        json.dump(index, f)
    return index


def main(out_dir, train_sentences=4000, heldout_sentences=120, per_sentence=3, workers=None):
    workers = workers or max(1, (os.cpu_count() or 2))
    os.makedirs(out_dir, exist_ok=True)
    train, heldout = corpus.split(train_sentences, heldout_sentences)
    with open(os.path.join(out_dir, "sentences.json"), "w") as f:
        json.dump({"train": train, "heldout": heldout}, f, indent=0)
    render(jobs_for(train, TRAIN_VOICES, per_sentence, 1), os.path.join(out_dir, "train"), workers)
    # Held out: each sentence once in a training voice and once in the voice never trained on.
    held = jobs_for(heldout, TRAIN_VOICES, 1, 2) + jobs_for(heldout, [HELDOUT_VOICE], 1, 3)
    render(held, os.path.join(out_dir, "heldout"), workers)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "data")
