"""A training checkpoint from an exported model file, to train on from there.

The exported file keeps the encoder and decoder but not the encoder's letter
CTC head (training only), which train.py's alignment loss and align.py need:
it is fitted again here on single clips with the encoder held still, a small
linear probe of an encoder that was trained with that loss all along. With
--text-layers above the file's, the decoder gains blocks that add nothing at
first (see Block.silence), so training starts from the model as it was.
"""

import argparse
import math
import os
import random
import time

import torch
import torch.nn.functional as F

import export
from model import Block
from pretrain import BLANK, clip_batch, letter_error
from train import LETTERS, Clips


def main():
    p = argparse.ArgumentParser()
    p.add_argument("model", help="an exported model file")
    p.add_argument("--data", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--text-layers", type=int, help="decoder blocks (default: the file's)")
    p.add_argument("--steps", type=int, default=300)
    p.add_argument("--batch", type=int, default=32)
    p.add_argument("--lr", type=float, default=5e-3)
    p.add_argument("--threads", type=int, default=4)
    p.add_argument("--seed", type=int, default=20261217)
    args = p.parse_args()
    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    os.makedirs(args.out, exist_ok=True)

    model = export.read(args.model)
    width, heads = model.dims["width"], model.dims["heads"]
    while len(model.decoder.blocks) < (args.text_layers or 0):
        model.decoder.blocks.append(Block(width, heads, True).silence())
    model.dims["text_layers"] = len(model.decoder.blocks)
    model.eval()

    clips = Clips(os.path.join(args.data, "train"))
    heldout = Clips(os.path.join(args.data, "heldout"))
    head = torch.nn.Linear(width, len(LETTERS) + 1)
    opt = torch.optim.AdamW(head.parameters(), lr=args.lr, weight_decay=0.0)
    rng = random.Random(args.seed)
    started = time.time()
    for step in range(args.steps):
        for group in opt.param_groups:
            group["lr"] = args.lr * 0.5 * (1 + math.cos(math.pi * step / args.steps))
        mel, lengths, labels = clip_batch(clips, rng, args.batch)
        with torch.no_grad():
            audio = model.encoder(mel)
        lp = head(audio).log_softmax(-1).transpose(0, 1)
        flat = torch.tensor([c for cs in labels for c in cs])
        loss = F.ctc_loss(lp, flat, lengths, torch.tensor([len(cs) for cs in labels]), blank=BLANK, zero_infinity=True)
        opt.zero_grad()
        loss.backward()
        opt.step()
        if (step + 1) % 20 == 0:
            print(f"step {step + 1} ctc {loss.item():.3f} {(time.time() - started) / 20:.2f}s/step", flush=True)
            started = time.time()
    print(f"held-out letter error {100 * letter_error(model, head, heldout):.1f}%", flush=True)

    d = model.dims
    saved_args = dict(width=width, heads=heads, audio_layers=d["audio_layers"], text_layers=d["text_layers"],
                      text_ctx=d["text_ctx"], units="words", source=os.path.abspath(args.model))
    torch.save({"model": model.state_dict(), "ctc_head": head.state_dict(), "step": 0, "args": saved_args},
               os.path.join(args.out, "warm.pt"))
    print(f"wrote {os.path.join(args.out, 'warm.pt')}: {d['text_layers']} decoder blocks", flush=True)


if __name__ == "__main__":
    main()
