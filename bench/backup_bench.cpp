// Backing up and restoring a runtime folder the size of a real OpenClaw release
// (about 600 MB in 40,000 files, with links) against `cp -a` of the same folder on
// the same machine. The goal is at most 1.5 times the time of `cp -a`.
//
//   build/bench/backup_bench --benchmark_filter=Runtime
//   ZANTHE_BENCH_RUNTIME_MB=100 ZANTHE_BENCH_RUNTIME_FILES=8000 build/bench/backup_bench
//
// The folder is made once in the system's temporary folder (or ZANTHE_BENCH_DIR).

#include "core/backup/file_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>



namespace {

using namespace zanthe;

int setting(const char* name, int fallback) {
    const int value = qEnvironmentVariableIntValue(name);
    return value > 0 ? value : fallback;
}

// A runtime-like tree: node_modules-style nesting, files of mixed sizes (most
// small, a few large), executables and links.
struct RuntimeTree {
    QTemporaryDir dir{qEnvironmentVariable("ZANTHE_BENCH_DIR", QDir::tempPath()) + "/zanthe-backup-bench-XXXXXX"};
    QString source = dir.filePath("openclaw");
    qint64 bytes = 0;
    int files = 0;

    RuntimeTree() {
        const qint64 target = qint64(setting("ZANTHE_BENCH_RUNTIME_MB", 600)) * 1024 * 1024;
        const int count = setting("ZANTHE_BENCH_RUNTIME_FILES", 40000);
        const QByteArray block(1 << 20, 'z');
        const qint64 average = target / count;
        for (int i = 0; i < count; ++i) {
            const QString folder = QStringLiteral("%1/node_modules/pkg%2/lib/part%3").arg(source).arg(i / 200).arg(i % 7);
            QDir().mkpath(folder);
            // One file in a hundred is large; the rest share what is left.
            const qint64 size = (i % 100 == 0) ? average * 40 : average * 60 / 100;
            QFile file(QStringLiteral("%1/file%2.js").arg(folder).arg(i));
            file.open(QIODevice::WriteOnly);
            for (qint64 left = size; left > 0; left -= block.size()) {
                file.write(block.constData(), std::min<qint64>(left, block.size()));
            }
            bytes += size;
            ++files;
            if (i % 500 == 0) {
                QFile::link(QStringLiteral("file%1.js").arg(i), QStringLiteral("%1/alias%2.js").arg(folder).arg(i));
                file.setPermissions(file.permissions() | QFile::ExeOwner);
            }
        }
    }

    static RuntimeTree& shared() {
        static RuntimeTree tree;
        return tree;
    }
};

void removeCopy(const QString& path) { backup::removeTree(path); }

void report(benchmark::State& state) {
    const RuntimeTree& tree = RuntimeTree::shared();
    state.counters["files"] = tree.files;
    state.counters["MB"] = double(tree.bytes) / 1024 / 1024;
}

void BM_RuntimeCopyWithCpA(benchmark::State& state) {
    RuntimeTree& tree = RuntimeTree::shared();
    const QString target = tree.dir.filePath("cp-copy");
    for (auto _ : state) {
        QProcess cp;
        cp.start("cp", {"-a", tree.source, target});
        cp.waitForFinished(-1);
        state.PauseTiming();
        removeCopy(target);
        state.ResumeTiming();
    }
    report(state);
}

void BM_RuntimeBackup(benchmark::State& state) {
    RuntimeTree& tree = RuntimeTree::shared();
    const QString target = tree.dir.filePath("backup");
    for (auto _ : state) {
        backup::copyTreeAtomically(tree.source, target);
        state.PauseTiming();
        removeCopy(target);
        state.ResumeTiming();
    }
    report(state);
}

// A restore puts a complete copy back in place of the live folder: the copy is
// moved (a rename) and the replaced folder deleted.
void BM_RuntimeRestore(benchmark::State& state) {
    RuntimeTree& tree = RuntimeTree::shared();
    const QString copy = tree.dir.filePath("restore-set");
    const QString live = tree.dir.filePath("restore-live");
    for (auto _ : state) {
        state.PauseTiming();
        backup::copyTree(tree.source, copy);
        backup::copyTree(tree.source, live);
        state.ResumeTiming();
        const QString aside = live + ".previous";
        backup::moveTree(live, aside);
        backup::moveTree(copy, live);
        backup::removeTree(aside);
        state.PauseTiming();
        removeCopy(live);
        state.ResumeTiming();
    }
    report(state);
}

BENCHMARK(BM_RuntimeCopyWithCpA)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RuntimeBackup)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RuntimeRestore)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
