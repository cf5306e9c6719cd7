/*
 * Finds the converted model among the test assets and can copy it into a folder laid out like an
 * installed model. A failed lookup passes up as an empty string with the failure already reported,
 * so callers only test for empty.
 */
#include "support/SpeechTestModel.h"

#include "support/TestAssets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace Corvane::Testing {

QString speechTestModelFile(SpeechModelLanguages languages)
{
    const QString folder = testAssetPath(TestAsset::Models);
    if (folder.isEmpty())
        return {};
    const QString file = QDir(folder).filePath(languages == SpeechModelLanguages::English
                                                   ? QStringLiteral("ggml-tiny.en.bin")
                                                   : QStringLiteral("ggml-tiny.bin"));
    // A folder or a dangling link of that name counts as missing too.
    if (!QFileInfo(file).isFile()) {
        ADD_FAILURE() << "the speech test model " << file.toStdString()
                      << " is missing: run scripts/fetch-test-models.sh to fetch and convert it";
        return {};
    }
    return file;
}

QString makeSpeechTestModelFolder(const QString &parent, const QString &variant, SpeechModelLanguages languages)
{
    const QString model = speechTestModelFile(languages);
    if (model.isEmpty())
        return {};
    const QString folder = QDir(parent).filePath(variant);
    QDir().mkpath(folder);
    // The name follows variant alone: "tiny.en" gives tiny.en/ggml-tiny.en.bin under parent, even
    // when languages asks for the multilingual model.
    const QString target = QDir(folder).filePath(QStringLiteral("ggml-%1.bin").arg(variant));
    // QFile::copy never overwrites, so a copy from an earlier call has to go first.
    QFile::remove(target);
    if (!QFile::copy(model, target)) {
        ADD_FAILURE() << "cannot copy the speech test model " << model.toStdString() << " to " << target.toStdString();
        return {};
    }
    // The cache's file may be read-only to others; the copy is the test's own.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return folder;
}

} // namespace Corvane::Testing
