#!/usr/bin/env python3
"""Writes a Whisper checkpoint from the model hub as the ggml file whisper.cpp loads.

    convert_whisper.py openai/whisper-tiny.en ggml-tiny.en.bin [--cache-dir DIR] [--revision REV]

The hub publishes Whisper as safetensors weights with a Hugging Face tokenizer;
whisper.cpp reads one little-endian file: the magic, the hyperparameters, the
mel filter bank, the byte-level vocabulary, then every tensor by its own name.
Matrices are stored in half precision as the published ggml files are; biases,
norms and the positional embeddings stay in single precision.
"""

import argparse
import json
import os
import struct
import sys
import tempfile

import numpy as np
from huggingface_hub import hf_hub_download
from safetensors.numpy import load_file

GGML_MAGIC = 0x67676D6C
SAMPLE_RATE = 16000
FFT_SIZE = 400

# Hub names (after the leading "model.") to whisper.cpp names, for the parts of
# a name that differ; the layer index is kept.
LAYER_PARTS = {
    "self_attn.k_proj": "attn.key",
    "self_attn.q_proj": "attn.query",
    "self_attn.v_proj": "attn.value",
    "self_attn.out_proj": "attn.out",
    "self_attn_layer_norm": "attn_ln",
    "encoder_attn.k_proj": "cross_attn.key",
    "encoder_attn.q_proj": "cross_attn.query",
    "encoder_attn.v_proj": "cross_attn.value",
    "encoder_attn.out_proj": "cross_attn.out",
    "encoder_attn_layer_norm": "cross_attn_ln",
    "fc1": "mlp.0",
    "fc2": "mlp.2",
    "final_layer_norm": "mlp_ln",
}
TOP_LEVEL = {
    "encoder.layer_norm.weight": "encoder.ln_post.weight",
    "encoder.layer_norm.bias": "encoder.ln_post.bias",
    "encoder.embed_positions.weight": "encoder.positional_embedding",
    "decoder.layer_norm.weight": "decoder.ln.weight",
    "decoder.layer_norm.bias": "decoder.ln.bias",
    "decoder.embed_positions.weight": "decoder.positional_embedding",
    "decoder.embed_tokens.weight": "decoder.token_embedding.weight",
}
# Kept in single precision whatever their rank (whisper.cpp creates them so).
SINGLE_PRECISION = {
    "encoder.conv1.bias",
    "encoder.conv2.bias",
    "encoder.positional_embedding",
    "decoder.positional_embedding",
}


def ggml_name(hub_name):
    """The whisper.cpp name of a hub tensor, or None for one it has no use for."""
    if not hub_name.startswith("model."):
        # proj_out.weight: the output projection is tied to the token embedding.
        return None
    name = hub_name[len("model."):]
    if name in TOP_LEVEL:
        return TOP_LEVEL[name]
    parts = name.split(".")
    if len(parts) >= 5 and parts[1] == "layers":
        stack, _, index = parts[:3]
        inner, leaf = ".".join(parts[3:-1]), parts[-1]
        return f"{stack}.blocks.{index}.{LAYER_PARTS[inner]}.{leaf}"
    return name


def hz_to_mel(hz):
    """Slaney's mel scale: linear below 1 kHz, logarithmic above."""
    hz = np.asarray(hz, dtype=np.float64)
    linear_step = 200.0 / 3
    log_start_hz, log_start_mel = 1000.0, 1000.0 / linear_step
    log_step = np.log(6.4) / 27.0
    mel = hz / linear_step
    return np.where(hz >= log_start_hz, log_start_mel + np.log(np.maximum(hz, 1e-10) / log_start_hz) / log_step, mel)


def mel_to_hz(mel):
    mel = np.asarray(mel, dtype=np.float64)
    linear_step = 200.0 / 3
    log_start_hz, log_start_mel = 1000.0, 1000.0 / linear_step
    log_step = np.log(6.4) / 27.0
    return np.where(mel >= log_start_mel, log_start_hz * np.exp(log_step * (mel - log_start_mel)), mel * linear_step)


def mel_filters(bands, sample_rate=SAMPLE_RATE, fft_size=FFT_SIZE):
    """The triangular mel filter bank Whisper was trained with: `bands` filters over
    the FFT bins from 0 Hz to Nyquist, evenly spaced on Slaney's mel scale, each
    scaled to unit area (Slaney normalisation)."""
    bins = np.fft.rfftfreq(fft_size, d=1.0 / sample_rate)
    edges = mel_to_hz(np.linspace(hz_to_mel(0.0), hz_to_mel(sample_rate / 2), bands + 2))
    widths = np.diff(edges)
    ramps = edges[:, np.newaxis] - bins[np.newaxis, :]
    filters = np.zeros((bands, len(bins)), dtype=np.float64)
    for i in range(bands):
        rising = -ramps[i] / widths[i]
        falling = ramps[i + 2] / widths[i + 1]
        filters[i] = np.maximum(0.0, np.minimum(rising, falling)) + 0.0  # no negative zeros
    filters *= (2.0 / (edges[2 : bands + 2] - edges[:bands]))[:, np.newaxis]
    return filters.astype(np.float32)


def byte_decoder():
    """The inverse of GPT-2's byte-to-character table: the tokenizer spells every
    byte as a printable character, and whisper.cpp wants the bytes themselves."""
    printable = list(range(ord("!"), ord("~") + 1)) + list(range(ord("¡"), ord("¬") + 1)) + list(range(ord("®"), ord("ÿ") + 1))
    codes = printable[:]
    extra = 0
    for b in range(256):
        if b not in printable:
            printable.append(b)
            codes.append(256 + extra)
            extra += 1
    return {chr(c): b for b, c in zip(printable, codes)}


def vocabulary(vocab):
    """Token bytes in id order, from the tokenizer's vocab.json. A missing id (the
    multilingual vocabulary has one) is written as an empty token, as whisper.cpp
    expects; the special tokens past it are named by the loader itself."""
    decode = byte_decoder()
    tokens = [b""] * (max(vocab.values()) + 1)
    for text, token_id in vocab.items():
        tokens[token_id] = bytes(decode[c] for c in text)
    return tokens


def write_model(out, config, tokens, tensors):
    n_mels = config["num_mel_bins"]
    text_context = config.get("max_length") or config["max_target_positions"]
    out.write(struct.pack("<i", GGML_MAGIC))
    out.write(struct.pack(
        "<11i",
        config["vocab_size"],
        config["max_source_positions"],
        config["d_model"],
        config["encoder_attention_heads"],
        config["encoder_layers"],
        int(text_context),
        config["d_model"],
        config["decoder_attention_heads"],
        config["decoder_layers"],
        n_mels,
        1,  # ftype: matrices in half precision
    ))

    filters = mel_filters(n_mels)
    out.write(struct.pack("<ii", *filters.shape))
    out.write(filters.astype("<f4").tobytes())

    out.write(struct.pack("<i", len(tokens)))
    for token in tokens:
        out.write(struct.pack("<i", len(token)))
        out.write(token)

    written = 0
    for hub_name in sorted(tensors):
        name = ggml_name(hub_name)
        if name is None:
            continue
        data = tensors[hub_name]
        if name in ("encoder.conv1.bias", "encoder.conv2.bias"):
            data = data.reshape(data.shape[0], 1)
        half = data.ndim >= 2 and name not in SINGLE_PRECISION
        data = data.astype("<f2" if half else "<f4")
        encoded = name.encode("utf-8")
        out.write(struct.pack("<iii", data.ndim, len(encoded), 1 if half else 0))
        # ggml lists dimensions innermost first.
        out.write(struct.pack(f"<{data.ndim}i", *reversed(data.shape)))
        out.write(encoded)
        out.write(np.ascontiguousarray(data).tobytes())
        written += 1
    return written


def convert(repo, output, revision="main", cache_dir=None):
    """Downloads `repo` (or takes it from the download cache) and writes `output`."""

    def fetch(filename):
        return hf_hub_download(repo, filename, revision=revision, cache_dir=cache_dir)

    with open(fetch("config.json"), encoding="utf-8") as f:
        config = json.load(f)
    with open(fetch("vocab.json"), encoding="utf-8") as f:
        tokens = vocabulary(json.load(f))
    tensors = load_file(fetch("model.safetensors"))

    # Written beside the target and renamed, so that a reader never sees half a file.
    folder = os.path.dirname(os.path.abspath(output))
    os.makedirs(folder, exist_ok=True)
    handle, partial = tempfile.mkstemp(dir=folder, prefix=".converting-")
    try:
        with os.fdopen(handle, "wb") as out:
            count = write_model(out, config, tokens, tensors)
        os.chmod(partial, 0o644)
        os.replace(partial, output)
    except BaseException:
        os.unlink(partial)
        raise
    print(f"{repo}: {count} tensors, {len(tokens)} tokens -> {output}", file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("repo", help="model on the hub, e.g. openai/whisper-tiny.en")
    parser.add_argument("output", help="the ggml file to write")
    parser.add_argument("--revision", default="main")
    parser.add_argument("--cache-dir", default=None, help="the hub download cache")
    args = parser.parse_args()
    convert(args.repo, args.output, args.revision, args.cache_dir)


if __name__ == "__main__":
    main()
