// Runtime control costs: one status read with nothing on the gateway port (a refused
// connection must answer at once, not after the probe's 600 ms time-out), and
// stopping a held gateway that ends promptly on SIGTERM.
//
//   build/bench/runtime_bench

#include "core/config/services/file_config_repository.h"
#include "core/runtime/services/runtime_controller_impl.h"
#include "core/runtime/services/runtime_web_ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>

namespace {

using namespace zanthe;

// A throw-away installation with the substitute runtime and the system's Node.
struct SubstituteRoot {
    QTemporaryDir dir;
    // Declared after dir, so dir is constructed first and filePath has a folder to resolve
    // against. The name's non-ASCII characters and space exercise path handling.
    QString root = dir.filePath("安装 bench");

    SubstituteRoot() {
        QDir().mkpath(root + "/node_mac/bin");
        QDir().mkpath(root + "/openclaw");
        QDir().mkpath(root + "/config");
        // Puts the node found on PATH where the installation's own node binary would sit.
        QFile::link(QStandardPaths::findExecutable("node"), root + "/node_mac/bin/node");
        for (const char* name : {"openclaw.mjs", "package.json"}) {
            // ZANTHE_SOURCE_DIR must be a string literal for this adjacent-literal concatenation
            // to compile.
            QFile::copy(QStringLiteral(ZANTHE_SOURCE_DIR "/tests/fixtures/openclaw/") + name,
                        root + "/openclaw/" + name);
        }
        QFile model(root + "/config/model.json");
        model.open(QIODevice::WriteOnly);
        // A minimal model.json: one ollama model, which is also the primary.
        model.write(R"({"primary_model": "ollama/llama3", "models": [{"provider": "ollama", "model": "llama3"}]})");
    }
};

// The controller and its configuration repository share one project context rooted at root.
std::unique_ptr<runtime::RuntimeControllerImpl> controllerFor(const QString& root) {
    auto context = project::ProjectContextService::withRoot(root);
    return std::make_unique<runtime::RuntimeControllerImpl>(context,
                                                            std::make_shared<config::FileConfigRepository>(context));
}

// No installation is needed; each iteration is one probe of the web UI's readiness.
void BM_ProbeRefused(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(QCoro::waitFor(runtime::isRuntimeWebUiReady()));
    }
}
BENCHMARK(BM_ProbeRefused)->Unit(benchmark::kMillisecond);

void BM_ReadStatusNothingListening(benchmark::State& state) {
    SubstituteRoot installation;
    auto controller = controllerFor(installation.root);
    for (auto _ : state) {
        // Each iteration is a full status read against the throw-away installation.
        benchmark::DoNotOptimize(QCoro::waitFor(controller->readStatus()));
    }
}
BENCHMARK(BM_ReadStatusNothingListening)->Unit(benchmark::kMillisecond);

void BM_StopHeldRuntime(benchmark::State& state) {
    SubstituteRoot installation;
    auto controller = controllerFor(installation.root);
    for (auto _ : state) {
        state.PauseTiming();
        // Starting is excluded from the time, so only stop() is measured, five times.
        QCoro::waitFor(controller->start());
        state.ResumeTiming();
        QCoro::waitFor(controller->stop());
    }
}
BENCHMARK(BM_StopHeldRuntime)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
