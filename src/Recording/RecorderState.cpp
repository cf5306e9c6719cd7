/*
 * Turns a recorder state into one line of text by visiting the variant with one handler per event
 * type. Events without data give a bare word, while the others list their values in parentheses,
 * with free text in quotes and absent optional values as nil.
 */
#include "Recording/RecorderState.h"

#include "Platform/Overloaded.h"

namespace Corvane {

namespace {

// Quotes inside the text are not escaped, so the result is meant for reading and not for parsing
// back.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString describe(const RecorderState &state)
{
    using namespace RecorderEvent;
    // There is no catch-all handler, so an event type added to RecorderState does not compile here
    // until it gets its own.
    return std::visit(Overloaded{
                          [](const Idle &) { return QStringLiteral("idle"); },
                          [](const Starting &) { return QStringLiteral("starting"); },
                          [](const RecorderEvent::Recording &) { return QStringLiteral("recording"); },
                          [](const Paused &) { return QStringLiteral("paused"); },
                          [](const Stopping &) { return QStringLiteral("stopping"); },
                          [](const Finished &e) { return QStringLiteral("finished(%1)").arg(e.url.toString()); },
                          [](const Failed &e) { return QStringLiteral("failed(%1)").arg(quoted(e.message)); },
                          [](const Interrupted &e) {
                              // Every kind other than routeChange is shown as systemError with its
                              // text.
                              return e.reason.kind == InterruptionReason::Kind::routeChange
                                  ? QStringLiteral("interrupted(routeChange)")
                                  : QStringLiteral("interrupted(systemError(%1))").arg(quoted(e.reason.text));
                          },
                          [](const TakeStarted &e) {
                              // The values keep the order id, time, index: the third take at 12.5
                              // s, counted from 0, ends in "12.5, 2)".
                              return QStringLiteral("takeStarted(%1, %2, %3)")
                                  .arg(e.id.toString(QUuid::WithoutBraces))
                                  .arg(e.atSeconds)
                                  .arg(e.index);
                          },
                          [](const MarkerDropped &e) {
                              // The quotes tell a label from its absence: a label reading nil
                              // appears as "nil", and a missing one as bare nil.
                              return QStringLiteral("markerDropped(%1, %2, %3)")
                                  .arg(e.id.toString(QUuid::WithoutBraces))
                                  .arg(e.atSeconds)
                                  .arg(e.label ? quoted(*e.label) : QStringLiteral("nil"));
                          },
                          [](const NoteAttached &e) {
                              // A note at 3 s with body hi and no take ends in: 3, "hi", nil).
                              return QStringLiteral("noteAttached(%1, %2, %3, %4)")
                                  .arg(e.id.toString(QUuid::WithoutBraces))
                                  .arg(e.atSeconds)
                                  .arg(quoted(e.body))
                                  .arg(e.takeID ? e.takeID->toString(QUuid::WithoutBraces) : QStringLiteral("nil"));
                          },
                      },
                      state);
}

} // namespace Corvane
