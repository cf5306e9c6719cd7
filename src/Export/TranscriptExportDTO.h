#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include "Platform/ValueCoding.h"

#include <optional>

namespace Corvane {

class Transcript;

// The flat snapshot of one transcript that every exporter reads. It is taken
// once on the main thread; exporters never touch persisted records, so they
// can run anywhere and can be fed hand-made records.
//
// Equality compares every field in order: text by canonical equivalence,
// doubles numerically (a NaN time is never equal), and an absent optional
// differs from a present empty one.

struct SpeakerExportDTO
{
    QString name;
    QString color;
    QString avatarSymbol;

    bool operator==(const SpeakerExportDTO &other) const;
};

struct SegmentExportDTO
{
    double startSeconds = 0;
    double endSeconds = 0;
    QString text;
    std::optional<QString> speakerName;

    bool operator==(const SegmentExportDTO &other) const;
};

struct ActionItemExportDTO
{
    QString text;
    std::optional<QString> assigneeName;
    std::optional<QDateTime> dueDate;
    bool done = false;

    bool operator==(const ActionItemExportDTO &other) const;
};

struct DecisionExportDTO
{
    QString text;
    std::optional<QString> madeBy;

    bool operator==(const DecisionExportDTO &other) const;
};

struct MarkerExportDTO
{
    double timecodeSeconds = 0;
    QString label;

    bool operator==(const MarkerExportDTO &other) const;
};

struct TakeExportDTO
{
    int index = 0;
    double startOffsetSeconds = 0;
    double durationSeconds = 0;

    bool operator==(const TakeExportDTO &other) const;
};

struct NoteExportDTO
{
    double timecodeSeconds = 0;
    QString body;

    bool operator==(const NoteExportDTO &other) const;
};

struct TranscriptExportDTO
{
    QString title;
    QDateTime createdAt;
    QString language;
    QString modelName;
    QString source;
    QList<SpeakerExportDTO> speakers;
    QList<SegmentExportDTO> segments;
    QUuid id;
    double durationSeconds = 0;
    QList<QString> tags;
    std::optional<QString> summary;
    std::optional<QString> audioFilename;
    std::optional<QList<ActionItemExportDTO>> actionItems;
    std::optional<QList<DecisionExportDTO>> decisions;
    std::optional<QList<MarkerExportDTO>> markers;
    std::optional<QList<TakeExportDTO>> takes;
    std::optional<QList<NoteExportDTO>> notes;
    // Where the record is exported into a vault: the name of the source
    // page its note links to as "[[Source - {{title}}]]", when that page is
    // not simply named after the title (another transcript has that name).
    // Not part of the coded record.
    std::optional<QString> sourcePageName;

    bool operator==(const TranscriptExportDTO &other) const;

    // JSON with the field names as keys, in field order; absent optionals are
    // omitted, dates are seconds since the 2001 reference date and the id an
    // upper-case UUID string.
    QByteArray toJson() const;
    // Throws DecodingError naming what is wrong (missing key, wrong type,
    // malformed UUID, not JSON); unknown keys are ignored.
    static TranscriptExportDTO fromJson(QByteArrayView json);

    // The record of a stored transcript. Reads the persisted records, so it
    // runs on the main thread; the result is a plain value for any thread.
    // Ignored segments are left out (their speakers are still listed),
    // segment times are shifted by the transcript's start offset, and
    // markers with an empty label are given untitledMarkerFallback.
    static TranscriptExportDTO from(const Transcript &transcript, const std::optional<QString> &audioFilename,
                                    const QString &untitledMarkerFallback);
};

CORVANE_VALUE_RECORD(SpeakerExportDTO, name, color, avatarSymbol)
CORVANE_VALUE_RECORD(SegmentExportDTO, startSeconds, endSeconds, text, speakerName)
CORVANE_VALUE_RECORD(ActionItemExportDTO, text, assigneeName, dueDate, done)
CORVANE_VALUE_RECORD(DecisionExportDTO, text, madeBy)
CORVANE_VALUE_RECORD(MarkerExportDTO, timecodeSeconds, label)
CORVANE_VALUE_RECORD(TakeExportDTO, index, startOffsetSeconds, durationSeconds)
CORVANE_VALUE_RECORD(NoteExportDTO, timecodeSeconds, body)
CORVANE_VALUE_RECORD(TranscriptExportDTO, title, createdAt, language, modelName, source, speakers, segments, id,
                     durationSeconds, tags, summary, audioFilename, actionItems, decisions, markers, takes, notes)

} // namespace Corvane
