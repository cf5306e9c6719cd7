// The bounded JSON reader at the size cap of each reader that takes outside
// bytes, with the shapes that hurt a reader most: many small objects (as
// members of an object and as elements of an array) and one object with very
// many keys.
//
//   build/bench/Platform/bench_json_reading [--benchmark_repetitions=3]
//
// Target: every reader at its cap well under a second (the time grows with the
// size of the document, never with the square of its objects or keys).
// Counters: bytes_per_second, objects (objects and arrays in the document).
#include "Platform/ValueCoding.h"

#include <benchmark/benchmark.h>

#include <map>
#include <utility>

namespace {

using namespace Corvane;

constexpr qsizetype kMiB = 1024 * 1024;

// The caps, as each reader sets them.
const JsonLimits kSettingsAndRecords{};                    // settings, records, watch list, spool: the defaults
const JsonLimits kLanguageModelAnswer{32 * kMiB, 128};     // language model and translation answers
const JsonLimits kCloudSpeechAnswer{64 * kMiB, 32};        // cloud speech answers
const JsonLimits kCommandHelperRequest{64 * kMiB, 16};     // one command-helper record
const JsonLimits kExportDestinationAnswer{64 * kMiB, 128}; // export destination (Notion) answers

enum class Shape { objectOfObjects, arrayOfObjects, objectOfKeys };

// A document of the shape just under `size` bytes, and how many containers it holds.
const std::pair<QByteArray, qint64> &document(Shape shape, qsizetype size)
{
    static std::map<std::pair<Shape, qsizetype>, std::pair<QByteArray, qint64>> made;
    auto &entry = made[{shape, size}];
    if (!entry.first.isEmpty())
        return entry;
    QByteArray &bytes = entry.first;
    qint64 containers = 1;
    bytes.reserve(size);
    bytes += shape == Shape::arrayOfObjects ? '[' : '{';
    for (qint64 i = 0;; ++i) {
        QByteArray member;
        const QByteArray number = QByteArray::number(i);
        switch (shape) {
        case Shape::objectOfObjects:
            member = "\"k" + number + "\":{\"v\":" + number + "}";
            break;
        case Shape::arrayOfObjects:
            member = "{\"id\":" + number + ",\"t\":\"x\"}";
            break;
        case Shape::objectOfKeys:
            member = "\"k" + number + "\":" + number;
            break;
        }
        if (bytes.size() + member.size() + 2 > size)
            break;
        if (i > 0)
            bytes += ',';
        bytes += member;
        if (shape != Shape::objectOfKeys)
            ++containers;
    }
    bytes += shape == Shape::arrayOfObjects ? ']' : '}';
    entry.second = containers;
    return entry;
}

void ReadAtCap(benchmark::State &state, JsonLimits limits, Shape shape)
{
    const auto &[bytes, containers] = document(shape, limits.maxBytes);
    for (auto _ : state) {
        Json json = parseJson(bytes, limits);
        benchmark::DoNotOptimize(json);
        state.PauseTiming();
        json = Json(); // freeing the document is not reading it
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["objects"] = double(containers);
}

#define READ_AT_CAP(reader)                                                                \
    BENCHMARK_CAPTURE(ReadAtCap, reader##_objectOfObjects, reader, Shape::objectOfObjects) \
        ->Unit(benchmark::kMillisecond);                                                   \
    BENCHMARK_CAPTURE(ReadAtCap, reader##_arrayOfObjects, reader, Shape::arrayOfObjects)   \
        ->Unit(benchmark::kMillisecond);                                                   \
    BENCHMARK_CAPTURE(ReadAtCap, reader##_objectOfKeys, reader, Shape::objectOfKeys)->Unit(benchmark::kMillisecond)

READ_AT_CAP(kSettingsAndRecords);
READ_AT_CAP(kLanguageModelAnswer);
READ_AT_CAP(kCloudSpeechAnswer);
READ_AT_CAP(kCommandHelperRequest);
READ_AT_CAP(kExportDestinationAnswer);

} // namespace
