// Download progress: an update archive fetched from a local HTTP server (a thread of
// its own on 127.0.0.1) into a file, with and without progress reporting, in one run.
// The goals: a report at least every 250 ms while data arrives, and reporting costs
// at most 2 % of the transfer time.
//
//   build/bench/download_bench
//   ZANTHE_BENCH_DOWNLOAD_MB=512 build/bench/download_bench
//
// BM_DownloadFast serves the body as fast as loopback carries it and times pairs of
// downloads (without, then with progress); its counters are the mean times of each,
// `overhead_pct` (with against without) and `max_gap_ms`, the longest time without
// a report (from the start to the first report, between reports, and from the last
// one to the end). BM_DownloadPaced serves about 16 MB/s, so that the download lasts
// a few seconds, and reports the same gap. BM_ProgressReport is the cost of one
// report alone.

#include "core/updates/services/update_http.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace zanthe;
using namespace std::chrono_literals;

int setting(const char* name, int fallback) {
    const int value = qEnvironmentVariableIntValue(name);
    return value > 0 ? value : fallback;
}

// Serves one body to every GET, in chunks, optionally pausing between them. Runs on a
// thread of its own so that the client's event loop is the only work on the test
// thread.
class BodyServer {
public:
    BodyServer(std::size_t bytes, std::chrono::microseconds pause, std::size_t chunk)
        : body_(bytes, 'z'), pause_(pause), chunk_(chunk) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { _serve(); });
    }

    ~BodyServer() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/runtime.zip").arg(port_); }

private:
    void _serve() {
        while (!stopping_) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    break;
                }
                request.append(buffer, static_cast<std::size_t>(got));
            }
            const std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: application/zip\r\n"
                                     "Content-Length: " + std::to_string(body_.size()) + "\r\n\r\n";
            bool open = _send(client, head.data(), head.size());
            for (std::size_t sent = 0; open && sent < body_.size(); sent += chunk_) {
                open = _send(client, body_.data() + sent, std::min(chunk_, body_.size() - sent));
                if (pause_.count() > 0) {
                    std::this_thread::sleep_for(pause_);
                }
            }
            ::close(client);
        }
    }

    static bool _send(int socket, const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
            if (sent <= 0) {
                return false;
            }
            data += sent;
            size -= static_cast<std::size_t>(sent);
        }
        return true;
    }

    std::string body_;
    std::chrono::microseconds pause_;
    std::size_t chunk_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

struct Download {
    double milliseconds = 0;
    double longestGap = 0;  // ms without a report, the start and the end included
    int reports = 0;
};

Download download(const QString& url, const QString& target, bool withProgress) {
    QElapsedTimer clock;
    qint64 lastReport = 0;
    Download result;
    std::function<void(const QString&)> onProgress;
    if (withProgress) {
        onProgress = [&](const QString& text) {
            benchmark::DoNotOptimize(text.size());
            const qint64 now = clock.nsecsElapsed();
            result.longestGap = std::max(result.longestGap, (now - lastReport) / 1e6);
            lastReport = now;
            ++result.reports;
        };
    }
    clock.start();
    const QString sha = QCoro::waitFor(updates::downloadToFile(QUrl(url), target, 30s, onProgress));
    benchmark::DoNotOptimize(sha);
    const qint64 end = clock.nsecsElapsed();
    result.milliseconds = end / 1e6;
    if (withProgress) {
        result.longestGap = std::max(result.longestGap, (end - lastReport) / 1e6);
    }
    return result;
}

void BM_DownloadFast(benchmark::State& state) {
    const std::size_t megabytes = static_cast<std::size_t>(setting("ZANTHE_BENCH_DOWNLOAD_MB", 256));
    BodyServer server(megabytes << 20, 0us, 1 << 20);
    QTemporaryDir dir;
    const QString target = dir.filePath("runtime.zip");
    double without = 0;
    double with = 0;
    double longestGap = 0;
    int reports = 0;
    for (auto _ : state) {
        // Alternating, so that a slower stretch of the machine weighs on both.
        without += download(server.url(), target, false).milliseconds;
        const Download reported = download(server.url(), target, true);
        with += reported.milliseconds;
        longestGap = std::max(longestGap, reported.longestGap);
        reports += reported.reports;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["MB"] = static_cast<double>(megabytes);
    state.counters["without_ms"] = without / runs;
    state.counters["with_ms"] = with / runs;
    state.counters["overhead_pct"] = (with - without) / without * 100.0;
    state.counters["max_gap_ms"] = longestGap;
    state.counters["reports"] = reports / runs;
}
BENCHMARK(BM_DownloadFast)->Unit(benchmark::kMillisecond)->Iterations(12)->UseRealTime();

void BM_DownloadPaced(benchmark::State& state) {
    // 64 KB every 4 ms: about 16 MB/s, so 48 MB last about three seconds.
    BodyServer server(48u << 20, 4000us, 64 << 10);
    QTemporaryDir dir;
    const QString target = dir.filePath("runtime.zip");
    double longestGap = 0;
    int reports = 0;
    for (auto _ : state) {
        const Download reported = download(server.url(), target, true);
        longestGap = std::max(longestGap, reported.longestGap);
        reports += reported.reports;
    }
    state.counters["max_gap_ms"] = longestGap;
    state.counters["reports"] = reports / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DownloadPaced)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// One report as the download makes it: the line's text handed to a callback. Times
// the reports of a download, this is the cost that the pairs above measure with the
// noise of the transfer.
void BM_ProgressReport(benchmark::State& state) {
    qint64 received = 0;
    qsizetype total = 0;
    const std::function<void(const QString&)> onProgress = [&](const QString& text) { total += text.size(); };
    for (auto _ : state) {
        received = (received + 1048576) % (256 << 20);
        onProgress(updates::downloadProgressText(received, 256 << 20));
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_ProgressReport)->Unit(benchmark::kMicrosecond);

} // namespace
