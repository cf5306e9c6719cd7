"""Teaches the encoder to hear before the decoder learns to write.

Encoder only, with a letter CTC head, on single clips with a little silence
around them. From scratch the full model sits for a long time on the
language-model plateau (the decoder guesses sentences without listening);
an encoder that already spells the words gives its cross-attention something
to find. train.py starts from the checkpoint this writes.
"""

import argparse
import math
import os
import random
import time

import numpy as np
import torch
import torch.nn.functional as F

import features
from model import SpeechModel
from tokens import TOKENS
from train import Clips, LETTERS

BLANK = 0


def clip_batch(clips, rng, size):
    mels, lengths, labels = [], [], []
    sr = features.SAMPLE_RATE
    for _ in range(size):
        i = rng.randrange(len(clips))
        clip = clips.samples(i)
        audio = np.concatenate([np.zeros(int(rng.uniform(0, 0.6) * sr), np.float32), clip,
                                np.zeros(int(rng.uniform(0.05, 0.6) * sr), np.float32)])
        if rng.random() < 0.6:
            level = 10 ** (rng.uniform(-75, -38) / 20)
            audio = audio + np.random.default_rng(rng.randrange(1 << 30)).normal(0, level, len(audio)).astype(np.float32)
        mel = features.log_mel(audio)
        mel = mel[:, : mel.shape[1] // 2 * 2]
        mels.append(mel)
        lengths.append(mel.shape[1] // 2)
        labels.append([LETTERS.index(c) + 1 for c in clips.index[i]["text"]])
    frames = max(m.shape[1] for m in mels)
    batch = torch.stack([F.pad(m, (0, frames - m.shape[1]), value=float(m.min())) for m in mels])
    return batch, torch.tensor(lengths), labels


def greedy_letters(log_probs, length):
    best = log_probs[:length].argmax(-1).tolist()
    out, last = [], BLANK
    for b in best:
        if b != last and b != BLANK:
            out.append(LETTERS[b - 1])
        last = b
    return "".join(out)


def letter_error(model, head, heldout, count=40):
    model.eval()
    errors = total = 0
    shown = None
    with torch.no_grad():
        for i in range(0, len(heldout), max(1, len(heldout) // count)):
            audio = np.concatenate([np.zeros(4000, np.float32), heldout.samples(i), np.zeros(4000, np.float32)])
            mel = features.log_mel(audio)
            mel = mel[:, : mel.shape[1] // 2 * 2]
            lp = head(model.encoder(mel[None]))[0].log_softmax(-1)
            heard = greedy_letters(lp, lp.shape[0])
            said = heldout.index[i]["text"]
            errors += levenshtein(said, heard)
            total += len(said)
            shown = shown or (said, heard)
    model.train()
    print(f"  said: {shown[0]}\n  heard: {shown[1]}", flush=True)
    return errors / total


def levenshtein(a, b):
    row = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        prev, row[0] = row[0], i
        for j, cb in enumerate(b, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (ca != cb))
    return row[-1]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--data", default="data")
    p.add_argument("--out", default="run")
    p.add_argument("--steps", type=int, default=3000)
    p.add_argument("--batch", type=int, default=32)
    p.add_argument("--width", type=int, default=160)
    p.add_argument("--heads", type=int, default=5)
    p.add_argument("--audio-layers", type=int, default=4)
    p.add_argument("--text-layers", type=int, default=2)
    p.add_argument("--lr", type=float, default=2e-3)
    p.add_argument("--threads", type=int, default=4)
    p.add_argument("--seed", type=int, default=20261217)
    p.add_argument("--stop-at", type=int, help="stop after this step (the schedule still spans --steps)")
    p.add_argument("--eval-every", type=int, default=200)
    args = p.parse_args()

    torch.set_num_threads(args.threads)
    os.makedirs(args.out, exist_ok=True)
    clips = Clips(os.path.join(args.data, "train"))
    heldout = Clips(os.path.join(args.data, "heldout"))
    torch.manual_seed(args.seed)
    model = SpeechModel(args.width, args.heads, args.audio_layers, args.text_layers, 448, TOKENS.used,
                        TOKENS.vocab_size)
    head = torch.nn.Linear(args.width, len(LETTERS) + 1)
    params = list(model.encoder.parameters()) + list(head.parameters())
    opt = torch.optim.AdamW(params, lr=args.lr, betas=(0.9, 0.98), weight_decay=0.01)
    rng = random.Random(args.seed)
    step = 0
    checkpoint = os.path.join(args.out, "pretrain.pt")
    if os.path.exists(checkpoint):
        state = torch.load(checkpoint)
        model.load_state_dict(state["model"])
        head.load_state_dict(state["ctc_head"])
        opt.load_state_dict(state["opt"])
        step, _ = state["step"], rng.setstate(state["rng"])
        print(f"resumed at step {step}", flush=True)
    warmup = 300
    started = time.time()
    while step < min(args.steps, args.stop_at or args.steps):
        lr = args.lr * min(1.0, (step + 1) / warmup) * (0.5 * (1 + math.cos(math.pi * step / args.steps)) * 0.9 + 0.1)
        for group in opt.param_groups:
            group["lr"] = lr
        mel, lengths, labels = clip_batch(clips, rng, args.batch)
        lp = head(model.encoder(mel)).log_softmax(-1).transpose(0, 1)
        flat = torch.tensor([c for cs in labels for c in cs])
        loss = F.ctc_loss(lp, flat, lengths, torch.tensor([len(cs) for cs in labels]), blank=BLANK, zero_infinity=True)
        opt.zero_grad()
        loss.backward()
        torch.nn.utils.clip_grad_norm_(params, 1.0)
        opt.step()
        step += 1
        if step % 20 == 0:
            print(f"step {step} ctc {loss.item():.3f} lr {lr:.2e} {(time.time() - started) / 20:.2f}s/step", flush=True)
            started = time.time()
        if step % args.eval_every == 0 or step == args.steps:
            torch.save({"model": model.state_dict(), "ctc_head": head.state_dict(), "opt": opt.state_dict(),
                        "step": step, "rng": rng.getstate(), "args": vars(args)}, checkpoint + ".tmp")
            os.replace(checkpoint + ".tmp", checkpoint)
            print(f"step {step} held-out letter error {100 * letter_error(model, head, heldout):.1f}%", flush=True)
            started = time.time()


if __name__ == "__main__":
    main()
