/*
 * Pins down the exact bytes MultipartFormDataBuilder writes for a form body. The tests append text
 * and file parts with the fixed boundary "B" and then compare the built body, so a changed line
 * break or quote shows up as a failure. The awkward input is covered as well: file content that
 * contains the delimiter, and file names with quotes, line breaks and control characters.
 */
#include "Transcription/Cloud/MultipartFormDataBuilder.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace Corvane;

TEST(MultipartFormDataBuilder, TextPartHasTheExactLayout)
{
    MultipartFormDataBuilder form(QStringLiteral("B"));
    form.appendText(QStringLiteral("model"), QStringLiteral("whisper-1"));
    EXPECT_EQ(form.build(),
              QByteArray("--B\r\n"
                         "Content-Disposition: form-data; name=\"model\"\r\n"
                         "\r\n"
                         "whisper-1\r\n"
                         "--B--\r\n"));
    EXPECT_EQ(form.contentTypeHeaderValue(), QStringLiteral("multipart/form-data; boundary=B"));
}

TEST(MultipartFormDataBuilder, NoPartsIsOnlyTheClosingDelimiter)
{
    // A form without parts still has to end with its closing delimiter, and no opening "--xyz"
    // line comes before it.
    EXPECT_EQ(MultipartFormDataBuilder(QStringLiteral("xyz")).build(), QByteArray("--xyz--\r\n"));
}

TEST(MultipartFormDataBuilder, FilePartKeepsBytesUnchangedAndPartsInOrder)
{
    // The length 7 is given because the content starts with a NUL byte, where a plain C string
    // would end. The bytes also hold a line break followed by "--B", so the test shows that file
    // content is copied without escaping.
    const QByteArray binary("\x00\r\n--B\xff", 7);
    MultipartFormDataBuilder form(QStringLiteral("B"));
    form.appendFile(QStringLiteral("file"), QStringLiteral("talk.wav"), QStringLiteral("audio/wav"), binary);
    form.appendText(QStringLiteral("language"), QStringLiteral("d\u00e9"));
    EXPECT_EQ(form.build(),
              QByteArray("--B\r\n"
                         "Content-Disposition: form-data; name=\"file\"; filename=\"talk.wav\"\r\n"
                         "Content-Type: audio/wav\r\n"
                         "\r\n")
                  + binary
                  + QByteArray("\r\n"
                               "--B\r\n"
                               "Content-Disposition: form-data; name=\"language\"\r\n"
                               "\r\n"
                               "d\xc3\xa9\r\n"
                               "--B--\r\n"));
}

TEST(MultipartFormDataBuilder, FileNamesCannotBreakOutOfTheirHeader)
{
    struct Case
    {
        QString filename;
        QByteArray written;
    };
    // Quotes and backslashes gain a backslash, control characters are dropped, and other text is
    // written as UTF-8. In the fourth case the line breaks vanish, so "X-Injected: 1" stays inside
    // the quoted name and does not become a header line.
    const Case cases[] = {
        {QStringLiteral("plain.m4a"), "\"plain.m4a\""},
        {QStringLiteral("say \"hi\".m4a"), "\"say \\\"hi\\\".m4a\""},
        {QStringLiteral("back\\slash.m4a"), "\"back\\\\slash.m4a\""},
        {QStringLiteral("a.m4a\"\r\nX-Injected: 1\r\n\r\nbody"), "\"a.m4a\\\"X-Injected: 1body\""},
        {QStringLiteral("tab\tbell\a.m4a"), "\"tabbell.m4a\""},
        {QStringLiteral("caf\u00e9 \u65e5\u672c.m4a"), "\"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.m4a\""},
    };
    for (const Case &c : cases) {
        MultipartFormDataBuilder form(QStringLiteral("B"));
        form.appendFile(QStringLiteral("file"), c.filename, QStringLiteral("audio/m4a"), "x");
        const QByteArray body = form.build();
        EXPECT_TRUE(body.contains("; filename=" + c.written + "\r\nContent-Type: audio/m4a\r\n\r\nx\r\n"))
            << body.toStdString();
        // Exactly the two header lines of the part: nothing was injected.
        EXPECT_EQ(body.count("\r\n"), 6) << c.filename.toStdString();
    }
}

TEST(MultipartFormDataBuilder, BoundaryIsFreshUpperCaseUuid)
{
    const QString a = MultipartFormDataBuilder::makeBoundary();
    const QString b = MultipartFormDataBuilder::makeBoundary();
    EXPECT_NE(a, b);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^corvane-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
            .match(a)
            .hasMatch())
        << a.toStdString();
}
