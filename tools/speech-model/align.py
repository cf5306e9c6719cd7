"""Finds where each word of every training clip is spoken.

The decoder that writes one segment per word needs each word's start and end.
espeak-ng does not report them, so they come from the trained encoder's letter
CTC: the best path through its letters for the known sentence puts each letter
at a frame, and a word runs from its first letter to its last. Written once
per data folder as train.words.json (seconds from the clip's start, per word).
"""

import argparse
import json
import os

import numpy as np
import torch
import torch.nn.functional as F

import export
import features
from model import SpeechModel
from tokens import TOKENS
from train import LETTERS, Clips, ctc_alignment

LEAD = 0.3  # seconds of silence before each clip, as the clips are heard in training
FRAME = 0.02  # seconds per encoder frame


def word_times(text, at, length):
    """(start, end) seconds of each word from its letters' frames."""
    times, pos = [], 0
    for word in text.split():
        pos = text.index(word, pos)
        frames = [at[k] for k in range(pos, pos + len(word)) if at[k] is not None]
        pos += len(word)
        if not frames:
            times.append(None)
            continue
        start = max(0.0, min(frames) * FRAME - LEAD - 0.04)
        end = min(length, max(frames) * FRAME - LEAD + 0.08)
        times.append((round(start, 3), round(max(end, start + 0.06), 3)))
    # A word the path missed sits between its neighbours.
    for k, t in enumerate(times):
        if t is None:
            before = times[k - 1][1] if k and times[k - 1] else 0.0
            after = next((u[0] for u in times[k + 1:] if u), length)
            times[k] = (round(before, 3), round(max(after, before + 0.06), 3))
    return times


def stamped_word_times(model, mel, texts, lengths):
    """(start, end) seconds of each word of a batch of clips, from the stamps
    the model itself writes around each word when it is made to write the
    known words (greedy over the stamps the library would allow: never
    earlier than the last one). For a model whose letter head is gone this is
    the alignment it learned to write."""
    audio = model.encoder(mel)
    words = [[TOKENS.compact(TOKENS.word(w)) for w in t.split()] for t in texts]
    seq = torch.full((len(texts), 1 + 3 * max(len(w) for w in words)), TOKENS.compact(TOKENS.eot), dtype=torch.long)
    seq[:, 0] = TOKENS.compact(TOKENS.sot)
    first_stamp = TOKENS.compact(TOKENS.timestamp(0.0))
    last = torch.full((len(texts),), first_stamp, dtype=torch.long)
    stamps = [[] for _ in texts]
    for k in range(max(len(w) for w in words)):
        for half in range(2):
            at = 1 + 3 * k + 2 * half
            logits = model.decoder(seq[:, :at], audio)[:, -1, :-1]
            allowed = torch.arange(logits.shape[1])[None, :] >= last[:, None]
            allowed[:, : first_stamp] = False
            chosen = logits.masked_fill(~allowed, float("-inf")).argmax(-1)
            seq[:, at] = chosen
            last = chosen
            for b in range(len(texts)):
                if k < len(words[b]):
                    stamps[b].append(0.02 * int(chosen[b] - first_stamp))
            if half == 0:
                seq[:, at + 1] = torch.tensor([w[k] if k < len(w) else TOKENS.compact(TOKENS.eot) for w in words])
    result = []
    for b, text in enumerate(texts):
        pairs = stamps[b]
        result.append([(round(max(0.0, pairs[2 * j] - LEAD), 3),
                        round(min(lengths[b], max(pairs[2 * j + 1] - LEAD, pairs[2 * j] - LEAD + 0.06)), 3))
                       for j in range(len(text.split()))])
    return result


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--data", required=True)
    p.add_argument("--checkpoint", help="a checkpoint with an encoder and its letter CTC head")
    p.add_argument("--threads", type=int, default=4)
    p.add_argument("--batch", type=int, default=48)
    p.add_argument("--stamps", help="an exported model file: take each word's times from the stamps it writes "
                                    "instead of from a letter head")
    p.add_argument("--limit", type=int, help="only the first this many clips (train.py then uses only those)")
    args = p.parse_args()
    torch.set_num_threads(args.threads)

    if args.stamps:
        model, head = export.read(args.stamps), None
    else:
        state = torch.load(args.checkpoint)
        a = state.get("args", {})
        model = SpeechModel(a.get("width", 160), a.get("heads", 5), a.get("audio_layers", 4), a.get("text_layers", 2),
                            448, TOKENS.used, TOKENS.vocab_size)
        model.encoder.load_state_dict({k[len("encoder."):]: v for k, v in state["model"].items()
                                       if k.startswith("encoder.")})
        head = torch.nn.Linear(a.get("width", 160), len(LETTERS) + 1)
        head.load_state_dict(state["ctc_head"] if "ctc_head" in state else state["head"])
    model.eval()

    clips = Clips(os.path.join(args.data, "train"))
    order = sorted(range(min(len(clips), args.limit or len(clips))), key=lambda i: clips.index[i]["length"])
    sr = features.SAMPLE_RATE
    result = [None] * len(clips)
    with torch.no_grad():
        for first in range(0, len(order), args.batch):
            group = order[first:first + args.batch]
            mels = []
            for i in group:
                audio = np.concatenate([np.zeros(int(LEAD * sr), np.float32), clips.samples(i),
                                        np.zeros(int(0.2 * sr), np.float32)])
                mel = features.log_mel(audio)
                mels.append(mel[:, : mel.shape[1] // 2 * 2])
            frames = max(m.shape[1] for m in mels)
            batch = torch.stack([F.pad(m, (0, frames - m.shape[1]), value=float(m.min())) for m in mels])
            if head is None:
                texts = [clips.index[i]["text"] for i in group]
                lengths = [clips.index[i]["length"] / sr for i in group]
                for i, times in zip(group, stamped_word_times(model, batch, texts, lengths)):
                    result[i] = times
                if first // args.batch % 20 == 0:
                    print(f"{first + len(group)} of {len(order)}: {texts[0]} -> {result[group[0]]}", flush=True)
                continue
            log_probs = head(model.encoder(batch)).log_softmax(-1)
            for b, i in enumerate(group):
                text = clips.index[i]["text"]
                labels = [LETTERS.index(c) + 1 for c in text]
                at = ctc_alignment(log_probs[b, : mels[b].shape[1] // 2], labels)
                result[i] = word_times(text, at, clips.index[i]["length"] / sr)
            if first // args.batch % 20 == 0:
                print(f"{first + len(group)} of {len(order)}: {clips.index[group[0]]['text']} -> {result[group[0]]}",
                      flush=True)
    with open(os.path.join(args.data, "train.words.json.tmp"), "w") as f:
        json.dump(result, f)
    os.replace(os.path.join(args.data, "train.words.json.tmp"), os.path.join(args.data, "train.words.json"))


if __name__ == "__main__":
    main()
