"""An encoder-decoder with the speech library's layer layout, in PyTorch.

The shapes and operations match what the library computes from the file:
two convolutions (the second with stride 2) with GELU, a fixed positional
table, pre-norm attention blocks (query and value with bias, key without),
a 4x MLP with tanh-approximated GELU, layer norms with eps 1e-5, and output
logits tied to the token embedding.

Only the tokens the training can produce get rows of their own; every other
row of the ~51 900-token table shares one learned vector. The loss counts
those rows exactly (one shared logit plus log of how many share it), so the
exported model ranks them as it was trained to.
"""

import math

import numpy as np
import torch
import torch.nn as nn
import torch.nn.functional as F

from features import N_MELS

AUDIO_CTX = 1500


def sinusoids(length, channels, max_timescale=10000):
    increment = math.log(max_timescale) / (channels // 2 - 1)
    inv = torch.exp(-increment * torch.arange(channels // 2))
    t = torch.arange(length)[:, None] * inv[None, :]
    return torch.cat([torch.sin(t), torch.cos(t)], dim=1)


class Attention(nn.Module):
    def __init__(self, width, heads):
        super().__init__()
        self.heads = heads
        self.query = nn.Linear(width, width)
        self.key = nn.Linear(width, width, bias=False)
        self.value = nn.Linear(width, width)
        self.out = nn.Linear(width, width)

    def forward(self, x, source=None, causal=False, keep=0):
        source = x if source is None else source
        b, t, w = x.shape
        s = source.shape[1]
        h = self.heads
        scale = (w // h) ** -0.25
        q = (self.query(x) * scale).view(b, t, h, -1).transpose(1, 2)
        k = (self.key(source) * scale).view(b, s, h, -1).transpose(1, 2)
        v = self.value(source).view(b, s, h, -1).transpose(1, 2)
        weights = q @ k.transpose(-1, -2)
        if causal:
            weights = weights + torch.full((t, s), float("-inf")).triu(1)
        weights = weights.softmax(dim=-1)
        self.kept = weights[:, :keep] if keep else None
        y = (weights @ v).transpose(1, 2).reshape(b, t, w)
        return self.out(y)


class Block(nn.Module):
    def __init__(self, width, heads, cross):
        super().__init__()
        self.attn_ln = nn.LayerNorm(width)
        self.attn = Attention(width, heads)
        self.cross_attn_ln = nn.LayerNorm(width) if cross else None
        self.cross_attn = Attention(width, heads) if cross else None
        self.mlp_ln = nn.LayerNorm(width)
        self.mlp = nn.Sequential(nn.Linear(width, 4 * width), nn.GELU(approximate="tanh"), nn.Linear(4 * width, width))

    def silence(self):
        """Zeroes the projections that write into the residual stream: the
        block then adds nothing until training gives it something to add."""
        with torch.no_grad():
            for linear in (self.attn.out, self.mlp[2]) + ((self.cross_attn.out,) if self.cross_attn else ()):
                linear.weight.zero_()
                linear.bias.zero_()
        return self

    def forward(self, x, audio=None, causal=False, keep=0):
        x = x + self.attn(self.attn_ln(x), causal=causal)
        if self.cross_attn is not None:
            x = x + self.cross_attn(self.cross_attn_ln(x), audio, keep=keep)
        return x + self.mlp(self.mlp_ln(x))


class Encoder(nn.Module):
    def __init__(self, width, heads, layers):
        super().__init__()
        self.conv1 = nn.Conv1d(N_MELS, width, 3, padding=1)
        self.conv2 = nn.Conv1d(width, width, 3, stride=2, padding=1)
        # Scaled down so that at the start the position does not drown what
        # the convolutions hear (the table is fixed and written as it is).
        self.register_buffer("positional_embedding", 0.1 * sinusoids(AUDIO_CTX, width))
        self.blocks = nn.ModuleList(Block(width, heads, False) for _ in range(layers))
        self.ln_post = nn.LayerNorm(width)

    def forward(self, mel):  # [b, 80, frames] -> [b, frames/2, width]
        x = F.gelu(self.conv1(mel), approximate="tanh")
        x = F.gelu(self.conv2(x), approximate="tanh").transpose(1, 2)
        x = x + self.positional_embedding[: x.shape[1]]
        for block in self.blocks:
            x = block(x)
        return self.ln_post(x)


class Decoder(nn.Module):
    def __init__(self, width, heads, layers, text_ctx, used_ids, vocab_size):
        super().__init__()
        self.register_buffer("used_ids", torch.tensor(used_ids, dtype=torch.long))
        self.used = nn.Parameter(torch.randn(len(used_ids), width) * 0.02)
        self.shared = nn.Parameter(torch.randn(width) * 0.02)
        self.log_shared_count = math.log(vocab_size - len(used_ids))
        self.positional_embedding = nn.Parameter(torch.randn(text_ctx, width) * 0.01)
        self.blocks = nn.ModuleList(Block(width, heads, True) for _ in range(layers))
        self.ln = nn.LayerNorm(width)

    def forward(self, tokens, audio, guided_heads=0):
        """`tokens` are compact indices into used_ids; returns [b, t, used + 1]
        logits, the last column being the shared row's (counted for all).
        With `guided_heads`, also the cross-attention weights of that many
        heads of every layer, [b, layers, heads, t, frames]."""
        x = self.used[tokens] + self.positional_embedding[: tokens.shape[1]]
        for block in self.blocks:
            x = block(x, audio, causal=True, keep=guided_heads)
        x = self.ln(x)
        logits = x @ self.used.T
        shared = (x @ self.shared)[..., None] + self.log_shared_count
        logits = torch.cat([logits, shared], dim=-1)
        if not guided_heads:
            return logits
        return logits, torch.stack([block.cross_attn.kept for block in self.blocks], dim=1)

    def full_embedding(self, vocab_size):
        table = self.shared.detach()[None, :].repeat(vocab_size, 1)
        table[self.used_ids] = self.used.detach()
        return table


class SpeechModel(nn.Module):
    def __init__(self, width, heads, audio_layers, text_layers, text_ctx, used_ids, vocab_size):
        super().__init__()
        self.dims = dict(width=width, heads=heads, audio_layers=audio_layers, text_layers=text_layers,
                         text_ctx=text_ctx, vocab_size=vocab_size)
        self.encoder = Encoder(width, heads, audio_layers)
        self.decoder = Decoder(width, heads, text_layers, text_ctx, used_ids, vocab_size)

    def forward(self, mel, tokens):
        return self.decoder(tokens, self.encoder(mel))
