#pragma once

// A loopback server speaking the Ollama API as documented: GET /api/tags
// lists the installed models, POST /api/chat answers one JSON object (stream
// false) or one JSON object per line (stream true, NDJSON), GET /api/version.
// Tests pick the models, the reply texts and the failure modes.

#include "support/HttpTestServer.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace Corvane::Testing {

// A JSON answer written as text in the test.
inline HttpReply jsonReply(const char *body, int status = 200)
{
    return HttpReply::json(QByteArray(body), status);
}

class OllamaStub
{
public:
    explicit OllamaStub(QStringList models = {QStringLiteral("llama3.2:latest")})
    {
        if (!server.listen())
            ADD_FAILURE() << "stub does not listen";
        setModels(std::move(models));
        server.route("GET", QStringLiteral("/api/version"), jsonReply(R"({"version":"0.5.7"})"));
    }

    // "http://127.0.0.1:<port>", without a trailing slash.
    QString baseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.port()); }

    void setModels(const QStringList &models)
    {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const QString &name : models)
            list.push_back({{"name", name.toStdString()},
                            {"model", name.toStdString()},
                            {"modified_at", "2026-01-01T00:00:00Z"},
                            {"size", 2019393189}});
        server.route("GET", QStringLiteral("/api/tags"), HttpReply::json(nlohmann::ordered_json{{"models", list}}));
    }

    // A whole reply whose message content is `content` (the JSON text an artefact request asks for).
    static QByteArray messageReply(const std::string &content)
    {
        nlohmann::ordered_json body = {{"model", "llama3.2"},
                                       {"created_at", "2026-01-01T00:00:00Z"},
                                       {"message", {{"role", "assistant"}, {"content", content}}},
                                       {"done", true}};
        return QByteArray::fromStdString(body.dump());
    }

    // The NDJSON lines of a streamed chat reply made of `pieces`.
    static std::vector<QByteArray> chatLines(const QStringList &pieces)
    {
        std::vector<QByteArray> lines;
        for (const QString &piece : pieces) {
            nlohmann::ordered_json line = {{"model", "llama3.2"},
                                           {"message", {{"role", "assistant"}, {"content", piece.toStdString()}}},
                                           {"done", false}};
            lines.push_back(QByteArray::fromStdString(line.dump()) + "\n");
        }
        lines.push_back(R"({"model":"llama3.2","message":{"role":"assistant","content":""},"done":true,)"
                        R"("done_reason":"stop"})"
                        "\n");
        return lines;
    }

    HttpTestServer server;
};

} // namespace Corvane::Testing
