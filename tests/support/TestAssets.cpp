/*
 * Maps an asset to the environment variable that locates it, then to a path that exists, or else
 * to a recorded test failure and an empty string.
 */
#include "support/TestAssets.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>

namespace Corvane::Testing {

namespace {

const char *variableOf(TestAsset asset)
{
    switch (asset) {
    case TestAsset::Models:
        return "CORVANE_TEST_MODELS";
    case TestAsset::Voices:
        return "CORVANE_TEST_VOICES";
    case TestAsset::Python:
        return "CORVANE_TEST_PYTHON";
    case TestAsset::SpeechCache:
        return "CORVANE_TEST_SPEECH";
    }
    return "";
}

} // namespace

QString testAssetPath(TestAsset asset)
{
    const char *variable = variableOf(asset);
    const char *value = std::getenv(variable);
    // A variable that is set but empty counts as unset. ADD_FAILURE records the failure without
    // ending the test, so the caller runs on and has to check for an empty path.
    if (!value || !*value) {
        ADD_FAILURE() << variable
                      << " is not set, so the speech models and voices this test needs cannot be found: run the tests"
                         " through scripts/test.sh, which fetches them, or eval \"$(scripts/fetch-test-models.sh)\""
                         " before running one by hand";
        return {};
    }
    const QString path = QString::fromLocal8Bit(value);
    // exists() follows symbolic links, so a dangling link counts as missing.
    if (!QFileInfo::exists(path)) {
        ADD_FAILURE() << variable << " names " << path.toStdString()
                      << ", which does not exist: run scripts/fetch-test-models.sh to fetch it again";
        return {};
    }
    return path;
}

} // namespace Corvane::Testing
