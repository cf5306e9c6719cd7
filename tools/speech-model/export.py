"""Writes a trained checkpoint as a speech-library model file (ggml, half precision).

The layout is the one the project's random test model uses (tests/support/
WhisperTestModel.cpp): magic, hyper-parameters, the mel filters the features
were computed with, the vocabulary, then each tensor by name with its extents
in ggml order (the reverse of PyTorch's shape). Matrices are stored in half
precision, biases, norms and positional tables in single precision.
"""

import argparse
import struct

import numpy as np
import torch

import features
from model import SpeechModel
from tokens import TOKENS

GGML_MAGIC = 0x67676D6C
F32, F16 = 0, 1


def write(out, model):
    d = model.dims
    width = d["width"]
    out.write(struct.pack("<I", GGML_MAGIC))
    out.write(struct.pack("<11i", d["vocab_size"], 1500, width, d["heads"], d["audio_layers"], d["text_ctx"], width,
                          d["heads"], d["text_layers"], features.N_MELS, 1))
    filters = features.mel_filters()
    out.write(struct.pack("<2i", *filters.shape))
    out.write(filters.astype("<f4").tobytes())
    strings = TOKENS.strings()
    out.write(struct.pack("<i", len(strings)))
    for s in strings:
        out.write(struct.pack("<I", len(s)) + s)

    def tensor(name, value, storage):
        value = value.detach().float().cpu().numpy()
        extents = list(reversed(value.shape))
        encoded = name.encode()
        out.write(struct.pack("<3i", len(extents), len(encoded), storage))
        out.write(struct.pack(f"<{len(extents)}i", *extents))
        out.write(encoded)
        out.write(value.astype("<f2" if storage == F16 else "<f4").tobytes())

    def linear(prefix, module, bias=True):
        tensor(prefix + ".weight", module.weight, F16)
        if bias:
            tensor(prefix + ".bias", module.bias, F32)

    def norm(prefix, module):
        tensor(prefix + ".weight", module.weight, F32)
        tensor(prefix + ".bias", module.bias, F32)

    def attention(prefix, a):
        linear(prefix + ".query", a.query)
        linear(prefix + ".key", a.key, bias=False)
        linear(prefix + ".value", a.value)
        linear(prefix + ".out", a.out)

    def mlp(prefix, block):
        norm(prefix + ".mlp_ln", block.mlp_ln)
        linear(prefix + ".mlp.0", block.mlp[0])
        linear(prefix + ".mlp.2", block.mlp[2])

    enc = model.encoder
    tensor("encoder.positional_embedding", enc.positional_embedding, F32)
    tensor("encoder.conv1.weight", enc.conv1.weight, F16)
    tensor("encoder.conv1.bias", enc.conv1.bias[:, None], F32)
    tensor("encoder.conv2.weight", enc.conv2.weight, F16)
    tensor("encoder.conv2.bias", enc.conv2.bias[:, None], F32)
    norm("encoder.ln_post", enc.ln_post)
    for i, block in enumerate(enc.blocks):
        prefix = f"encoder.blocks.{i}"
        mlp(prefix, block)
        norm(prefix + ".attn_ln", block.attn_ln)
        attention(prefix + ".attn", block.attn)

    dec = model.decoder
    tensor("decoder.positional_embedding", dec.positional_embedding, F32)
    tensor("decoder.token_embedding.weight", dec.full_embedding(d["vocab_size"]), F16)
    norm("decoder.ln", dec.ln)
    for i, block in enumerate(dec.blocks):
        prefix = f"decoder.blocks.{i}"
        mlp(prefix, block)
        norm(prefix + ".attn_ln", block.attn_ln)
        attention(prefix + ".attn", block.attn)
        norm(prefix + ".cross_attn_ln", block.cross_attn_ln)
        attention(prefix + ".cross_attn", block.cross_attn)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("checkpoint")
    p.add_argument("output")
    args = p.parse_args()
    state = torch.load(args.checkpoint)
    a = state["args"]
    if a.get("units", "words") == "letters":
        TOKENS.use_letters()
    model = SpeechModel(a["width"], a["heads"], a["audio_layers"], a["text_layers"], a.get("text_ctx", 448), TOKENS.used,
                        TOKENS.vocab_size)
    model.load_state_dict(state["model"])
    with open(args.output, "wb") as out:
        write(out, model)
    print(f"wrote {args.output} from step {state['step']}")


if __name__ == "__main__":
    main()
