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
# Each training clip's word times (align.py), when every word is its own segment.
WORD_TIMES = None
# With word times: whole sentences as segments instead of single words.
SENTENCE_SEGMENTS = False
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
        placed.append((start / sr, (start + len(clip)) / sr, clips.index[i]["text"], i))
        t = (start + len(clip)) / sr + rng.choice([rng.uniform(0.25, 0.8), rng.uniform(0.5, 2.0), rng.uniform(1.0, 4.0)])
    if rng.random() < 0.6:
        level = 10 ** (rng.uniform(-75, -38) / 20)
        audio += np.random.default_rng(rng.randrange(1 << 30)).normal(0, level, len(audio)).astype(np.float32)
    if not continues:
        audio = audio[:length]

    frames = int(round((window_seconds + pad_seconds) * FRAMES_PER_SECOND / 2)) * 2
    mel = features.log_mel(audio, frames=frames) if not continues else features.log_mel(audio)[:, :frames]

    tokens = [TOKENS.sot]
    where = []  # for each token after the first: the encoder frames it is heard in, when known
    said = []  # letters of the complete sentences, for the encoder's alignment loss
    heard = mel.shape[1] // 2  # encoder frames the alignment loss covers
    complete = 0
    for start, end, text, index in placed:
        # A sentence the window cuts is heard but not written: the alignment
        # loss stops where it starts rather than teach the encoder to ignore it.
        if end > window_seconds:
            heard = min(heard, max(1, int(start * FRAMES_PER_SECOND / 2)))
        if start >= window_seconds - 0.04:
            break
        if WORD_TIMES is not None and SENTENCE_SEGMENTS:
            # One segment per sentence, as a real model writes a phrase: the
            # live engine confirms whole segments and starts its next window
            # where the last one ended, so a segment has to end in a pause.
            # The words still guide the attention to where they are spoken.
            if end > window_seconds:
                if complete:
                    tokens.append(stamp(start))
                break
            first = complete == 0
            tokens.append(stamp(min(start, 1.0) if first else start))
            where.append((start * FRAMES_PER_SECOND / 2, 3.0))
            for word, (ws, we) in zip(text.split(), WORD_TIMES[index]):
                ws, we = start + ws, start + we
                where.append(((ws + we) * FRAMES_PER_SECOND / 4, max(2.0, (we - ws) * FRAMES_PER_SECOND / 4)))
                tokens.append(TOKENS.word(word))
            tokens.append(stamp(end))
            where.append((end * FRAMES_PER_SECOND / 2, 3.0))
            said += [LETTERS.index(c) + 1 for c in (" " + text if said else text)]
            complete += 1
            continue
        if WORD_TIMES is not None:
            # One segment per word: each word follows the stamp of where it
            # starts, so the decoder reads the audio where that stamp points
            # instead of keeping its place across a whole sentence.
            times = [list(t) for t in WORD_TIMES[index]]
            # The library never lets a stamp go back, so words that the
            # alignment's margins let overlap meet halfway instead.
            for before, after in zip(times, times[1:]):
                if after[0] < before[1]:
                    before[1] = after[0] = (before[1] + after[0]) / 2
            cut = False
            for word, (ws, we) in zip(text.split(), times):
                ws, we = start + ws, start + we
                if ws >= window_seconds - 0.04 or we > window_seconds:
                    if complete:
                        tokens.append(stamp(ws))
                    cut = True
                    break
                first = complete == 0
                where += [(ws * FRAMES_PER_SECOND / 2, 3.0), ((ws + we) * FRAMES_PER_SECOND / 4,
                          max(2.0, (we - ws) * FRAMES_PER_SECOND / 4)), (we * FRAMES_PER_SECOND / 2, 3.0)]
                tokens += [stamp(min(ws, 1.0) if first else ws), TOKENS.word(word), stamp(we)]
                complete += 1
            if cut:
                break
            said += [LETTERS.index(c) + 1 for c in (" " + text if said else text)]
            continue
        if end <= window_seconds:
            first = complete == 0
            tokens.append(stamp(min(start, 1.0) if first else start))
            if TOKENS.letters:
                # Each letter is guided to where the encoder's own alignment
                # hears it (worked out per batch); the sentence's leading space
                # stands for the space between sentences, or for its first letter.
                base = len(said)
                where += [None] + [("letter", base + j if said else max(0, base + j - 1)) for j in range(len(text) + 1)]
                tokens += TOKENS.text(text, leading_space=True)
            else:
                where += [None] + word_spans(start, end, text)
                tokens += TOKENS.text(text, leading_space=False)
            said += [LETTERS.index(c) + 1 for c in (" " + text if said else text)]
            tokens.append(stamp(end))
            where.append(None)
            complete += 1
        else:
            if complete:
                tokens.append(stamp(start))
            break
    tokens.append(TOKENS.eot)
    where += [None] * (len(tokens) - 1 - len(where))
    return mel, tokens, (said, heard, where)


def word_spans(start, end, text):
    """(centre, half width) in encoder frames of each word of a clip, spread
    over the clip by letters: the speech is trimmed and evenly paced, so this
    is close enough for a prior on where to listen."""
    spans, at, per_letter = [], 0, (end - start) / max(1, len(text))
    for word in text.split():
        at = text.index(word, at)
        a, b = start + at * per_letter, start + (at + len(word)) * per_letter
        spans.append(((a + b) / 2 * FRAMES_PER_SECOND / 2, max(4.0, (b - a) / 2 * FRAMES_PER_SECOND / 2)))
        at += len(word)
    return spans


def batch(clips, rng, size, full, padded_short=0.0):
    mels, seqs, words = [], [], []
    # Short windows of one batch share a length, so little of the batch is filler.
    length = rng.uniform(2.5, 10.0)
    padded = padded_short > 0 and rng.random() < padded_short
    for _ in range(size):
        if full:
            continues = rng.random() < 0.25
            seconds = 30.0 if continues else rng.uniform(2.0, 30.0)
            mel, toks, said = make_window(clips, rng, seconds, 30.0 - seconds, continues)
        else:
            seconds = length * rng.uniform(0.85, 1.0)
            pad = 30.0 - seconds if padded else rng.choice([0.0, 0.0, rng.uniform(0.2, 2.0)])
            mel, toks, said = make_window(clips, rng, seconds, pad)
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


# A stamp that follows another by more than this starts a segment after a
# pause: the gaps the word alignment leaves inside a sentence are shorter.
PAUSE_SECONDS = 0.2


def pause_stamp_weights(inputs, targets, weight):
    """Loss weights for the targets [batch, tokens]: `weight` where a stamp
    follows a stamp by more than a pause, 1 elsewhere (0 on padding)."""
    first = TOKENS.compact(TOKENS.timestamp(0.0))
    last = TOKENS.compact(TOKENS.timestamp(30.0))

    def seconds(t):
        return torch.where((t >= first) & (t <= last), (t - first).float() * 0.02, torch.full_like(t, -1).float())

    after, before = seconds(targets.clamp(min=0)), seconds(inputs)
    jump = (after >= 0) & (before >= 0) & (after - before > PAUSE_SECONDS)
    weights = torch.where(jump, torch.full_like(after, weight), torch.ones_like(after))
    return torch.where(targets == -100, torch.zeros_like(weights), weights)


def ctc_alignment(log_probs, labels):
    """The frame each label is heard at (mean of its frames) on the best CTC
    path through `log_probs` [frames, classes]; None where no path fits."""
    lp = log_probs.numpy()
    frames, states = lp.shape[0], 2 * len(labels) + 1
    if not labels or frames < len(labels):
        return [None] * len(labels)
    ext = np.zeros(states, dtype=np.int64)
    ext[1::2] = labels
    skip = np.zeros(states, dtype=bool)
    skip[3::2] = ext[3::2] != ext[1:-2:2]
    never = -1e30
    score = np.full(states, never)
    score[0] = lp[0, 0]
    score[1] = lp[0, ext[1]]
    back = np.zeros((frames, states), dtype=np.int8)
    padding = np.full(2, never)
    for t in range(1, frames):
        stay = score
        step = np.concatenate([padding[:1], score[:-1]])
        jump = np.where(skip, np.concatenate([padding, score[:-2]]), never)
        options = np.stack([stay, step, jump])
        choice = options.argmax(0)
        back[t] = choice
        score = options[choice, np.arange(states)] + lp[t, ext]
    s = states - 1 if states == 1 or score[-1] >= score[-2] else states - 2
    if score[s] <= never / 2:
        return [None] * len(labels)
    heard_at = [[] for _ in labels]
    for t in range(frames - 1, -1, -1):
        if s % 2 == 1:
            heard_at[s // 2].append(t)
        s -= back[t, s]
    return [float(np.mean(f)) if f else None for f in heard_at]


def letter_spans(log_probs, heard):
    """Turns the letters' label positions in `where` into frame spans, from the
    CTC alignment of each window's complete sentences."""
    spans = []
    for b, (said, frames, where) in enumerate(heard):
        at = ctc_alignment(log_probs[:frames, b].detach(), said)
        spans.append([(at[w[1]], 1.5) if w is not None and w[1] < len(at) and at[w[1]] is not None else None
                      for w in where])
    return spans


def guided_attention_loss(attention, where):
    """How much of the guided heads' cross-attention falls away from the frames
    each word is heard in: the decoder learns to read the audio in order far
    sooner than it finds the alignment by itself."""
    if attention is None:
        return torch.zeros(())
    b, t, s = attention.shape[0], attention.shape[-2], attention.shape[-1]
    centre = torch.zeros(b, t)
    width = torch.ones(b, t)
    mask = torch.zeros(b, t)
    for i, spans in enumerate(where):
        for n, span in enumerate(spans[:t]):
            if span is not None:
                centre[i, n], width[i, n] = span
                mask[i, n] = 1.0
    frames = torch.arange(s, dtype=torch.float32)
    away = 1.0 - torch.exp(-0.5 * ((frames[None, None, :] - centre[..., None]) / (2.0 * width[..., None])) ** 2)
    per_query = (attention * away[:, None, None]).sum(-1)  # [b, layers, heads, t]
    return (per_query.mean(dim=(1, 2)) * mask).sum() / mask.sum().clamp(min=1.0)


def greedy(model, mel, limit=400):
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
        words.append(TOKENS.piece(token))
    return " ".join("".join(words).split())


def evaluate(model, heldout, count=20):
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
    p.add_argument("--stop-at", type=int, help="stop after this step (the schedule still spans --steps)")
    p.add_argument("--eval-every", type=int, default=250)
    p.add_argument("--save-every", type=int, default=100)
    p.add_argument("--ctc-weight", type=float, default=1.0)
    p.add_argument("--init", help="pretrain.py's checkpoint: the encoder (and its letter head) to start from")
    p.add_argument("--warmup", type=int, default=200)
    p.add_argument("--frozen-encoder-steps", type=int, default=0,
                   help="steps at the start that train the decoder alone on the encoder as it is")
    p.add_argument("--encoder-lr-scale", type=float, default=1.0)
    p.add_argument("--guided-heads", type=int, default=2, help="cross-attention heads per layer guided to the words")
    p.add_argument("--guide-weight", type=float, default=1.0)
    p.add_argument("--units", choices=["words", "letters"], default="letters", help="what one text token is")
    p.add_argument("--text-ctx", type=int, default=1024,
                   help="decoder positions; the library writes at most half of them per window")
    p.add_argument("--init-decoder", action="store_true", help="take the decoder from --init too")
    p.add_argument("--word-segments", action="store_true",
                   help="every word its own segment, at the times align.py found (whole-word units only)")
    p.add_argument("--sentence-segments", action="store_true",
                   help="every sentence one segment, its words guided to the times align.py found")
    p.add_argument("--strong-position", action="store_true",
                   help="the encoder's position table at full strength in its middle frequencies")
    p.add_argument("--pause-stamp-weight", type=float, default=1.0,
                   help="weight of the loss on a stamp that jumps a pause (a segment that starts well after the "
                        "last one ended): where the decoder loses its place in a window of several sentences")
    p.add_argument("--padded-short", type=float, default=0.0,
                   help="share of short batches padded to a whole window, as the library always feeds them")
    args = p.parse_args()

    torch.set_num_threads(args.threads)
    os.makedirs(args.out, exist_ok=True)
    clips = Clips(os.path.join(args.data, "train"))
    heldout = Clips(os.path.join(args.data, "heldout"))

    torch.manual_seed(args.seed)
    if args.word_segments or args.sentence_segments:
        global WORD_TIMES, SENTENCE_SEGMENTS
        SENTENCE_SEGMENTS = args.sentence_segments
        with open(os.path.join(args.data, "train.words.json")) as f:
            WORD_TIMES = json.load(f)
        # align.py --limit times only the first clips; the others are not used.
        aligned = next((i for i, t in enumerate(WORD_TIMES) if t is None), len(WORD_TIMES))
        clips.index = clips.index[:aligned]
        print(f"{aligned} clips with word times", flush=True)
    if args.units == "letters":
        TOKENS.use_letters()
    model = SpeechModel(args.width, args.heads, args.audio_layers, args.text_layers, args.text_ctx, TOKENS.used,
                        TOKENS.vocab_size)
    ctc_head = torch.nn.Linear(args.width, len(LETTERS) + 1)
    encoder_params = list(model.encoder.parameters()) + list(ctc_head.parameters())
    opt = torch.optim.AdamW([{"params": list(model.decoder.parameters()), "scale": 1.0},
                             {"params": encoder_params, "scale": args.encoder_lr_scale}],
                            lr=args.lr, betas=(0.9, 0.98), weight_decay=0.01)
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
        # The rate the encoder moves at is the command line's, not the one it
        # was saved with: a run resumed with the encoder let go sets it here.
        opt.param_groups[1]["scale"] = args.encoder_lr_scale
        print(f"resumed at step {step}", flush=True)
    elif args.init:
        state = torch.load(args.init)
        model.encoder.load_state_dict({k[len("encoder."):]: v for k, v in state["model"].items() if k.startswith("encoder.")})
        if args.init_decoder:
            model.decoder.load_state_dict({k[len("decoder."):]: v for k, v in state["model"].items() if k.startswith("decoder.")})
        ctc_head.load_state_dict(state["ctc_head"])
        print(f"encoder from {args.init} (its step {state['step']})", flush=True)

    if args.strong_position and float(model.encoder.positional_embedding.abs().max()) < 0.5:
        # The encoder's output must say where each frame is for a decoder
        # that reads a word at the time its stamp names: the middle of the
        # table's frequencies (periods of about 0.3 s to 40 s) at full
        # strength, the rest as the encoder was trained with. The table is
        # written to the model file as it stands.
        table = model.encoder.positional_embedding
        half = table.shape[1] // 2
        for part in (0, half):
            table[:, part + 8: part + 50] *= 10.0
    warmup = args.warmup
    started = time.time()
    while step < min(args.steps, args.stop_at or args.steps):
        lr = args.lr * min(1.0, (step + 1) / warmup) * (0.5 * (1 + math.cos(math.pi * min(1.0, step / args.steps))) * 0.95 + 0.05)
        # A decoder that starts from nothing sends its noise back into an
        # encoder that already hears; it first learns to read the encoder as
        # it is, and only then does the encoder move with it.
        frozen = step < args.frozen_encoder_steps
        for group in opt.param_groups:
            group["lr"] = 0.0 if frozen and group is opt.param_groups[1] else lr * group["scale"]
        full = step % args.full_every == args.full_every - 1
        mel, inputs, targets, heard = batch(clips, rng, args.full_batch if full else args.batch, full, args.padded_short)
        words = [said for said, _, _ in heard]
        if frozen:
            with torch.no_grad():
                audio = model.encoder(mel)
        else:
            audio = model.encoder(mel)
        # CTC over letters on the encoder (training only, not exported): it
        # teaches the encoder where the words are long before the decoder's
        # attention would find them by itself, and its alignment guides that
        # attention.
        log_probs = ctc_head(audio).log_softmax(-1).transpose(0, 1)
        if args.guided_heads:
            logits, attention = model.decoder(inputs, audio, guided_heads=args.guided_heads)
        else:
            logits, attention = model.decoder(inputs, audio), None
        if args.pause_stamp_weight != 1.0:
            per_token = F.cross_entropy(logits.reshape(-1, logits.shape[-1]), targets.reshape(-1), ignore_index=-100,
                                        reduction="none")
            weights = pause_stamp_weights(inputs, targets, args.pause_stamp_weight).reshape(-1)
            loss = (per_token * weights).sum() / (targets != -100).sum().clamp(min=1)
        else:
            loss = F.cross_entropy(logits.reshape(-1, logits.shape[-1]), targets.reshape(-1), ignore_index=-100)
        if TOKENS.letters:
            spans = letter_spans(log_probs, heard)
        else:
            spans = [where for _, _, where in heard]
        guide = guided_attention_loss(attention, spans)
        loss = loss + args.guide_weight * guide
        flat = torch.tensor([w for ws in words for w in ws], dtype=torch.long)
        lengths = torch.tensor([len(ws) for ws in words], dtype=torch.long)
        frames = torch.tensor([min(frames, log_probs.shape[0]) for _, frames, _ in heard], dtype=torch.long)
        ctc = F.ctc_loss(log_probs, flat, frames, lengths, blank=0, zero_infinity=True)
        if not frozen:
            loss = loss + args.ctc_weight * ctc
        opt.zero_grad()
        loss.backward()
        torch.nn.utils.clip_grad_norm_(model.parameters(), 1.0)
        opt.step()
        step += 1
        if step % 10 == 0:
            print(f"step {step} loss {loss.item():.4f} ctc {ctc.item():.3f} guide {guide.item():.3f} lr {lr:.2e} {'full' if full else 'short'} "
                  f"{(time.time() - started) / 10:.2f}s/step", flush=True)
            started = time.time()
        if step % args.save_every == 0 or step == args.steps:
            torch.save({"model": model.state_dict(), "ctc_head": ctc_head.state_dict(), "opt": opt.state_dict(), "step": step, "rng": rng.getstate(),
                        "torch_rng": torch.get_rng_state(), "args": vars(args)}, checkpoint + ".tmp")
            os.replace(checkpoint + ".tmp", checkpoint)
        if step % args.eval_every == 0:
            print(f"step {step} held-out WER (greedy, 30 s windows) {100 * evaluate(model, heldout):.1f}%", flush=True)
            started = time.time()


if __name__ == "__main__":
    main()
