#!/usr/bin/env python3
"""Downloads the speech models and voices the tests use, by name, once per machine.

    fetch.py CACHE_DIR

Whisper models come from the model hub as published safetensors weights and are
converted to whisper.cpp's file (convert_whisper.py) into a folder named after
the converter's own hash, so that a changed converter writes fresh files while
the downloads are kept. Piper voices are linked from the hub's download cache.
Safe to run again: what is there already is not fetched twice.
"""

import hashlib
import os
import sys
from pathlib import Path

from huggingface_hub import hf_hub_download

import convert_whisper

# Variant name (as an installed model's file is named, ggml-<variant>.bin) to hub repository.
WHISPER_MODELS = {
    "tiny.en": "openai/whisper-tiny.en",
    "tiny": "openai/whisper-tiny",
    # The smallest multilingual model whose translation into English can be
    # checked word by word: tiny's runs into repeated made-up sentences.
    "base": "openai/whisper-base",
}
VOICE_REPO = "rhasspy/piper-voices"
VOICES = {
    "en_US-ljspeech-medium": "en/en_US/ljspeech/medium",
    "en_US-john-medium": "en/en_US/john/medium",
    "en_GB-cori-high": "en/en_GB/cori/high",
}


def converter_hash():
    return hashlib.sha256(Path(convert_whisper.__file__).read_bytes()).hexdigest()[:12]


def models_dir(cache):
    return cache / "models" / converter_hash()


def fetch_models(cache, hub):
    folder = models_dir(cache)
    for variant, repo in WHISPER_MODELS.items():
        target = folder / f"ggml-{variant}.bin"
        if target.exists():
            continue
        print(f"Converting {repo} to {target}", file=sys.stderr)
        convert_whisper.convert(repo, str(target), cache_dir=str(hub))
    return folder


def fetch_voices(cache, hub):
    folder = cache / "voices"
    folder.mkdir(parents=True, exist_ok=True)
    for name, path in VOICES.items():
        for suffix in (".onnx", ".onnx.json"):
            link = folder / f"{name}{suffix}"
            if link.exists():
                continue
            source = hf_hub_download(VOICE_REPO, f"{path}/{name}{suffix}", cache_dir=str(hub))
            partial = folder / f".{name}{suffix}.partial"
            if partial.is_symlink() or partial.exists():
                partial.unlink()
            partial.symlink_to(os.path.realpath(source))
            partial.replace(link)
    return folder


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    cache = Path(sys.argv[1]).resolve()
    hub = cache / "hub"
    models = fetch_models(cache, hub)
    voices = fetch_voices(cache, hub)
    # What the calling script exports for the tests.
    print(f"CORVANE_TEST_MODELS={models}")
    print(f"CORVANE_TEST_VOICES={voices}")


if __name__ == "__main__":
    main()
