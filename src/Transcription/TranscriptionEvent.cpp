/*
 * Renders an event as one line of text: a visitor picks the wording for the payload's case, and
 * the segment helpers format the nested parts. The debug-stream operator and PrintTo, the hook
 * GoogleTest calls to print a value, both go through describe(), so logs and test failures read
 * alike. An empty segment list still shows, as "[]".
 */
#include "Transcription/TranscriptionEvent.h"

#include "Platform/Overloaded.h"

#include <ostream>

namespace Corvane {

namespace {

QString describeSegment(const TranscriptionSegmentDTO &s)
{
    // The text is filled in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("%1–%2 \"%3\"").arg(s.startSeconds).arg(s.endSeconds).arg(s.text);
}

QString describeSegments(const TranscriptionSegmentList &segments)
{
    QStringList parts;
    for (const auto &s : segments)
        parts << describeSegment(s);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

QString describe(const TranscriptionEvent &event)
{
    using E = TranscriptionEvent;
    // There is no catch-all handler, so a case added to the payload must get one here before this
    // compiles.
    return std::visit(Overloaded{
                          [](const E::Started &) { return QStringLiteral("started"); },
                          [](const E::SegmentEmitted &e) {
                              return QStringLiteral("segmentEmitted(%1)").arg(describeSegment(e.segment));
                          },
                          [](const E::UnconfirmedSegmentsUpdated &e) {
                              return QStringLiteral("unconfirmedSegmentsUpdated(%1)").arg(describeSegments(e.segments));
                          },
                          [](const E::Progress &e) { return QStringLiteral("progress(%1)").arg(e.fraction); },
                          [](const E::Completed &e) {
                              // The three-string arg() fills its places in one pass, so a "%3" in
                              // the model name stays as it is.
                              QString text = QStringLiteral("completed(%1, %2, %3")
                                                 .arg(e.result.language, e.result.modelName,
                                                      describeSegments(e.result.segments));
                              if (e.result.warning)
                                  text += QStringLiteral(", warning \"%1\"").arg(*e.result.warning);
                              return text + QLatin1Char(')');
                          },
                          [](const E::Failed &e) { return QStringLiteral("failed(\"%1\")").arg(e.message); },
                      },
                      event.payload);
}

QDebug operator<<(QDebug debug, const TranscriptionEvent &event)
{
    // Restores the caller's quoting and spacing after noquote().
    QDebugStateSaver saver(debug);
    debug.noquote() << describe(event);
    return debug;
}

void PrintTo(const TranscriptionEvent &event, std::ostream *os)
{
    *os << describe(event).toStdString();
}

} // namespace Corvane
