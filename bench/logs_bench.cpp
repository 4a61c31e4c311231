// Log reading costs: the last 200 lines of a 1 GB log made ready to show (read from
// the end, escapes stripped), the error view over the last 5000 lines, the facts of
// the last run, and one look of the follower at a log growing by 10,000 lines a
// second (2,000 lines between two looks at the page's 200 ms interval).
//
//   build/bench/logs_bench

#include "core/logs/log_follower.h"
#include "core/logs/log_lines.h"
#include "core/logs/log_tail.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace zanthe;

// A line as the runtime writes it: a grey time, a coloured subsystem, a message.
QByteArray runtimeLine(int i) {
    const bool error = i % 50 == 0;
    return "\x1B[90m12:00:" + QByteArray::number(i % 60).rightJustified(2, '0') + "\x1B[39m \x1B[35m[gateway]\x1B[39m " +
           (error ? "\x1B[31m" : "\x1B[36m") + "message number " + QByteArray::number(i) +
           " with a little detail about what happened\x1B[39m\n";
}

QByteArray runtimeLines(int from, int count) {
    QByteArray bytes;
    for (int i = from; i < from + count; ++i) {
        bytes += runtimeLine(i);
    }
    return bytes;
}

// A sparse 1 GB file whose last megabyte holds runtime lines.
struct GigabyteLog {
    QTemporaryDir dir;
    QString path = dir.filePath("openclaw.log");

    GigabyteLog() {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.resize((qint64(1) << 30) - (1 << 20));
        file.seek(file.size());
        file.write(runtimeLines(0, 10000));
    }
};

void BM_TailOfGigabyteLog(benchmark::State& state) {
    GigabyteLog log;
    for (auto _ : state) {
        const QStringList shown = logs::displayLines(logs::readLogTail(log.path, 200).lines);
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_TailOfGigabyteLog)->Unit(benchmark::kMillisecond);

void BM_ErrorViewOfGigabyteLog(benchmark::State& state) {
    GigabyteLog log;
    for (auto _ : state) {
        benchmark::DoNotOptimize(logs::errorLines(logs::readLogTail(log.path, 5000).lines));
    }
}
BENCHMARK(BM_ErrorViewOfGigabyteLog)->Unit(benchmark::kMillisecond);

void BM_FactsOfGigabyteLog(benchmark::State& state) {
    GigabyteLog log;
    for (auto _ : state) {
        benchmark::DoNotOptimize(logs::readLogFacts(log.path));
    }
}
BENCHMARK(BM_FactsOfGigabyteLog)->Unit(benchmark::kMillisecond);

void BM_FollowTenThousandLinesASecond(benchmark::State& state) {
    GigabyteLog log;
    logs::LogFollower follower(log.path, 200);
    follower.start(60 * 60 * 1000);  // looks only when called below
    const QByteArray burst = runtimeLines(20000, 2000);
    QFile file(log.path);
    file.open(QIODevice::Append);
    for (auto _ : state) {
        state.PauseTiming();
        file.write(burst);
        file.flush();
        state.ResumeTiming();
        follower.poll();
    }
}
BENCHMARK(BM_FollowTenThousandLinesASecond)->Unit(benchmark::kMillisecond);

} // namespace
