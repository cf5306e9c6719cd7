#include "support/DeepLStub.h"

#include <gtest/gtest.h>

namespace Corvane::Testing {

DeepLStub::DeepLStub()
{
    EXPECT_TRUE(server.listen());
    server.route("POST", QStringLiteral("/v2/translate"), [this](const RecordedRequest &request) {
        if (translateStatus != 0)
            return HttpReply::raw(translateStatus, translateBody, "application/json");
        const auto body = request.json();
        const std::string target = body.at("target_lang").get<std::string>();
        if (target == failingTarget)
            return HttpReply::raw(456, R"({"message":"Quota exceeded"})", "application/json");
        nlohmann::ordered_json translations = nlohmann::ordered_json::array();
        const auto &texts = body.at("text");
        const int count = int(texts.size()) + answerCountDelta;
        for (int i = 0; i < count; ++i) {
            const std::string text = i < int(texts.size()) ? texts[std::size_t(i)].get<std::string>() : "extra";
            translations.push_back({{"detected_source_language", "DE"}, {"text", target + ": " + text}});
        }
        HttpReply reply = HttpReply::json(nlohmann::ordered_json{{"translations", translations}});
        reply.withHeader("X-DeepL-Usage-Character-Count", headerCount)
            .withHeader("X-DeepL-Usage-Character-Limit", "500000");
        return reply;
    });
    server.route("GET", QStringLiteral("/v2/usage"), [this](const RecordedRequest &) {
        if (!usageEndpointWorks)
            return HttpReply::text(503, "busy");
        return HttpReply::json(
            nlohmann::ordered_json{{"character_count", usageCount}, {"character_limit", usageLimit}});
    });
}

QString DeepLStub::origin() const
{
    QString url = server.url(QStringLiteral("/")).toString();
    url.chop(1);
    return url;
}

} // namespace Corvane::Testing
