#pragma once

// Speech in other languages than English, for language detection and
// translation into English: the sentences of
// tests/fixtures/speech/foreign-sentences.txt (each with its English
// meaning), spoken by espeak-ng's voice for the language (the piper voices
// the tests fetch are English ones).
//
//   const ForeignSpeech german = speakForeignSentences(QStringLiteral("de"), dir.filePath("de.wav"));
//   WordErrorRate::of(german.text(), heard);            // the words said
//   WordErrorRate::of(german.englishText(), translated); // their meaning

#include "support/HeldOutSpeech.h"
#include "support/TestAssets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

namespace Corvane::Testing {

// The model the translation proofs use: the published base Whisper model
// (openai/whisper-base), converted as the tiny ones are. Tiny detects these
// languages and writes their words, but its translation into English runs
// into repeated made-up sentences that no word count can check; base is the
// smallest model whose English can be held against the meaning. Empty, with
// a test failure, when it has not been fetched.
inline QString translationTestModelFile()
{
    const QString folder = testAssetPath(TestAsset::Models);
    if (folder.isEmpty())
        return {};
    const QString file = QDir(folder).filePath(QStringLiteral("ggml-base.bin"));
    if (!QFileInfo(file).isFile()) {
        ADD_FAILURE() << "the translation test model " << file.toStdString()
                      << " is missing: run scripts/fetch-test-models.sh to fetch and convert it";
        return {};
    }
    return file;
}

struct ForeignSentence
{
    QString text;
    QString english;
};

// The fixture's sentences in `language` (a code such as "de"), in file order.
inline QList<ForeignSentence> foreignSentences(const QString &language)
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/tests/fixtures/speech/foreign-sentences.txt"));
    QList<ForeignSentence> sentences;
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return sentences;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('|'));
        if (fields.size() != 3) {
            ADD_FAILURE() << "a fixture line is not \"code | sentence | English\": " << line.toStdString();
            continue;
        }
        if (fields.at(0).trimmed() == language)
            sentences.append({fields.at(1).trimmed(), fields.at(2).trimmed()});
    }
    if (sentences.isEmpty())
        ADD_FAILURE() << "no sentences in " << language.toStdString();
    return sentences;
}

// Sentences spoken into one file, with what they mean in English.
struct ForeignSpeech
{
    QString language;
    QList<HeldOutUtterance> said;
    QStringList english;
    QString file; // empty when speaking failed

    QString text() const { return spokenText(said); }
    QString englishText() const { return english.join(QLatin1Char(' ')); }
};

// Every sentence of `language` spoken by espeak-ng's voice of that name
// into the 16 kHz WAV `wavPath`, a second apart.
inline ForeignSpeech speakForeignSentences(const QString &language, const QString &wavPath)
{
    ForeignSpeech speech;
    speech.language = language;
    for (const ForeignSentence &sentence : foreignSentences(language)) {
        SpokenVoice voice;
        voice.name = language;
        speech.said.append({sentence.text, voice});
        speech.english.append(sentence.english);
    }
    if (!speech.said.isEmpty() && speakUtterancesToWav(speech.said, wavPath, 1.0))
        speech.file = wavPath;
    return speech;
}

} // namespace Corvane::Testing
