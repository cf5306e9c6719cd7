"""Log-mel features exactly as the speech library computes them.

The library frames 16 kHz audio with a 400-sample periodic Hann window and a
160-sample hop, after padding the start by reflection (200 samples) and the
end with 30 s of zeros; it takes the power spectrum (201 bins), applies the
mel filters written in the model file, takes log10 of max(x, 1e-10), clamps
everything to 8 below the maximum over the whole input, and maps x to
(x + 4) / 4. The filters below are the ones the exporter writes into the file.
"""

import numpy as np
import torch

SAMPLE_RATE = 16000
N_FFT = 400
HOP = 160
N_MELS = 80
CHUNK_FRAMES = 3000  # one 30-second window


def _hz_to_mel(f):
    # Slaney's scale: linear below 1 kHz, logarithmic above.
    f = np.asarray(f, dtype=np.float64)
    mels = f / (200.0 / 3)
    log_region = f >= 1000.0
    return np.where(log_region, 15.0 + np.log(np.maximum(f, 1e-10) / 1000.0) / (np.log(6.4) / 27.0), mels)


def _mel_to_hz(m):
    m = np.asarray(m, dtype=np.float64)
    f = m * (200.0 / 3)
    log_region = m >= 15.0
    return np.where(log_region, 1000.0 * np.exp((np.log(6.4) / 27.0) * (m - 15.0)), f)


def mel_filters():
    """80 x 201 triangular filters on the Slaney scale, area-normalised."""
    bins = N_FFT // 2 + 1
    fft_freqs = np.linspace(0, SAMPLE_RATE / 2, bins)
    mel_points = np.linspace(_hz_to_mel(0.0), _hz_to_mel(SAMPLE_RATE / 2), N_MELS + 2)
    hz = _mel_to_hz(mel_points)
    fdiff = np.diff(hz)
    ramps = hz[:, None] - fft_freqs[None, :]
    weights = np.zeros((N_MELS, bins))
    for i in range(N_MELS):
        lower = -ramps[i] / fdiff[i]
        upper = ramps[i + 2] / fdiff[i + 1]
        weights[i] = np.maximum(0, np.minimum(lower, upper))
    weights *= (2.0 / (hz[2: N_MELS + 2] - hz[:N_MELS]))[:, None]
    return weights.astype(np.float32)


_FILTERS = torch.from_numpy(mel_filters())
_WINDOW = torch.hann_window(N_FFT, periodic=True)


def log_mel(samples, frames=None):
    """Features of one input, as the library makes them: [80, frames].

    `samples` is float audio at 16 kHz. The maximum that sets the clamp is
    taken over the input and its 30 s of zero padding, as the library does;
    `frames` (default: the input's own frames) may reach into the padding.
    """
    x = torch.as_tensor(samples, dtype=torch.float32)
    n = x.shape[0]
    pad = N_FFT // 2
    head = torch.flip(x[1: pad + 1], dims=[0]) if n > pad else torch.zeros(pad)
    padded = torch.cat([head, x, torch.zeros(SAMPLE_RATE * 30 + pad)])
    total = (padded.shape[0] - N_FFT) // HOP
    # Only frames that hold audio differ from the padding's constant value;
    # compute those and one padding frame.
    audio_frames = min(total, (n + pad) // HOP + 2)
    windows = padded[: (audio_frames - 1) * HOP + N_FFT].unfold(0, N_FFT, HOP) * _WINDOW
    power = torch.fft.rfft(windows, dim=1).abs() ** 2
    mel = torch.log10(torch.clamp(power @ _FILTERS.T, min=1e-10)).T  # [80, audio_frames]
    floor_value = np.log10(1e-10)
    top = max(float(mel.max()), floor_value)
    want = frames if frames is not None else 1 + (n + pad - N_FFT) // HOP
    out = torch.full((N_MELS, want), max(floor_value, top - 8.0))
    k = min(want, audio_frames)
    out[:, :k] = torch.maximum(mel[:, :k], torch.tensor(top - 8.0))
    return (out + 4.0) / 4.0
