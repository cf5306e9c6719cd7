#pragma once

#include <QString>

#include <cstdint>

namespace Corvane::Testing {

// A tiny Whisper model with random weights in the speech library's real ggml
// layout (header, mel filters, vocabulary, every tensor by name and shape).
// It loads and decodes through the real code paths; its text is nonsense.
//
// The vocabulary holds every single byte (so any text tokenizes, and the
// single-space token the decoder looks up exists), a few whole words, and the
// end-of-text token under a plain word; the loader names the rest itself.
struct WhisperTestModelOptions
{
    int audioLayers = 4; // 4 makes the loader call it "tiny"
    int textLayers = 1;
    int state = 64; // width of both encoder and decoder
    int heads = 1;
    int textContext = 64; // short: the decoder emits at most textContext/2 - 4 tokens per window
    // Matrices in half precision like the published files (ftype 1); false
    // writes single precision (ftype 0), which the speech library's CPU
    // convolution cannot run: for testing that such files are refused.
    bool halfPrecision = true;
    std::uint32_t seed = 20261213;
    // Without the single-space token the model decodes (blank suppression
    // off) but has no usable tokenizer: for testing that path.
    bool spaceToken = true;
    // Makes the decoder's output constant: its final layer norm has weight 0
    // and a bias chosen with the token embedding so that the logits are the
    // same at every step. Every 30-second window then decodes the same four
    // tokens, <|0.00|> " hello" <|30.00|> <|endoftext|> (a window that ends
    // the audio stops after the second timestamp), whatever the audio, so
    // two runs over the same windows do the same encoder and decoder work.
    bool constantDecoder = false;
    // With constantDecoder: the windows' no-speech probability. High, the
    // library never retries a window at a higher temperature and drops its
    // text as silence (fixed work for benchmarks); low, every window gives
    // one segment " hello" from its start, provided decoding runs without
    // temperature fallback (the words' log-probabilities are low).
    bool constantNoSpeech = true;
    // The multilingual layout (one more vocabulary entry, so the special ids
    // move up by one): the library then detects languages and translates.
    bool multilingual = false;
};

// Whole words in the test vocabulary, in id order after the 256 byte tokens.
inline constexpr const char *kWhisperTestModelWords[] = {" hello", " world", "hello", "world", " the", " meeting"};
// The name of the end-of-text token (the first special id) in the test
// vocabulary: a plain word, so a prompt text can produce a special id.
inline constexpr const char *kWhisperTestModelEndOfTextWord = " endoftext";

// Writes the model to `path` (parent folders are created). Fails the running
// test (and returns false) when the file cannot be written.
bool writeWhisperTestModel(const QString &path, const WhisperTestModelOptions &options = {});

// A variant folder under `parent` holding "ggml-<variant>.bin", as an installed
// model looks; returns the folder path. The model is written once per process
// and copied, so repeated calls stay cheap.
QString makeWhisperTestModelFolder(const QString &parent, const QString &variant = QStringLiteral("tiny.en"));
// The same with a multilingual model whose decoder is constant and speaks:
// each window of speech decodes to one segment " hello" from its start
// (after the language detection and task tokens the real paths use).
QString makeMultilingualWhisperTestModelFolder(const QString &parent, const QString &variant = QStringLiteral("tiny"));

} // namespace Corvane::Testing
