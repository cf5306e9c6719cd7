#include "Platform/Http/HttpLineSplitter.h"

#include <gtest/gtest.h>

namespace Corvane {
namespace {

QList<QByteArray> splitWhole(const QByteArray &body)
{
    HttpLineSplitter splitter;
    auto lines = splitter.feed(body);
    if (auto rest = splitter.finish())
        lines.append(*rest);
    return lines;
}

// Every way of cutting the body in two (and byte by byte) gives the same lines.
void expectSplitSafe(const QByteArray &body, const QList<QByteArray> &expected)
{
    EXPECT_EQ(splitWhole(body), expected);
    for (qsizetype cut = 0; cut <= body.size(); ++cut) {
        HttpLineSplitter splitter;
        auto lines = splitter.feed(body.left(cut));
        lines.append(splitter.feed(body.mid(cut)));
        if (auto rest = splitter.finish())
            lines.append(*rest);
        EXPECT_EQ(lines, expected) << "cut at " << cut;
    }
    HttpLineSplitter splitter;
    QList<QByteArray> lines;
    for (char c : body)
        lines.append(splitter.feed(QByteArrayView(&c, 1)));
    if (auto rest = splitter.finish())
        lines.append(*rest);
    EXPECT_EQ(lines, expected) << "byte by byte";
}

TEST(HttpLineSplitterTest, TerminatorsAsServerSentEventsDefineThem)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        QList<QByteArray> lines;
    };
    const std::vector<Case> cases{
        {"lf", "data: a\n\ndata: b\n\n", {"data: a", "", "data: b", ""}},
        {"crlf", "data: a\r\n\r\ndata: b\r\n\r\n", {"data: a", "", "data: b", ""}},
        {"cr", "data: a\r\rdata: b\r\r", {"data: a", "", "data: b", ""}},
        {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"crThenCrlf", "a\r\r\nb", {"a", "", "b"}},
        {"noFinalTerminator", "{\"x\":1}\n{\"y\":2}", {"{\"x\":1}", "{\"y\":2}"}},
        {"empty", "", {}},
        {"multibyte", "caf\xc3\xa9\r\n\xe2\x80\x94\n", {"caf\xc3\xa9", "\xe2\x80\x94"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectSplitSafe(c.body, c.lines);
    }
}

} // namespace
} // namespace Corvane
