/*
 * Checks how a transcript and the models linked to it turn into a TranscriptExportDTO. Segments
 * and speakers come from the transcript, while markers, takes and notes come from the recording it
 * belongs to. The first test sends a whole meeting through a store file and compares the result
 * with the shared fixture; the others link model objects in memory without a store. Together they
 * fix the sort orders, what is filtered out, which times are shifted, and when a list is absent
 * rather than empty.
 */
#include "Export/ExportTemplate.h"
#include "Export/TranscriptExportDTO.h"
#include "ExportTestSupport.h"
#include "Models/Marker.h"
#include "Models/Note.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Take.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/CorvaneSchemaV2.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// Opens the store file at the path with the V2 schema and its migration plan. A second call with
// the same path gives a separate container that sees what the first one saved.
std::unique_ptr<ModelContainer> openExportStore(const QString &path)
{
    return std::make_unique<ModelContainer>(CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(),
                                            ModelConfiguration::file(path));
}

// Counts seconds from 2001-01-01 00:00 UTC. For example, 762564609 is 8825 days and 84609 s, which
// is 2025-03-01 23:30:09 UTC.
QDateTime referenceDate(double seconds)
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(qint64(seconds * 1000));
}

// A wrong count is recorded as a failure but does not stop the test, and an empty store gives
// null, so the caller has to check the pointer before using it.
std::shared_ptr<Transcript> onlyTranscript(ModelContext &context)
{
    const auto transcripts = context.fetch<Transcript>();
    EXPECT_EQ(transcripts.size(), 1u);
    return transcripts.empty() ? nullptr : transcripts.front();
}

// The stored form of the "meeting" fixture: segments kept 12.5 s before
// their exported times and stored out of order, an ignored segment, a take
// of index 1, markers and notes out of order, and a marker without a label
// that gets its label from the caller.
void storeMeeting(ModelContext &context)
{
    const double offset = 12.5;
    auto recording = Recording::make(QUuid::createUuid(), referenceDate(762564000), 3725.9, std::nullopt,
                                     RecordingSource::microphone, QStringLiteral("Q3: \"Roadmap\" – Café review"));
    // Only the recording is inserted. The test that reads the store back relies on save() also
    // keeping what is linked to it: transcript, segments, speakers, takes, markers and notes.
    context.insert(recording);
    auto alice = Speaker::make(QUuid::createUuid(), QStringLiteral("Alice"), QStringLiteral("#FF3B30"),
                               QStringLiteral("person.fill"));
    auto bob = Speaker::make(QUuid::createUuid(), QStringLiteral("bob"), QStringLiteral("#34C759"),
                             QStringLiteral("person.2"));
    struct Stored
    {
        double start, end;
        const char *text;
        std::shared_ptr<Speaker> speaker;
        bool ignored = false;
    };
    // Start and end are written as exported times, so the rows can be compared with the fixture
    // directly. Of the eight rows one is ignored, which leaves seven exported segments. The texts
    // hold quotes, a line break, a leading "=" and non-ASCII letters, which output formats may
    // have to treat specially.
    const Stored stored[] = {
        {19.0, 21.75, "Thanks — glad to be here.", bob}, {12.5, 14.5, "Hi, everyone.", alice},
        {30.0, 31.0, "(ignored cough)", bob, true},      {16.0, 18.2, "Welcome to the \"Q3\" review.", alice},
        {24.0, 27.0, "=SUM(A1) stays text.", bob},       {95.25, 99.9996, "Line one\nline two", bob},
        {62.0, 65.5, "Naïve question: budget?", alice},  {66.0, 68.0, "Unattributed remark.", nullptr},
    };
    std::vector<std::shared_ptr<Segment>> segments;
    for (const Stored &s : stored) {
        // Taking the offset away here and setting it on the transcript below must cancel out: 19.0
        // is stored as 6.5 and exported as 19.0 again. Changing only one of the two shifts every
        // segment.
        segments.push_back(Segment::make(QUuid::createUuid(), s.start - offset, s.end - offset,
                                         QString::fromUtf8(s.text), false, false, s.ignored, nullptr, s.speaker));
    }
    // The transcript id is fixed because it is part of the exported record. The other models get
    // random ids, so the comparison with the fixture could not hold if any of those were exported.
    auto transcript = Transcript::make(
        QUuid::fromString(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")), referenceDate(762564609),
        QStringLiteral("en"), QStringLiteral("whisper-base"), TranscriptStatus::complete,
        QStringLiteral("Key points: budget & scope.\n\nNext steps agreed."),
        QStringList{QStringLiteral("not exported")},
        std::vector<ActionItem>{{QUuid::createUuid(), QStringLiteral("Send notes"), QStringLiteral("  Ann "),
                                 referenceDate(762868800), false},
                                {QUuid::createUuid(), QStringLiteral("Book room"), std::nullopt, std::nullopt, true}},
        std::vector<Decision>{{QUuid::createUuid(), QStringLiteral("Ship in Q3"), QStringLiteral(" bob ")}});
    transcript->setSegments(segments);
    transcript->setStartTimestampOffset(offset);
    recording->setTranscript(transcript);
    // The returned pointers can be dropped because passing the recording is what attaches each
    // take, marker and note to it. The takes follow one another, 1 from 0, 2 from 60 and 3 from 90
    // s, but are created out of order.
    Take::make(QUuid::createUuid(), 3, 90.0, 45.5, recording);
    Take::make(QUuid::createUuid(), 1, 0.0, 60.0, recording);
    Take::make(QUuid::createUuid(), 2, 60.0, 30.0, recording);
    Marker::make(QUuid::createUuid(), 65.0, QString(), recording);
    Marker::make(QUuid::createUuid(), 15.0, QStringLiteral("Intro"), recording);
    Note::make(QUuid::createUuid(), 70.0, QStringLiteral("Room <B> & co"), std::nullopt, recording);
    Note::make(QUuid::createUuid(), 20.0, QStringLiteral("Follow up\n\non pricing"), std::nullopt, recording);
    context.save();
}

} // namespace

// A transcript stored in a real store file and read back in a new container
// gives exactly the hand-written fixture that the golden files are made from,
// so every golden file also holds for exports of stored transcripts.
TEST(ExportRecordBuilder, StoredTranscriptGivesTheFixtureRecord)
{
    // The fixture's 23:30:09 UTC falls on the next day in a zone half an hour or more ahead, so
    // the zone is pinned before anything is rendered.
    ExportTest::setTimeZone("UTC");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    {
        // The inner scope ends the first container before the second one opens. The record below
        // is therefore built from what reached the file, not from objects still in memory.
        auto container = openExportStore(path);
        storeMeeting(container->mainContext());
    }
    auto container = openExportStore(path);
    const auto transcript = onlyTranscript(container->mainContext());
    ASSERT_NE(transcript, nullptr);

    // "Budget" is the label for markers stored without one, here the marker at 65 s.
    const TranscriptExportDTO built = TranscriptExportDTO::from(*transcript, QStringLiteral("meeting.m4a"),
                                                                QStringLiteral("Budget"));
    const TranscriptExportDTO expected = ExportTest::fixture(QStringLiteral("meeting"));
    EXPECT_EQ(built, expected) << built.toJson().toStdString();
    // Rendering the built record, and not the fixture, ties the stored data directly to the golden
    // Markdown file.
    EXPECT_EQ(ExportTemplate::render(ExportTemplate::defaultTemplate(), built).toUtf8(),
              ExportTest::readFile(ExportTest::fixturePath(QStringLiteral("meeting.md"))));
}

// Without a recording, title and source are empty strings and the duration is 0, while markers,
// takes and notes are absent altogether.
TEST(ExportRecordBuilder, TranscriptWithoutRecording)
{
    auto speaker = Speaker::make(QUuid::createUuid(), QStringLiteral("Ana"));
    // The action items are given as an empty vector and the decisions as no value, so that the two
    // cases can be told apart at the end of the test.
    auto transcript = Transcript::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), QStringLiteral("de"),
                                       QStringLiteral("m"), TranscriptStatus::complete, std::nullopt, std::nullopt,
                                       std::vector<ActionItem>{}, std::nullopt);
    transcript->setSegments(
        {Segment::make(QUuid::createUuid(), 1.0, 2.0, QStringLiteral("Hallo"), false, false, false, nullptr, speaker)});
    transcript->setStartTimestampOffset(12.5);

    const TranscriptExportDTO record = TranscriptExportDTO::from(*transcript, std::nullopt, QStringLiteral("Marker"));
    EXPECT_EQ(record.title, QString());
    EXPECT_EQ(record.source, QString());
    EXPECT_EQ(record.durationSeconds, 0.0);
    EXPECT_FALSE(record.markers || record.takes || record.notes || record.summary || record.audioFilename);
    ASSERT_EQ(record.segments.size(), 1);
    // 1.0 plus the offset of 12.5 gives 13.5. The offset belongs to the transcript, so it applies
    // without a recording too.
    EXPECT_EQ(record.segments[0].startSeconds, 13.5);
    EXPECT_EQ(record.segments[0].endSeconds, 14.5);
    EXPECT_EQ(record.speakers, (QList<SpeakerExportDTO>{{QStringLiteral("Ana"), {}, {}}}));
    // A stored empty list stays a present empty list; an absent one stays absent.
    EXPECT_EQ(record.actionItems, std::optional(QList<ActionItemExportDTO>{}));
    EXPECT_FALSE(record.decisions.has_value());
    EXPECT_EQ(record.tags, (QList<QString>{QStringLiteral("corvane"), QStringLiteral("transcript")}));
}

TEST(ExportRecordBuilder, SegmentsAndSpeakers)
{
    auto bob = Speaker::make(QUuid::createUuid(), QStringLiteral("bob"));
    auto alice = Speaker::make(QUuid::createUuid(), QStringLiteral("Alice"));
    auto carol = Speaker::make(QUuid::createUuid(), QStringLiteral("Carol"));
    auto otherAlice = Speaker::make(QUuid::createUuid(), QStringLiteral("alice"));
    // Linked to no segment of the transcript, so this speaker must not appear in the record.
    auto unheard = Speaker::make(QUuid::createUuid(), QStringLiteral("Unheard"));
    (void)unheard;
    auto segment = [](double start, const char *text, std::shared_ptr<Speaker> speaker, bool ignored = false) {
        return Segment::make(QUuid::createUuid(), start, start + 1, QString::fromLatin1(text), false, false, ignored,
                             nullptr, std::move(speaker));
    };
    auto transcript = Transcript::make();
    // The list is out of time order on purpose. Sorting by start has to be stable: the two
    // segments at 1.0 keep the order they have here. The ignored ones at 0.5 and 3.0 drop out,
    // leaving five.
    transcript->setSegments({
        segment(5.0, "late", bob),
        segment(1.0, "first of two at 1", carol),
        segment(1.0, "second of two at 1", nullptr),
        segment(0.5, "only Carol speaks here, ignored", carol, true),
        segment(3.0, "ignored, Alice only here", alice, true),
        segment(2.0, "bob again", bob),
        segment(4.0, "lower-case alice", otherAlice),
    });
    const TranscriptExportDTO record = TranscriptExportDTO::from(*transcript, std::nullopt, QStringLiteral("Marker"));

    QStringList texts;
    for (const SegmentExportDTO &s : record.segments)
        texts << s.text;
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("first of two at 1"), QStringLiteral("second of two at 1"),
                           QStringLiteral("bob again"), QStringLiteral("lower-case alice"), QStringLiteral("late")}));
    // A segment without a speaker has no name at all, which is not the same as an empty name.
    EXPECT_FALSE(record.segments[1].speakerName.has_value());

    // Case-insensitive, stable: Alice (first met) before alice; speakers of
    // ignored segments included; a speaker with no segment here left out.
    QStringList names;
    for (const SpeakerExportDTO &s : record.speakers)
        names << s.name;
    // A plain code point sort would put capitals first and give Alice, Carol, alice, bob.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Alice"), QStringLiteral("alice"), QStringLiteral("bob"),
                           QStringLiteral("Carol")}));
}

// Speakers are gathered from all segments, ignored ones included, so the speaker list can be
// filled while the segment list is empty.
TEST(ExportRecordBuilder, EveryIgnoredSegmentStillListsItsSpeakers)
{
    auto ana = Speaker::make(QUuid::createUuid(), QStringLiteral("Ana"));
    auto transcript = Transcript::make();
    transcript->setSegments(
        {Segment::make(QUuid::createUuid(), 0, 1, QStringLiteral("x"), false, false, true, nullptr, ana)});
    const TranscriptExportDTO record = TranscriptExportDTO::from(*transcript, std::nullopt, QStringLiteral("Marker"));
    EXPECT_TRUE(record.segments.isEmpty());
    ASSERT_EQ(record.speakers.size(), 1);
    EXPECT_EQ(record.speakers[0].name, QStringLiteral("Ana"));
}

TEST(ExportRecordBuilder, MarkersTakesAndNotes)
{
    // One recording setup with the lists it should produce. An expected value of nullopt means
    // that the list is absent from the record, not that it is empty.
    struct Row
    {
        const char *name;
        QList<std::pair<double, QString>> markers;
        QList<int> takeIndices;
        bool withNote;
        std::optional<QList<MarkerExportDTO>> expectedMarkers;
        std::optional<QList<int>> expectedTakes;
    };
    // Takes with index 0 or 1 are left out, and if nothing remains the whole list is absent. In
    // the third row takes 2 and 3 start at 80 and 70 s, so take 3 comes first. Only a truly empty
    // marker label is replaced; a single space counts as a label.
    const Row rows[] = {
        {"nothing recorded", {}, {}, false, std::nullopt, std::nullopt},
        {"single take 1 is not exported", {}, {1}, false, std::nullopt, std::nullopt},
        {"takes 0 and 1 dropped, the rest sorted by start", {}, {2, 0, 1, 3}, true, std::nullopt, QList<int>{3, 2}},
        {"empty label gets the caller's, a space is kept",
         {{9.0, QString()}, {2.0, QStringLiteral(" ")}},
         {},
         false,
         QList<MarkerExportDTO>{{2.0, QStringLiteral(" ")}, {9.0, QStringLiteral("Marker")}},
         std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto recording = Recording::make();
        for (const auto &[time, label] : row.markers)
            Marker::make(QUuid::createUuid(), time, label, recording);
        // Take n starts at 100 - 10n, so the stored order is not the start order.
        for (const int index : row.takeIndices)
            Take::make(QUuid::createUuid(), index, 100.0 - 10.0 * index, 5.0, recording);
        if (row.withNote)
            Note::make(QUuid::createUuid(), 7.0, QStringLiteral("a\nb"), std::nullopt, recording);
        auto transcript = Transcript::make();
        // Set although there are no segments, to show that marker, take and note times stay as
        // stored: the marker at 9.0 does not become 21.5.
        transcript->setStartTimestampOffset(12.5);
        // Joins transcript and recording. The builder is handed only the transcript, so it reaches
        // markers, takes and notes through this link.
        recording->setTranscript(transcript);

        const TranscriptExportDTO record = TranscriptExportDTO::from(*transcript, QStringLiteral("a.m4a"),
                                                                     QStringLiteral("Marker"));
        EXPECT_EQ(record.markers, row.expectedMarkers);
        if (row.expectedTakes) {
            // Must come before the list is dereferenced. A failure here leaves the whole test, so
            // the remaining rows do not run.
            ASSERT_TRUE(record.takes.has_value());
            QList<int> indices;
            for (const TakeExportDTO &take : *record.takes)
                indices << take.index;
            EXPECT_EQ(indices, *row.expectedTakes);
            // Take times are not shifted by the transcript's offset.
            EXPECT_EQ(record.takes->front().startOffsetSeconds, 70.0);
        } else {
            EXPECT_FALSE(record.takes.has_value());
        }
        if (row.withNote)
            EXPECT_EQ(record.notes, std::optional(QList<NoteExportDTO>{{7.0, QStringLiteral("a\nb")}}));
        else
            EXPECT_FALSE(record.notes.has_value());
        EXPECT_EQ(record.audioFilename, std::optional(QStringLiteral("a.m4a")));
    }
}
