"""Trains the test speech model on rendered clips; resumes from its last checkpoint.

Each example is a window as the speech library feeds it: a stretch of audio
(clips separated by pauses, a lead-in of silence, optional noise) followed by
the zero padding that ends every input. Its target is what the library's
default decoding expects for that window:

    <|start|> words <|end|> <|start|> words <|end|> ... <|endoftext|>

- the first start is at most 1.00 s (the library forbids a later first stamp);
- an utterance cut by the end of the window adds only its start stamp, so the
  library's next window begins where it starts; a window holding nothing but
  such a cut (or no speech) is just <|endoftext|>, which the library takes as
  "nothing more here" at the end of its input.
"""

import argparse
import json
import math
import os
import random
import time

import numpy as np
import torch
import torch.nn.functional as F

import corpus
import features
from model import SpeechModel
from tokens import TOKENS
from wer import word_error_rate

FRAMES_PER_SECOND = 100
# The encoder's alignment loss spells the words: letters are frequent and
# short, so it finds them sooner than whole words.
LETTERS = " abcdefghijklmnopqrstuvwxyz'"


def stamp(seconds):
    return TOKENS.timestamp(min(30.0, max(0.0, seconds)))


class Clips:
    def __init__(self, path):
        self.audio = np.load(path + ".npy", mmap_mode="r")
        with open(path + ".json") as f:
            self.index = json.load(f)

    def samples(self, i):
        entry = self.index[i]
        return np.asarray(self.audio[entry["start"]: entry["start"] + entry["length"]], dtype=np.float32) / 32768.0

    def __len__(self):
        return len(self.index)


def make_window(clips, rng, window_seconds, pad_seconds, continues=False):
    """Audio, padding frames and the target tokens of one training window."""
    sr = features.SAMPLE_RATE
    length = int(window_seconds * sr)
    audio = np.zeros(length + (sr * 10 if continues else 0), dtype=np.float32)
    placed = []  # (start s, end s, text)
    t = rng.choice([0.0, rng.uniform(0.0, 0.6), rng.uniform(0.0, 1.5), rng.uniform(0.0, 3.5)])
    silent = rng.random() < 0.03
    while not silent and t < len(audio) / sr - 0.2:
        i = rng.randrange(len(clips))
        clip = clips.samples(i)
        start = int(t * sr)
        end = min(len(audio), start + len(clip))
        audio[start:end] += clip[: end - start]
        placed.append((start / sr, (start + len(clip)) / sr, clips.index[i]["text"]))
        t = (start + len(clip)) / sr + rng.choice([rng.uniform(0.25, 0.8), rng.uniform(0.5, 2.0), rng.uniform(1.0, 4.0)])
    if rng.random() < 0.6:
        level = 10 ** (rng.uniform(-75, -38) / 20)
        audio += np.random.default_rng(rng.randrange(1 << 30)).normal(0, level, len(audio)).astype(np.float32)
    if not continues:
        audio = audio[:length]

    frames = int(round((window_seconds + pad_seconds) * FRAMES_PER_SECOND / 2)) * 2
    mel = features.log_mel(audio, frames=frames) if not continues else features.log_mel(audio)[:, :frames]

    tokens = [TOKENS.sot]
    said = []  # words of the complete sentences, for the encoder's alignment loss
    complete = 0
    for start, end, text in placed:
        if start >= window_seconds - 0.04:
            break
        if end <= window_seconds:
            first = complete == 0
            tokens.append(stamp(min(start, 1.0) if first else start))
            tokens += [TOKENS.word(w) for w in text.split()]
            said += [LETTERS.index(c) + 1 for c in (" " + text if said else text)]
            tokens.append(stamp(end))
            complete += 1
        else:
            if complete:
                tokens.append(stamp(start))
            break
    tokens.append(TOKENS.eot)
    return mel, tokens, said


def batch(clips, rng, size, full):
    mels, seqs, words = [], [], []
    # Short windows of one batch share a length, so little of the batch is filler.
    length = rng.uniform(2.5, 10.0)
    for _ in range(size):
        if full:
            continues = rng.random() < 0.25
            seconds = 30.0 if continues else rng.uniform(2.0, 30.0)
            mel, toks, said = make_window(clips, rng, seconds, 30.0 - seconds, continues)
        else:
            seconds = length * rng.uniform(0.85, 1.0)
            mel, toks, said = make_window(clips, rng, seconds, rng.choice([0.0, 0.0, rng.uniform(0.2, 2.0)]))
        mels.append(mel)
        seqs.append(toks)
        words.append(said)
    frames = max(m.shape[1] for m in mels)
    mel_batch = torch.stack([F.pad(m, (0, frames - m.shape[1]), value=float(m[:, -1].min())) for m in mels])
    width = max(len(s) for s in seqs) - 1
    inputs = torch.zeros(len(seqs), width, dtype=torch.long)
    targets = torch.full((len(seqs), width), -100, dtype=torch.long)
    for b, s in enumerate(seqs):
        compact = [TOKENS.compact(t) for t in s]
        inputs[b, : len(s) - 1] = torch.tensor(compact[:-1])
        targets[b, : len(s) - 1] = torch.tensor(compact[1:])
    return mel_batch, inputs, targets, words


def greedy(model, mel, limit=120):
    """Plain greedy decoding of one window (for progress reports only)."""
    audio = model.encoder(mel[None])
    seq = [TOKENS.compact(TOKENS.sot)]
    words = []
    for _ in range(limit):
        logits = model.decoder(torch.tensor([seq]), audio)[0, -1, :-1]
        nxt = int(logits.argmax())
        token = TOKENS.used[nxt]
        if token == TOKENS.eot:
            break
        seq.append(nxt)
        if token in TOKENS.word_of:
            words.append(TOKENS.word_of[token])
    return " ".join(words)


def evaluate(model, heldout, count=40):
    model.eval()
    refs, hyps = [], []
    with torch.no_grad():
        for i in range(0, len(heldout), max(1, len(heldout) // count)):
            samples = heldout.samples(i)
            audio = np.concatenate([np.zeros(8000, np.float32), samples, np.zeros(4000, np.float32)])
            hyps.append(greedy(model, features.log_mel(audio, frames=features.CHUNK_FRAMES)))
            refs.append(heldout.index[i]["text"])
    model.train()
    print(f"  said: {refs[0]}\n  heard: {hyps[0]}", flush=True)
    return word_error_rate(refs, hyps)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--data", default="data")
    p.add_argument("--out", default="run")
    p.add_argument("--steps", type=int, default=2500)
    p.add_argument("--batch", type=int, default=12)
    p.add_argument("--full-batch", type=int, default=2)
    p.add_argument("--full-every", type=int, default=6)
    p.add_argument("--width", type=int, default=160)
    p.add_argument("--heads", type=int, default=5)
    p.add_argument("--audio-layers", type=int, default=4)
    p.add_argument("--text-layers", type=int, default=2)
    p.add_argument("--lr", type=float, default=1e-3)
    p.add_argument("--threads", type=int, default=2)
    p.add_argument("--seed", type=int, default=20261217)
    p.add_argument("--eval-every", type=int, default=250)
    p.add_argument("--ctc-weight", type=float, default=1.0)
    args = p.parse_args()

    torch.set_num_threads(args.threads)
    os.makedirs(args.out, exist_ok=True)
    clips = Clips(os.path.join(args.data, "train"))
    heldout = Clips(os.path.join(args.data, "heldout"))

    torch.manual_seed(args.seed)
    model = SpeechModel(args.width, args.heads, args.audio_layers, args.text_layers, 448, TOKENS.used,
                        TOKENS.vocab_size)
    ctc_head = torch.nn.Linear(args.width, len(LETTERS) + 1)
    opt = torch.optim.AdamW(list(model.parameters()) + list(ctc_head.parameters()), lr=args.lr, betas=(0.9, 0.98),
                            weight_decay=0.01)
    step = 0
    rng = random.Random(args.seed)
    checkpoint = os.path.join(args.out, "checkpoint.pt")
    if os.path.exists(checkpoint):
        state = torch.load(checkpoint)
        model.load_state_dict(state["model"])
        ctc_head.load_state_dict(state["ctc_head"])
        opt.load_state_dict(state["opt"])
        step = state["step"]
        rng.setstate(state["rng"])
        torch.set_rng_state(state["torch_rng"])
        print(f"resumed at step {step}", flush=True)

    warmup = 200
    started = time.time()
    while step < args.steps:
        lr = args.lr * min(1.0, (step + 1) / warmup) * (0.5 * (1 + math.cos(math.pi * min(1.0, step / args.steps))) * 0.95 + 0.05)
        for group in opt.param_groups:
            group["lr"] = lr
        full = step % args.full_every == args.full_every - 1
        mel, inputs, targets, words = batch(clips, rng, args.full_batch if full else args.batch, full)
        audio = model.encoder(mel)
        logits = model.decoder(inputs, audio)
        loss = F.cross_entropy(logits.reshape(-1, logits.shape[-1]), targets.reshape(-1), ignore_index=-100)
        # CTC over letters on the encoder (training only, not exported): it
        # teaches the encoder where the words are long before the decoder's
        # attention would find them by itself.
        log_probs = ctc_head(audio).log_softmax(-1).transpose(0, 1)
        flat = torch.tensor([w for ws in words for w in ws], dtype=torch.long)
        lengths = torch.tensor([len(ws) for ws in words], dtype=torch.long)
        frames = torch.full((len(words),), log_probs.shape[0], dtype=torch.long)
        ctc = F.ctc_loss(log_probs, flat, frames, lengths, blank=0, zero_infinity=True)
        loss = loss + args.ctc_weight * ctc
        opt.zero_grad()
        loss.backward()
        torch.nn.utils.clip_grad_norm_(model.parameters(), 1.0)
        opt.step()
        step += 1
        if step % 10 == 0:
            print(f"step {step} loss {loss.item():.4f} ctc {ctc.item():.3f} lr {lr:.2e} {'full' if full else 'short'} "
                  f"{(time.time() - started) / 10:.2f}s/step", flush=True)
            started = time.time()
        if step % 100 == 0 or step == args.steps:
            torch.save({"model": model.state_dict(), "ctc_head": ctc_head.state_dict(), "opt": opt.state_dict(), "step": step, "rng": rng.getstate(),
                        "torch_rng": torch.get_rng_state(), "args": vars(args)}, checkpoint + ".tmp")
            os.replace(checkpoint + ".tmp", checkpoint)
        if step % args.eval_every == 0:
            print(f"step {step} held-out WER (greedy, 30 s windows) {100 * evaluate(model, heldout):.1f}%", flush=True)
            started = time.time()


if __name__ == "__main__":
    main()
