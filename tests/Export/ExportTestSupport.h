#pragma once

#include "Export/Exporter.h"
#include "Export/TranscriptExportDTO.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace Corvane::ExportTest {

// A record from tests/fixtures/Export/<name>.json.
TranscriptExportDTO fixture(const QString &name);
QString fixturePath(const QString &fileName);

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

// Compares bytes with tests/fixtures/Export/<goldenName>; with
// CORVANE_UPDATE_GOLDEN=1 in the environment the golden file is rewritten.
void expectMatchesGolden(const QByteArray &actual, const QString &goldenName);

// Runs an export to completion on this thread's event loop.
void runExport(const Exporter &exporter, const TranscriptExportDTO &record, const QString &path);

// Switches the process's local time zone (each test case runs in its own
// process, so nothing leaks into other cases).
void setTimeZone(const char *zone);

// A segment of one second from `start`.
inline SegmentExportDTO seg(double start, const char *text, std::optional<QString> speaker = QStringLiteral("Ann"))
{
    return SegmentExportDTO{start, start + 1, QString::fromUtf8(text), std::move(speaker)};
}

// A string literal whole, NULs included (QString::fromUtf16 stops at the first).
template<std::size_t N>
QString text(const char16_t (&literal)[N])
{
    return QString::fromUtf16(literal, qsizetype(N - 1));
}

struct ToolResult
{
    int exitCode = -1;
    QByteArray output; // stdout and stderr together
};
// Runs an outside reader; exitCode -1 when it could not start.
ToolResult runTool(const QString &program, const QStringList &arguments, const QByteArray &input = {});

} // namespace Corvane::ExportTest
