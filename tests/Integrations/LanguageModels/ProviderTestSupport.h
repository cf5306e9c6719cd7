#pragma once

// Helpers for the provider tests against loopback stubs that speak each
// vendor's documented shapes: a configuration pointed at the stub (same paths
// and queries), the events of a stream collected, recorded streams read from
// the fixtures.

#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Integrations/LanguageModels/Contracts/ChatStreamEvent.h"
#include "Integrations/LanguageModels/Contracts/SummaryStreamEvent.h"
#include "support/HttpTestServer.h"
#include "support/RunTask.h"

#include <QFile>

#include <vector>

#include <ostream>

namespace Corvane {
inline void PrintTo(const CorvaneError &error, std::ostream *os)
{
    *os << error.message().toStdString();
}
namespace ChatEvent {
inline void PrintTo(const Started &, std::ostream *os)
{
    *os << "Started";
}
inline void PrintTo(const Delta &e, std::ostream *os)
{
    *os << "Delta(" << e.text.toStdString() << ")";
}
inline void PrintTo(const Completed &e, std::ostream *os)
{
    *os << "Completed(" << e.message.toStdString() << ")";
}
inline void PrintTo(const Failed &e, std::ostream *os)
{
    *os << "Failed(" << e.error.message().toStdString() << ")";
}
} // namespace ChatEvent
namespace SummaryEvent {
inline void PrintTo(const Started &, std::ostream *os)
{
    *os << "Started";
}
inline void PrintTo(const Delta &e, std::ostream *os)
{
    *os << "Delta(" << e.text.toStdString() << ")";
}
inline void PrintTo(const Completed &e, std::ostream *os)
{
    *os << "Completed(" << e.result.summary.toStdString() << ")";
}
inline void PrintTo(const Failed &e, std::ostream *os)
{
    *os << "Failed(" << e.error.message().toStdString() << ")";
}
} // namespace SummaryEvent
} // namespace Corvane

namespace Corvane::Testing {

inline QUrl onStub(const QUrl &url, const HttpTestServer &server)
{
    QUrl moved = url;
    moved.setScheme(QStringLiteral("http"));
    moved.setHost(QStringLiteral("127.0.0.1"));
    moved.setPort(server.port());
    return moved;
}

// The configuration with every endpoint moved onto the stub.
inline CloudProviderConfig onStub(CloudProviderConfig config, const HttpTestServer &server)
{
    config.endpointURL = onStub(config.endpointURL, server);
    if (config.streamEndpointURL)
        config.streamEndpointURL = onStub(*config.streamEndpointURL, server);
    if (config.chatEndpointURL)
        config.chatEndpointURL = onStub(*config.chatEndpointURL, server);
    return config;
}

template<typename Event>
std::vector<Event> collect(AsyncChannel<Event> stream, std::chrono::milliseconds timeout = 10s)
{
    std::vector<Event> events;
    while (auto event = runTask(stream.next(), timeout))
        events.push_back(*event);
    return events;
}

inline QByteArray recorded(const QString &name)
{
    QFile file(QStringLiteral(CORVANE_LM_FIXTURES "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

inline QByteArray withCrlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

// The body cut into pieces of `size` bytes (splits land inside lines,
// terminators and multi-byte characters).
inline std::vector<QByteArray> pieces(const QByteArray &body, int size)
{
    std::vector<QByteArray> result;
    for (qsizetype at = 0; at < body.size(); at += size)
        result.push_back(body.mid(at, size));
    return result;
}

inline QString chatText(const std::vector<ChatStreamEvent> &events)
{
    QString text;
    for (const auto &event : events) {
        if (const auto *delta = std::get_if<ChatEvent::Delta>(&event))
            text += delta->text;
    }
    return text;
}

} // namespace Corvane::Testing
