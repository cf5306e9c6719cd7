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
from model import Block, SpeechModel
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


def read(path):
    """The model a file written by `write` holds, as a SpeechModel (float32).

    The inverse of `write`, for a warm start from a model whose training
    checkpoints are gone: matrices come back from half precision, and the
    token table's rows that no word uses (all one vector) become the shared
    row again. A decoder block that adds nothing (see main) comes back as it
    is, ready to learn something to add."""
    with open(path, "rb") as f:
        data = f.read()
    at = 0

    def take(fmt):
        nonlocal at
        values = struct.unpack_from(fmt, data, at)
        at += struct.calcsize(fmt)
        return values

    if take("<I")[0] != GGML_MAGIC:
        raise ValueError(f"{path} is not a ggml model file")
    vocab, audio_ctx, width, heads, audio_layers, text_ctx, text_width, text_heads, text_layers, mels, ftype = take("<11i")
    if (text_width, text_heads, mels, ftype) != (width, heads, features.N_MELS, 1) or vocab != TOKENS.vocab_size:
        raise ValueError(f"{path} has a layout this tool does not write")
    rows, columns = take("<2i")
    at += 4 * rows * columns
    for _ in range(take("<i")[0]):
        length = take("<I")[0]
        at += length
    tensors = {}
    while at < len(data):
        dims, name_length, storage = take("<3i")
        extents = take(f"<{dims}i")
        name = data[at: at + name_length].decode()
        at += name_length
        dtype = np.dtype("<f2" if storage == F16 else "<f4")
        count = int(np.prod(extents))
        value = np.frombuffer(data, dtype, count, at).reshape(tuple(reversed(extents)))
        at += count * dtype.itemsize
        tensors[name] = torch.from_numpy(value.astype(np.float32))

    model = SpeechModel(width, heads, audio_layers, text_layers, text_ctx, TOKENS.used, vocab)
    table = tensors.pop("decoder.token_embedding.weight")
    unused = next(t for t in range(vocab) if t not in set(TOKENS.used))
    state = tensors
    for conv in ("encoder.conv1.bias", "encoder.conv2.bias"):
        state[conv] = state[conv][:, 0]
    state["decoder.used"] = table[model.decoder.used_ids]
    state["decoder.shared"] = table[unused]
    state["decoder.used_ids"] = model.decoder.used_ids
    model.load_state_dict(state)
    return model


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
    if model.dims["text_layers"] == 2:
        # The library takes any two-layer decoder for a distilled model that
        # cannot write timestamps and decodes it without them; a third block
        # that adds nothing keeps the decoding this model was trained for.
        model.decoder.blocks.append(Block(a["width"], a["heads"], True).silence())
        model.dims["text_layers"] = 3
    with open(args.output, "wb") as out:
        write(out, model)
    print(f"wrote {args.output} from step {state['step']}")


if __name__ == "__main__":
    main()
