#pragma once

// A loopback speech-model hub for program tests: it lists only the tiny
// English model and answers its file as the test says. Point the program at
// it with TranscriptionSettings::modelHubBaseURL.

#include "support/HttpTestServer.h"
#include "support/ModelHubAnswer.h"
#include "support/TempDir.h"
#include "support/WhisperTestModel.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace Corvane::Testing {

// A generated whisper model whose every window of speech decodes to
// " hello", as the hub's tiny English file; empty (the test failed) when it
// cannot be written.
inline QByteArray tinyModelBytes()
{
    TempDir dir;
    const QString path = dir.path() + QStringLiteral("/ggml-tiny.en.bin");
    if (!writeWhisperTestModel(path, {.constantDecoder = true, .constantNoSpeech = false}))
        return {};
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Whether the hub answers the repository listings, or refuses them while it
// still serves the files (as a cache in front of it may).
enum class HubListings { answered, refused };

// The hub lists only the tiny English model (with `listedSha256` as its
// checksum when given) and answers its file with `file`. An answer that
// carries the file names its SHA-256 in its ETag, as the hub's does.
inline void serveTinyModel(HttpTestServer &hub, const HttpReply &file,
                           const std::optional<QByteArray> &listedSha256 = {},
                           HubListings listings = HubListings::answered)
{
    nlohmann::ordered_json sibling{{"rfilename", "ggml-tiny.en.bin"}};
    if (listedSha256)
        sibling["lfs"] = nlohmann::ordered_json{{"sha256", listedSha256->toStdString()}};
    const bool refused = listings == HubListings::refused;
    hub.route("GET", "/api/models/ggerganov/whisper.cpp",
              refused ? HttpReply::text(403, "Forbidden")
                      : HttpReply::json(nlohmann::ordered_json{{"siblings", nlohmann::ordered_json::array({sibling})}}));
    hub.route("GET", "/api/models/distil-whisper/distil-large-v3-ggml",
              refused ? HttpReply::text(403, "Forbidden")
                      : HttpReply::json(nlohmann::ordered_json{{"siblings", nlohmann::ordered_json::array()}}));
    hub.route("GET", "/ggerganov/whisper.cpp/resolve/main/ggml-tiny.en.bin", hashedHubFile(file));
}

} // namespace Corvane::Testing
