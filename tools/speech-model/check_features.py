"""Checks that the training features are the speech library's own.

Runs the library (a shared build of it, e.g. the one
bench/Transcription/build-whisper-cli.sh makes) on one spoken file twice:
once computing its own log-mel from the samples, once fed this tool's
features. The encoder and the first decoder step then give the same logits
when, and only when, the features agree.

    /usr/bin/python3 check_features.py <libwhisper.so> <model.bin> [text]
"""

import ctypes
import sys

import numpy as np

import features
import render


def logits(lib, ctx, set_features):
    set_features()
    assert lib.whisper_encode(ctx, 0, 4) == 0
    prompt = (ctypes.c_int * 1)(50257)  # start of transcript
    assert lib.whisper_decode(ctx, prompt, 1, 0, 4) == 0
    lib.whisper_get_logits.restype = ctypes.POINTER(ctypes.c_float)
    return np.ctypeslib.as_array(lib.whisper_get_logits(ctx), shape=(51864,)).copy()


def main(library, model, text="please send the budget report to anna on friday"):
    lib = ctypes.CDLL(library)
    lib.whisper_init_from_file.restype = ctypes.c_void_p
    ctx = ctypes.c_void_p(lib.whisper_init_from_file(model.encode()))
    samples = np.concatenate([np.zeros(4000, np.float32),
                              render.render_one((text, "en-us", 160, 50, 1.0)).astype(np.float32) / 32768.0])
    pcm = samples.ctypes.data_as(ctypes.POINTER(ctypes.c_float))
    theirs = logits(lib, ctx, lambda: lib.whisper_pcm_to_mel(ctx, pcm, len(samples), 1))
    # [80, frames] row by row, as the library lays it out, with the padding's frames too.
    frames = (len(samples) + features.SAMPLE_RATE * 30) // features.HOP
    mel = np.ascontiguousarray(features.log_mel(samples, frames=frames).numpy().astype(np.float32))
    ours = logits(lib, ctx, lambda: lib.whisper_set_mel(
        ctx, mel.ctypes.data_as(ctypes.POINTER(ctypes.c_float)), mel.shape[1], 80))
    diff = float(np.abs(theirs - ours).max())
    print(f"largest logit difference {diff:.5f} (logits span {float(theirs.max() - theirs.min()):.1f})")
    return diff


if __name__ == "__main__":
    sys.exit(0 if main(*sys.argv[1:]) < 1e-2 else 1)
