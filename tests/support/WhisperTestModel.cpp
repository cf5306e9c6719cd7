#include "WhisperTestModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <ggml.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace Corvane::Testing {

namespace {

// Real English-only Whisper sizes that the decoder's special-token ids depend on.
constexpr std::int32_t kVocabSize = 51864;
constexpr std::int32_t kAudioContext = 1500; // 30 s of mel frames after the stride-2 conv
constexpr std::int32_t kMels = 80;
constexpr std::int32_t kFftBins = 201;
constexpr std::uint32_t kGgmlMagic = 0x67676d6c;
constexpr std::size_t kEndOfTextId = 50256;

enum class Storage { F32, F16 };

class ModelWriter
{
public:
    ModelWriter(QFile &file, const WhisperTestModelOptions &options)
        : m_file(file)
        , m_random(options.seed)
    {
    }

    template<typename T>
    void put(T value)
    {
        m_ok &= m_file.write(reinterpret_cast<const char *>(&value), sizeof value) == sizeof value;
    }

    void putBytes(const std::string &bytes)
    {
        put<std::uint32_t>(std::uint32_t(bytes.size()));
        m_ok &= m_file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
    }

    // One tensor record: dims, name length, type, extents, name, data.
    // `mean`/`spread` shape the random values (layer norms sit around 1).
    void tensor(const std::string &name, std::vector<std::int32_t> extents, Storage storage, float mean = 0.0f,
                float spread = 0.05f, const std::function<void(std::vector<float> &)> &adjust = {})
    {
        put<std::int32_t>(std::int32_t(extents.size()));
        put<std::int32_t>(std::int32_t(name.size()));
        put<std::int32_t>(storage == Storage::F16 ? GGML_TYPE_F16 : GGML_TYPE_F32);
        std::int64_t count = 1;
        for (auto e : extents) {
            put<std::int32_t>(e);
            count *= e;
        }
        m_ok &= m_file.write(name.data(), qint64(name.size())) == qint64(name.size());

        std::normal_distribution<float> dist(mean, spread);
        std::vector<float> values(static_cast<std::size_t>(count));
        for (auto &v : values)
            v = dist(m_random);
        if (adjust)
            adjust(values);
        if (storage == Storage::F32) {
            m_ok &= m_file.write(reinterpret_cast<const char *>(values.data()), qint64(values.size() * 4))
                == qint64(values.size() * 4);
        } else {
            std::vector<ggml_fp16_t> halves(values.size());
            ggml_fp32_to_fp16_row(values.data(), halves.data(), std::int64_t(values.size()));
            m_ok &= m_file.write(reinterpret_cast<const char *>(halves.data()), qint64(halves.size() * 2))
                == qint64(halves.size() * 2);
        }
    }

    bool ok() const { return m_ok; }

private:
    QFile &m_file;
    std::mt19937 m_random;
    bool m_ok = true;
};

// The logits of the constant decoder, as the library's decoding rules take
// them (English-only ids): a window's first token must be a timestamp of at
// most 1 s; after one timestamp comes text; the timestamps' summed
// probability beats the best text token, so one is forced whenever allowed;
// after a text token the largest is <|30.00|>; after that only it and
// end-of-text remain, and end-of-text is higher.
constexpr std::size_t kHelloId = 256; // " hello", the first word after the bytes
constexpr std::size_t kNoSpeechId = 50361;
constexpr std::size_t kFirstTimestampId = 50363;
constexpr std::size_t kLastTimestampId = kFirstTimestampId + 1500;

// `shift` moves the special ids: 1 in the multilingual layout.
float constantLogit(std::size_t id, bool noSpeech, std::size_t shift)
{
    if (id == kHelloId)
        return 10.0f;
    if (id == kEndOfTextId + shift)
        return 9.0f;
    if (id == kNoSpeechId + shift)
        return noSpeech ? 40.0f : -30.0f;
    if (id == kFirstTimestampId + shift)
        return 8.5f;
    if (id == kLastTimestampId + shift)
        return 8.75f;
    if (id > kFirstTimestampId + shift)
        return 8.0f;
    return -30.0f;
}

void writeAttention(ModelWriter &w, const std::string &prefix, std::int32_t n, Storage big)
{
    w.tensor(prefix + ".query.weight", {n, n}, big);
    w.tensor(prefix + ".query.bias", {n}, Storage::F32);
    w.tensor(prefix + ".key.weight", {n, n}, big);
    w.tensor(prefix + ".value.weight", {n, n}, big);
    w.tensor(prefix + ".value.bias", {n}, Storage::F32);
    w.tensor(prefix + ".out.weight", {n, n}, big);
    w.tensor(prefix + ".out.bias", {n}, Storage::F32);
}

void writeNorm(ModelWriter &w, const std::string &prefix, std::int32_t n)
{
    w.tensor(prefix + ".weight", {n}, Storage::F32, 1.0f, 0.02f);
    w.tensor(prefix + ".bias", {n}, Storage::F32);
}

void writeMlp(ModelWriter &w, const std::string &prefix, std::int32_t n, Storage big)
{
    writeNorm(w, prefix + ".mlp_ln", n);
    w.tensor(prefix + ".mlp.0.weight", {n, 4 * n}, big);
    w.tensor(prefix + ".mlp.0.bias", {4 * n}, Storage::F32);
    w.tensor(prefix + ".mlp.2.weight", {4 * n, n}, big);
    w.tensor(prefix + ".mlp.2.bias", {n}, Storage::F32);
}

} // namespace

bool writeWhisperTestModel(const QString &path, const WhisperTestModelOptions &options)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write test model " << path.toStdString() << ": " << file.errorString().toStdString();
        return false;
    }

    ModelWriter w(file, options);
    const std::int32_t n = options.state;
    const Storage big = options.halfPrecision ? Storage::F16 : Storage::F32;
    const std::int32_t vocabSize = options.multilingual ? kVocabSize + 1 : kVocabSize;
    const std::size_t endOfTextId = options.multilingual ? kEndOfTextId + 1 : kEndOfTextId;

    // Header: magic and hyper-parameters in the loader's order.
    w.put<std::uint32_t>(kGgmlMagic);
    for (std::int32_t value :
         {vocabSize, kAudioContext, n, std::int32_t(options.heads), std::int32_t(options.audioLayers),
          std::int32_t(options.textContext), n, std::int32_t(options.heads), std::int32_t(options.textLayers), kMels,
          std::int32_t(options.halfPrecision ? 1 : 0) /* ftype */})
        w.put<std::int32_t>(value);

    // Mel filter bank: a plain triangular bank is enough for random weights.
    w.put<std::int32_t>(kMels);
    w.put<std::int32_t>(kFftBins);
    for (int m = 0; m < kMels; ++m) {
        const double centre = (m + 1) * double(kFftBins) / (kMels + 1);
        for (int f = 0; f < kFftBins; ++f)
            w.put<float>(float(std::max(0.0, 1.0 - std::abs(f - centre) / 2.0)));
    }

    // Vocabulary: every byte, then a few whole words, fillers, and the
    // end-of-text token under a plain word so that text can reach a special id.
    // The loader names the remaining special and timestamp tokens itself.
    std::vector<std::string> vocab;
    for (int b = 0; b < 256; ++b)
        vocab.emplace_back(b == ' ' && !options.spaceToken ? std::string("~space") : std::string(1, char(b)));
    for (const char *word : kWhisperTestModelWords)
        vocab.emplace_back(word);
    // Fillers get visible names the tokenizer never produces from text ("~"
    // splits from letters), so random decoding yields text, not empty segments.
    while (vocab.size() < endOfTextId) {
        std::string name = "~";
        for (std::size_t v = vocab.size(); v > 0; v /= 26)
            name += char('a' + v % 26);
        vocab.push_back(std::move(name));
    }
    vocab.emplace_back(kWhisperTestModelEndOfTextWord);
    w.put<std::int32_t>(std::int32_t(vocab.size()));
    for (const auto &token : vocab)
        w.putBytes(token);

    // Encoder.
    w.tensor("encoder.positional_embedding", {n, kAudioContext}, Storage::F32);
    w.tensor("encoder.conv1.weight", {3, kMels, n}, big);
    w.tensor("encoder.conv1.bias", {1, n}, Storage::F32);
    w.tensor("encoder.conv2.weight", {3, n, n}, big);
    w.tensor("encoder.conv2.bias", {1, n}, Storage::F32);
    writeNorm(w, "encoder.ln_post", n);
    for (int i = 0; i < options.audioLayers; ++i) {
        const std::string block = "encoder.blocks." + std::to_string(i);
        writeMlp(w, block, n, big);
        writeNorm(w, block + ".attn_ln", n);
        writeAttention(w, block + ".attn", n, big);
    }

    // Decoder.
    w.tensor("decoder.positional_embedding", {n, options.textContext}, Storage::F32);
    if (options.constantDecoder) {
        // The final norm outputs its bias (1, 0, 0, ...) at every step, so
        // each token's logit is the first element of its embedding row.
        w.tensor("decoder.token_embedding.weight", {n, vocabSize}, big, 0.0f, 0.05f, [&](std::vector<float> &rows) {
            for (std::size_t id = 0; id < std::size_t(vocabSize); ++id)
                rows[id * std::size_t(n)] = constantLogit(id, options.constantNoSpeech, options.multilingual ? 1 : 0);
        });
        w.tensor("decoder.ln.weight", {n}, Storage::F32, 0.0f, 0.05f,
                 [](std::vector<float> &weight) { std::fill(weight.begin(), weight.end(), 0.0f); });
        w.tensor("decoder.ln.bias", {n}, Storage::F32, 0.0f, 0.05f, [](std::vector<float> &bias) {
            std::fill(bias.begin(), bias.end(), 0.0f);
            bias[0] = 1.0f;
        });
    } else {
        w.tensor("decoder.token_embedding.weight", {n, vocabSize}, big);
        writeNorm(w, "decoder.ln", n);
    }
    for (int i = 0; i < options.textLayers; ++i) {
        const std::string block = "decoder.blocks." + std::to_string(i);
        writeMlp(w, block, n, big);
        writeNorm(w, block + ".attn_ln", n);
        writeAttention(w, block + ".attn", n, big);
        writeNorm(w, block + ".cross_attn_ln", n);
        writeAttention(w, block + ".cross_attn", n, big);
    }

    file.close();
    if (!w.ok() || file.error() != QFileDevice::NoError) {
        ADD_FAILURE() << "writing test model " << path.toStdString() << " failed";
        return false;
    }
    return true;
}

namespace {

QString cachedModelFolder(const QString &parent, const QString &variant, bool multilingual)
{
    // One model of each layout per process; each folder gets a copy so tests
    // may corrupt theirs.
    static std::mutex mutex;
    static QTemporaryDir cacheDir;
    static QString cached[2];
    {
        const std::lock_guard lock(mutex);
        QString &path = cached[multilingual ? 1 : 0];
        if (path.isEmpty()) {
            const QString file = cacheDir.filePath(multilingual ? QStringLiteral("ggml-test-multilingual.bin")
                                                                : QStringLiteral("ggml-test.bin"));
            WhisperTestModelOptions options;
            if (multilingual) {
                options.multilingual = true;
                options.constantDecoder = true;
                options.constantNoSpeech = false;
            }
            if (writeWhisperTestModel(file, options))
                path = file;
        }
    }
    const QString source = cached[multilingual ? 1 : 0];
    if (source.isEmpty())
        return {};

    const QString folder = QDir(parent).filePath(variant);
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(QStringLiteral("ggml-%1.bin").arg(variant));
    QFile::remove(target);
    if (!QFile::copy(source, target)) {
        ADD_FAILURE() << "cannot copy the test model to " << target.toStdString();
        return {};
    }
    return folder;
}

} // namespace

QString makeWhisperTestModelFolder(const QString &parent, const QString &variant)
{
    return cachedModelFolder(parent, variant, false);
}

QString makeMultilingualWhisperTestModelFolder(const QString &parent, const QString &variant)
{
    return cachedModelFolder(parent, variant, true);
}

} // namespace Corvane::Testing
