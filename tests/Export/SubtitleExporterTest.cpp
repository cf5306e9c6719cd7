/*
 * Checks the SRT and WebVTT text made from transcript segments, mostly by rendering the same
 * segments with both exporters and comparing the results. The two share cue selection, line
 * cleanup and time rounding, and differ in cue numbers, header, decimal mark and escaping. One
 * test writes real files and lets ffmpeg read them, which shows that another parser finds the same
 * cues.
 */
#include "Export/SubtitleExporter.h"
#include "ExportTestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace Corvane;

namespace {

// One segment has a speaker and the other has none; neither format writes the name. The first ends
// exactly where the second starts, and both times must appear unchanged.
QList<SegmentExportDTO> helloWorld()
{
    return {{0.0, 1.5, QStringLiteral("Hello"), QStringLiteral("Ann")},
            {1.5, 3.0, QStringLiteral("World"), std::nullopt}};
}

} // namespace

TEST(SubtitleExporter, CueLayout)
{
    // SRT numbers its cues from 1 and puts a comma before the milliseconds; WebVTT starts with a
    // header line and uses a dot. With no segments SRT is empty, while WebVTT keeps its header.
    EXPECT_EQ(SRTExporter().render(helloWorld()),
              QStringLiteral("1\n00:00:00,000 --> 00:00:01,500\nHello\n\n2\n00:00:01,500 --> 00:00:03,000\nWorld\n"));
    EXPECT_EQ(
        VTTExporter().render(helloWorld()),
        QStringLiteral("WEBVTT\n\n00:00:00.000 --> 00:00:01.500\nHello\n\n00:00:01.500 --> 00:00:03.000\nWorld\n"));
    EXPECT_EQ(SRTExporter().render({}), QString());
    EXPECT_EQ(VTTExporter().render({}), QStringLiteral("WEBVTT\n"));
}

TEST(SubtitleExporter, Timecodes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Times are rounded to whole milliseconds before they are split, so 59.9996 becomes 60000 ms
    // and carries to 00:01:00, and 0.0005 rounds up to 1 ms. Hours may grow past two digits.
    // Negative, NaN, infinite and huge values give zero; converting a double that doesn't fit to
    // an integer is undefined in C++, so they need handling before any cast.
    const std::tuple<double, const char *, const char *> rows[] = {
        {3661.5, "01:01:01,500", "01:01:01.500"},  {360000, "100:00:00,000", "100:00:00.000"},
        {59.9996, "00:01:00,000", "00:01:00.000"}, {0.0005, "00:00:00,001", "00:00:00.001"},
        {-0.0, "00:00:00,000", "00:00:00.000"},    {-1, "00:00:00,000", "00:00:00.000"},
        {nan, "00:00:00,000", "00:00:00.000"},     {inf, "00:00:00,000", "00:00:00.000"},
        {1e300, "00:00:00,000", "00:00:00.000"},
    };
    for (const auto &[seconds, srt, vtt] : rows) {
        EXPECT_EQ(SRTExporter().timecode(seconds), QLatin1String(srt)) << seconds;
        EXPECT_EQ(VTTExporter().timecode(seconds), QLatin1String(vtt)) << seconds;
    }
    EXPECT_EQ(SRTExporter().timecodeLine(-2, inf), QStringLiteral("00:00:00,000 --> 00:00:00,000"));
}

// A blank line ends a cue in both formats: blank lines inside a text are
// dropped and a cue with no text left is skipped, numbering stays
// consecutive. WebVTT text is escaped so it never reads as markup or timing.
TEST(SubtitleExporter, BlankLinesEmptyCuesAndEscaping)
{
    // The line of two spaces counts as blank too, so the first cue keeps just two lines. The
    // second and third segments have no text left, so the fourth becomes cue 2 while keeping its
    // own times of 3 to 4 seconds.
    const QList<SegmentExportDTO> segments{
        {0, 1, QStringLiteral("first\n\n  \nsecond"), std::nullopt},
        {1, 2, QString(), std::nullopt},
        {2, 3, QStringLiteral("\n"), std::nullopt},
        {3, 4, QStringLiteral("a --> b <i>x</i> & c"), std::nullopt},
    };
    EXPECT_EQ(SRTExporter().render(segments),
              QStringLiteral("1\n00:00:00,000 --> 00:00:01,000\nfirst\nsecond\n\n"
                             "2\n00:00:03,000 --> 00:00:04,000\na --> b <i>x</i> & c\n"));
    // Each character is escaped once: "<" turns into "&lt;" and not "&amp;lt;", as it would if
    // ampersands were replaced last. SRT has no such escapes and keeps the text as it is.
    EXPECT_EQ(VTTExporter().render(segments),
              QStringLiteral("WEBVTT\n\n00:00:00.000 --> 00:00:01.000\nfirst\nsecond\n\n"
                             "00:00:03.000 --> 00:00:04.000\na --&gt; b &lt;i&gt;x&lt;/i&gt; &amp; c\n"));
}

// ffmpeg parses and re-muxes both files and keeps every cue.
TEST(SubtitleExporter, FfmpegReadsEveryCue)
{
    QTemporaryDir dir;
    TranscriptExportDTO record = ExportTest::fixture(QStringLiteral("meeting"));
    // Adds the hard case to the ordinary fixture: if the inner blank line reached the file it
    // would end the cue early, and "after" would be lost.
    record.segments.append({120, 121, QStringLiteral("gap\n\nafter --> <b>"), std::nullopt});
    // Both exporters are held through the common base class, so one loop runs the same steps for
    // each format.
    const struct
    {
        std::shared_ptr<const Exporter> exporter;
        const char *file;
        const char *muxer;
    } rows[] = {{std::make_shared<SRTExporter>(), "t.srt", "srt"},
                {std::make_shared<VTTExporter>(), "t.vtt", "webvtt"}};
    // Hours are optional because WebVTT allows leaving them out, and either decimal mark is
    // accepted. The line anchor keeps an arrow inside a cue's text from being counted as a timing
    // line.
    static const QRegularExpression timing(QStringLiteral("^(\\d+:)?\\d\\d:\\d\\d[.,]\\d{3} --> "),
                                           QRegularExpression::MultilineOption);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        const QString in = dir.filePath(QString::fromLatin1(row.file));
        const QString out = dir.filePath(QStringLiteral("out-") + QString::fromLatin1(row.file));
        ExportTest::runExport(*row.exporter, record, in);
        // With "-v error" ffmpeg prints nothing unless something is wrong, so the check for empty
        // output also catches problems it recovers from with exit code 0.
        const auto result = ExportTest::runTool(QStringLiteral("ffmpeg"),
                                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                                 QStringLiteral("-i"), in, QStringLiteral("-f"),
                                                 QString::fromLatin1(row.muxer), out});
        ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
        EXPECT_TRUE(result.output.isEmpty()) << result.output.toStdString();
        const QString remuxed = QString::fromUtf8(ExportTest::readFile(out));
        qsizetype cues = 0;
        for (auto it = timing.globalMatch(remuxed); it.hasNext(); it.next())
            ++cues;
        // One cue per segment holds here because each segment of the record has text; a segment
        // left empty by the cleanup would make the counts differ.
        EXPECT_EQ(cues, record.segments.size()) << remuxed.toStdString();
        EXPECT_TRUE(remuxed.contains(QStringLiteral("after")));
        EXPECT_TRUE(remuxed.contains(QStringLiteral("01:40.000"))
                    || remuxed.contains(QStringLiteral("01:40,000"))); // 99.9996 s carried into the minute
    }
}

// A NUL makes many readers stop at that point and lose every later cue; other
// controls are unprintable. They are dropped; line breaks of any kind become
// line feeds and still end at the cue's last line.
TEST(SubtitleExporter, ControlCharactersNeverReachTheFile)
{
    // The second text has six breaks of different kinds, CR LF counting as one, and so gives seven
    // lines. The third is emptied by the cleanup and skipped, which makes "last" cue 3.
    const QList<SegmentExportDTO> segments{
        {0, 1, ExportTest::text(u"a\u0000b\u0001c\u007f\u009b"), std::nullopt},
        {1, 2, ExportTest::text(u"one\u000btwo\u000cthree\r\nfour\u0085five\u2028six\rseven"), std::nullopt},
        {2, 3, ExportTest::text(u"\u0000\u0007"), std::nullopt}, // nothing left: no cue
        {3, 4, QStringLiteral("last"), std::nullopt},
    };
    const QString srt = SRTExporter().render(segments);
    EXPECT_EQ(srt,
              QStringLiteral("1\n00:00:00,000 --> 00:00:01,000\nabc\n\n"
                             "2\n00:00:01,000 --> 00:00:02,000\none\ntwo\nthree\nfour\nfive\nsix\nseven\n\n"
                             "3\n00:00:03,000 --> 00:00:04,000\nlast\n"));
    const QString vtt = VTTExporter().render(segments);
    for (const QString &text : {srt, vtt}) {
        for (const QChar c : text)
            EXPECT_TRUE(c == u'\n' || (c.unicode() >= 0x20 && c.unicode() != 0x7F)) << int(c.unicode());
    }
    // Three timing lines for four segments: WebVTT has no cue numbers, so counting arrows is how
    // the skipped cue shows there.
    EXPECT_EQ(vtt.count(QStringLiteral(" --> ")), 3);
}
