#pragma once

#include <QString>

namespace Corvane::Testing {

// What the tests fetch rather than keep in the tree (the speech models, the
// piper voices and their Python, the spoken-audio cache) is found through
// variables that scripts/test-models.sh exports: scripts/test.sh sets them
// for every test, scripts/fetch-test-models.sh prints them for a test run by
// hand. These say where, or fail the running test with why not.
enum class TestAsset {
    Models,       // CORVANE_TEST_MODELS: the converted Whisper models
    Voices,       // CORVANE_TEST_VOICES: the piper voices
    Python,       // CORVANE_TEST_PYTHON: the Python that speaks with them
    SpeechCache,  // CORVANE_TEST_SPEECH: spoken sentences kept between runs
};

// The asset's path when the variable is set and the path exists; otherwise
// an empty string and a test failure that names the variable and the fix.
QString testAssetPath(TestAsset asset);

} // namespace Corvane::Testing
