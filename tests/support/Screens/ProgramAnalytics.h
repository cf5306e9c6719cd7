#pragma once

// The local analytics of the real program in a program test: make one before
// the ScreenProgram, so that the program starts with analytics on (events to
// its JSON-lines file), then read what a screen recorded.
//
//   ProgramAnalytics analytics;
//   ScreenProgram program;
//   ...
//   ASSERT_TRUE(analytics.waitFor(program, "model_picker_skipped"));

#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace Corvane::Testing {

class ProgramAnalytics
{
public:
    ProgramAnalytics() { qputenv("ANALYTICS_PROJECT_TOKEN", "test-token"); }
    ~ProgramAnalytics() { qunsetenv("ANALYTICS_PROJECT_TOKEN"); }
    ProgramAnalytics(const ProgramAnalytics &) = delete;
    ProgramAnalytics &operator=(const ProgramAnalytics &) = delete;

    // The events recorded so far, in order, each as its name followed by its
    // properties in compact JSON (`model_removed {"size_mb":142,...}`), or
    // the bare name without properties.
    static QStringList events(const ScreenProgram &program)
    {
        QFile file(program.dataFolder() + QStringLiteral("/analytics/events.jsonl"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const auto json = nlohmann::ordered_json::parse(line.toStdString(), nullptr, false);
            if (json.is_discarded() || !json.is_object() || !json.contains("event"))
                continue;
            QString text = QString::fromStdString(json["event"].get<std::string>());
            if (json.contains("properties") && !json["properties"].empty())
                text += u' ' + QString::fromStdString(json["properties"].dump());
            out << text;
        }
        return out;
    }

    // Waits until an event named `name` has been recorded.
    static bool waitFor(const ScreenProgram &program, const QString &name,
                        std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        const auto recorded = [&] {
            const QStringList all = events(program);
            return std::any_of(all.begin(), all.end(),
                               [&](const QString &event) { return event == name || event.startsWith(name + u' '); });
        };
        const bool seen = waitUntil(recorded, timeout);
        EXPECT_TRUE(seen) << "never recorded: " << name.toStdString() << "\n"
                          << events(program).join(u'\n').toStdString();
        return seen;
    }
};

} // namespace Corvane::Testing
