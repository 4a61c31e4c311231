/*
 * Builds the shared setup for update tests: a temporary installation holding a fake macOS
 * application bundle, a fake update server, and LocalUpdateService instances whose process
 * operations are recorded into fields instead of performed. settings() wires in the server
 * address, short time limits and the recording lambdas, and service() builds a service from them
 * over the installation's root. updateArchive runs a Python script once per test program to write
 * the test archives, and serveArchive publishes one of them on the server. The fixture must
 * outlive any service it built, because the callbacks capture this.
 */
#pragma once

// A temporary installation, the fake update server with the test archives, and an
// update service whose process parts are recorded instead of done.

#include "core/config/services/file_config_repository.h"
#include "core/errors/user_error.h"
#include "core/project/project_context_service.h"
#include "core/updates/services/local_update_service.h"
#include "core/updates/services/update_archive.h"
#include "core/updates/services/update_http.h"
#include "fixtures/fake_update_server.h"
#include "support/file_trees.h"
#include "support/temp_installation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zanthe::testing {

// The archives of make_update_archives.py, written once per test program.
inline QString updateArchive(const QString& name) {
    // Static, so the directory and its archives last until the program exits and are shared by
    // every test.
    static QTemporaryDir dir;
    // The lambda runs only on the first call; later calls reuse its result.
    static const bool made = [] {
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral(ZANTHE_TEST_FIXTURES "/make_update_archives.py"), dir.path()});
        // Waits at most 30 s. A timeout or a nonzero exit code counts as failure.
        return python.waitForFinished(30000) && python.exitCode() == 0;
    }();
    if (!made) {
        // Aborts the whole test program rather than letting tests run without the archives.
        qFatal("make_update_archives.py failed");
    }
    return dir.filePath(name);
}

inline QByteArray archiveBytes(const QString& name) {
    QFile file(updateArchive(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

struct UpdateFixture {
    TempInstallation inst;
    FakeUpdateServer server;
    QStringList started;  // "program arg..." of every detached start
    QList<int> exits;
    std::optional<QString> runtimeStillRunning;  // requireRuntimeStopped fails with it
    QStringList progress;

    // The running application, inside a bundle beside the installation.
    QString bundle = inst.path(QStringLiteral("Applications/Zanthe.app"));
    QString executable = QDir(bundle).filePath(QStringLiteral("Contents/MacOS/zanthe"));

    UpdateFixture() {
        // Lays out the bundle: an Info.plist, a shell script made executable for the owner, and a
        // Frameworks folder with a relative Current link whose target Versions/A is not created.
        writeFile(QDir(bundle).filePath(QStringLiteral("Contents/Info.plist")), "<plist>1.0.0</plist>");
        writeFile(executable, "#!/bin/sh\n");
        QFile::setPermissions(executable, QFile::permissions(executable) | QFile::ExeOwner);
        QDir().mkpath(QDir(bundle).filePath(QStringLiteral("Contents/Frameworks")));
        QFile::link(QStringLiteral("Versions/A"), QDir(bundle).filePath(QStringLiteral("Contents/Frameworks/Current")));
    }

    updates::UpdateSettings settings() {
        updates::UpdateSettings settings;
        settings.baseUrl = server.baseUrl();
        // Short limits keep the timeout cases of the check tests under a second each.
        settings.manifestLimit = std::chrono::milliseconds(400);
        settings.downloadStallLimit = std::chrono::milliseconds(400);
        settings.executablePath = executable;
        settings.appVersion = [] { return QStringLiteral("1.0.0"); };
        // Records the command line instead of starting a process, and reports success.
        settings.startDetached = [this](const QString& program, const QStringList& arguments) {
            started << (QStringList{program} + arguments).join(QLatin1Char(' '));
            return true;
        };
        settings.exitProcess = [this](int code) { exits << code; };
        // The coroutine throws only while runtimeStillRunning is set, so a test can make the
        // stopped-runtime requirement fail.
        settings.requireRuntimeStopped = [this](project::ProjectPaths) -> QCoro::Task<> {
            if (runtimeStillRunning) {
                throw UserError(*runtimeStillRunning);
            }
            co_return;
        };
        return settings;
    }

    // Each call builds a new service, with its own context and file config repository, over the
    // same installation root.
    std::shared_ptr<updates::LocalUpdateService> service() {
        auto context = project::ProjectContextService::withRoot(inst.root());
        return std::make_shared<updates::LocalUpdateService>(
            context, std::make_shared<config::FileConfigRepository>(context), settings());
    }

    updates::ProgressCallback recorder() {
        return [this](const QString& text) { progress << text; };
    }

    // An installed runtime 1.0.0 with a link to a folder outside the installation,
    // and the WeChat plug-in.
    void installRuntime() {
        inst.write(QStringLiteral("openclaw/openclaw.mjs"), "old entry");
        inst.write(QStringLiteral("openclaw/package.json"), R"({"version": "1.0.0"})");
        inst.write(QStringLiteral("outside/precious.txt"), "keep");
        // outside/precious.txt is reachable through openclaw/host but lies outside the openclaw
        // folder.
        QFile::link(inst.path(QStringLiteral("outside")), inst.path(QStringLiteral("openclaw/host")));
        inst.write(QStringLiteral("config/state/extensions/openclaw-weixin/openclaw.plugin.json"), R"({"version": "1"})");
    }

    // Serves an archive under /<name>.
    QString serveArchive(const QString& name) {
        // Serves the archive bytes with status 200 and returns the full URL of that path.
        server.serve(QLatin1Char('/') + name, 200, archiveBytes(name));
        return server.url(QLatin1Char('/') + name);
    }
};

} // namespace zanthe::testing
