/*
 * Checks the verdicts on model folders and the rules for the paths of those folders. The integrity
 * tests build a folder in a temp directory, have it validated, and compare the verdict, the reason
 * and the reported file path. The path tests work on URLs alone and write nothing to disk. A
 * folder's name matters throughout: it decides which model file is looked for, and it has to be a
 * single plain path component.
 */
#include "Transcription/SpeechModels/ModelIntegrity.h"
#include "Transcription/SpeechModels/ModelStoragePaths.h"

#include "ModelFiles.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// One state of a variant folder with its verdict. prepare receives a path at which nothing exists
// yet, so a case can leave it absent, make it a folder or put a plain file there.
struct IntegrityCase
{
    const char *name;
    std::function<void(const QString &folder)> prepare;
    std::optional<ModelIntegrityReason> expected; // nullopt = valid
};

} // namespace

TEST(ModelIntegrity, JudgesTheGgmlFileOfAVariantFolder)
{
    // This is the file looked for in a folder named openai_whisper-tiny.en. A well-formed
    // ggml-small.en.bin in that folder still counts as missing, whereas a folder with an unknown
    // name is judged by its first .bin file.
    const QString file = QStringLiteral("ggml-tiny.en.bin");
    const std::vector<IntegrityCase> cases{
        {"complete", [&](const QString &f) { writeBytes(f + "/" + file, fakeGgmlBytes()); }, std::nullopt},
        {"folder absent", [](const QString &) {}, ModelIntegrityReason::missing},
        {"folder is a plain file", [](const QString &f) { writeBytes(f, fakeGgmlBytes()); },
         ModelIntegrityReason::missing},
        {"empty folder", [](const QString &f) { QDir().mkpath(f); }, ModelIntegrityReason::missing},
        {"model file is a folder", [&](const QString &f) { QDir().mkpath(f + "/" + file); },
         ModelIntegrityReason::missing},
        {"zero bytes", [&](const QString &f) { writeBytes(f + "/" + file, {}); }, ModelIntegrityReason::empty},
        {"html error page", [&](const QString &f) { writeBytes(f + "/" + file, "<html>rate limited</html>"); },
         ModelIntegrityReason::notAModel},
        {"shorter than the magic", [&](const QString &f) { writeBytes(f + "/" + file, "lm"); },
         ModelIntegrityReason::notAModel},
        {"other file name only", [&](const QString &f) { writeBytes(f + "/ggml-small.en.bin", fakeGgmlBytes()); },
         ModelIntegrityReason::missing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case keeps the files of one from changing the verdict on the
        // next.
        TempDir dir;
        const QString folder = dir.path() + QStringLiteral("/openai_whisper-tiny.en");
        c.prepare(folder);
        const auto result = ModelIntegrity::validate(QUrl::fromLocalFile(folder));
        EXPECT_EQ(result.valid, !c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(result.reason, *c.expected);
            // The expected path is reported even when nothing exists there, as in the case of the
            // absent folder.
            EXPECT_EQ(result.weightPath, folder + "/" + file);
            // One file holds every part: its failure is the first part's.
            EXPECT_EQ(rawValue(result.subbundle), QStringLiteral("AudioEncoder"));
        }
    }
}

TEST(ModelIntegrity, PartsAreReportedByTheirNamesInCheckingOrder)
{
    QStringList names;
    for (const auto part : allCases<ModelIntegritySubbundle>())
        names << rawValue(part);
    EXPECT_EQ(
        names,
        QStringList({QStringLiteral("AudioEncoder"), QStringLiteral("MelSpectrogram"), QStringLiteral("TextDecoder")}));
    const QString path = QStringLiteral("/m/ggml-base.bin");
    // Called without a part, invalid() stands for the audio encoder. The part counts in
    // comparisons, so the same reason and path with the text decoder is a different result.
    const auto missing = ModelIntegrityValidation::invalid(ModelIntegrityReason::missing, path);
    EXPECT_EQ(
        missing,
        ModelIntegrityValidation::invalid(ModelIntegrityReason::missing, path, ModelIntegritySubbundle::audioEncoder));
    EXPECT_NE(
        missing,
        ModelIntegrityValidation::invalid(ModelIntegrityReason::missing, path, ModelIntegritySubbundle::textDecoder));
}

TEST(ModelIntegrity, ChecksTheDigestWhenOneIsKnown)
{
    TempDir dir;
    const QString folder = dir.path() + QStringLiteral("/openai_whisper-small.en");
    const QByteArray bytes = fakeGgmlBytes();
    ASSERT_TRUE(writeBytes(folder + "/ggml-small.en.bin", bytes));
    // toHex() gives lower-case digits and the check below passes them in upper case, so the
    // comparison must ignore case.
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();

    EXPECT_TRUE(ModelIntegrity::validate(QUrl::fromLocalFile(folder), digest.toUpper()).valid);
    // SHA-256 has 32 bytes, hence 64 hex digits. This value has the right length and consists of
    // valid digits, so it is refused for its content and not for its form.
    const auto wrong = ModelIntegrity::validate(QUrl::fromLocalFile(folder), QByteArray(64, 'a'));
    EXPECT_FALSE(wrong.valid);
    EXPECT_EQ(wrong.reason, ModelIntegrityReason::checksumMismatch);
}

TEST(ModelIntegrity, UnknownFolderUsesItsFirstBinFile)
{
    TempDir dir;
    const QString folder = dir.path() + QStringLiteral("/side-loaded");
    // b.bin would pass and is written first, while a.bin lacks the magic. The invalid result
    // naming a.bin shows that the name order decides and that a bad first file is not passed over
    // for a good second one.
    ASSERT_TRUE(writeBytes(folder + "/b.bin", fakeGgmlBytes()));
    ASSERT_TRUE(writeBytes(folder + "/a.bin", "not a model"));
    const auto result = ModelIntegrity::validate(QUrl::fromLocalFile(folder));
    EXPECT_FALSE(result.valid);
    EXPECT_EQ(result.weightPath, folder + "/a.bin");
}

TEST(ModelStoragePaths, VariantFolderAcceptsOnlyOneSafeComponent)
{
    const QUrl root = QUrl::fromLocalFile(QStringLiteral("/data/Models"));
    EXPECT_EQ(ModelStoragePaths::variantFolder(QStringLiteral("openai_whisper-small.en"), root),
              QUrl::fromLocalFile(QStringLiteral("/data/Models/openai_whisper-small.en")));
    // A root that already ends in a slash must not lead to a double slash in the result.
    EXPECT_EQ(
        ModelStoragePaths::variantFolder(QStringLiteral("x"), QUrl::fromLocalFile(QStringLiteral("/data/Models/"))),
        QUrl::fromLocalFile(QStringLiteral("/data/Models/x")));
    // Separators, dot names and an embedded NUL are refused, and so is a leading dot: .staging is
    // a folder of its own inside the models root, which no variant may claim.
    for (const QString &bad : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../etc"),
                               QStringLiteral("a/b"), QStringLiteral("/abs"), QStringLiteral(".staging"),
                               QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(ModelStoragePaths::variantFolder(bad, root).has_value());
    }
}

TEST(ModelStoragePaths, DefaultRootIsUnderTheAppDataFolderAndNotCreated)
{
    const QUrl root = ModelStoragePaths::defaultModelsRoot();
    EXPECT_TRUE(root.toLocalFile().endsWith(QStringLiteral("/Corvane/Models")));
    EXPECT_TRUE(root.toLocalFile().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    // Asking for the path must not create it. The check holds only while nothing else has made
    // this folder under the data directory.
    EXPECT_FALSE(QFileInfo::exists(root.toLocalFile()));
}
