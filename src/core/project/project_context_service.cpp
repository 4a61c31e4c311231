/*
 * Finds the installation root once per instance and keeps it as ProjectPaths. resolve returns the
 * cached result, makes a concurrent caller wait for the `resolved` signal, or runs
 * _resolveInternal itself. _resolveInternal gathers candidate folders around the executable,
 * including macOS bundle parents and other copies of the bundle found by mdfind, and around the
 * working folder. It returns the first that passes _looksLikeProjectRoot, otherwise a folder
 * derived from the working folder.
 */
#include "core/project/project_context_service.h"

#include "core/async/signal_wait.h"
#include "core/platform/process_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>


namespace zanthe::project {

namespace {

// Each level takes the parent folder: "/Apps/Z.app/Contents/MacOS" with 2 levels gives
// "/Apps/Z.app".
QString up(const QString& dir, int levels) {
    QString path = dir;
    for (int i = 0; i < levels; ++i) {
        path = QFileInfo(path).path();
    }
    return path;
}

// Relative paths are taken against the current folder before cleaning; the result serves as the
// root and as the key that removes duplicate candidates.
QString normalised(const QString& path) {
    return QDir::cleanPath(QDir(path).absolutePath());
}

} // namespace

ProjectContextService::Origin ProjectContextService::Origin::current() {
    QString executable = QCoreApplication::applicationFilePath();
    // canonicalFilePath resolves links and is empty when the file cannot be found, in which case
    // the raw path is used.
    const QString canonical = QFileInfo(executable).canonicalFilePath();
    return {canonical.isEmpty() ? executable : canonical, QDir::currentPath()};
}

ProjectContextService::ProjectContextService(Origin origin, QObject* parent)
    : QObject(parent), origin_(std::move(origin)) {}

std::shared_ptr<ProjectContextService> ProjectContextService::withRoot(const QString& root) {
    // The empty Origin is never read: result_ is set, so resolve returns at once and
    // resolutionCount stays 0.
    auto service = std::make_shared<ProjectContextService>(Origin{});
    // "DIR/" and "DIR/." name DIR: paths built from the root stay clean.
    service->result_ = ProjectPaths(normalised(root));
    return service;
}

QCoro::Task<ProjectPaths> ProjectContextService::resolve() {
    if (result_) {
        co_return ProjectPaths(*result_);  // a copy: QCoro moves from a returned lvalue
    }
    if (resolving_) {
        // A second call made during resolution waits for the first call's signal rather than
        // starting another search, which keeps resolutionCount at 1.
        QPointer<ProjectContextService> self(this);
        co_await async::nextSignal(this, &ProjectContextService::resolved);
        co_return ProjectPaths(*self->result_);
    }
    resolving_ = true;
    ++resolutionCount_;
    QPointer<ProjectContextService> self(this);
    const QString root = co_await _resolveInternal(origin_);
    // If the service was destroyed during the await, the root is returned without touching
    // members.
    if (!self) {
        co_return ProjectPaths(root);
    }
    result_ = ProjectPaths(root);
    resolving_ = false;
    emit resolved();
    co_return ProjectPaths(*result_);
}

bool ProjectContextService::_looksLikeProjectRoot(const QString& dir) {
    const QDir folder(dir);
    return QFileInfo(folder.filePath(QString::fromLatin1(kSourceTreeManifest))).exists()
        // A folder `openclaw` counts only when it holds a runtime: the runtime's own
        // log folder (/tmp/openclaw) is no installation.
        || QFileInfo(folder.filePath("openclaw/openclaw.mjs")).isFile()
        || QFileInfo(folder.filePath("openclaw/package.json")).isFile()
        || QFileInfo(folder.filePath("node_windows/node.exe")).isFile()
        || QFileInfo(folder.filePath("node_mac/bin/node")).isFile();
}

bool ProjectContextService::_looksLikeMacAppBundle(const QString& executableDir) {
    // "/Apps/Z.app/Contents/MacOS" gives "/apps/z.app/contents" and "/apps/z.app"; lower-casing
    // lets "contents" and ".APP" match in any case.
    const QString contents = up(executableDir, 1).toLower();
    const QString bundle = up(executableDir, 2).toLower();
    return contents.endsWith("/contents") && bundle.endsWith(".app");
}

std::optional<QString> ProjectContextService::_macAppSiblingDir(const QString& executableDir) {
    if (!_looksLikeMacAppBundle(executableDir)) {
        return std::nullopt;
    }
    // Three levels up is the folder holding the .app, "/Apps" in that example.
    return up(executableDir, 3);
}

QCoro::Task<QStringList> ProjectContextService::_findMacAppLocations(QString name) {
    const QString query = QString::fromUtf8("kMDItemFSName == \"%1\"").arg(name);
    QStringList arguments;
    arguments << query;
    // A failed or non-zero run, including one where mdfind cannot start, gives no locations, so
    // only the fixed candidates remain.
    const platform::ProcessResult result = co_await platform::runProcess(QString::fromUtf8("mdfind"), arguments);
    QStringList locations;
    if (!result.succeeded()) {
        co_return locations;
    }
    for (const QString& line : result.stdoutText().split('\n')) {
        const QString location = line.trimmed();
        if (!location.isEmpty() && QFileInfo(location).fileName() == name) {
            locations << location;
        }
    }
    co_return locations;
}

QCoro::Task<QStringList> ProjectContextService::_bundleCandidates(QString executableDir) {
    const QString bundle = up(executableDir, 2);
    // The order is four levels up, three levels up and the bundle itself, then the parent and path
    // of every other copy of the bundle found by name.
    QStringList candidates{up(executableDir, 4), up(executableDir, 3), bundle};
    if (bundle.toLower().endsWith(".app")) {
        for (const QString& location : co_await _findMacAppLocations(QFileInfo(bundle).fileName())) {
            candidates << QFileInfo(location).path() << location;
        }
    }
    co_return candidates;
}

QCoro::Task<QString> ProjectContextService::_resolveInternal(Origin origin) {
    const QString working = QDir(origin.workingDirectory).absolutePath();
    const QString executableDir = QFileInfo(origin.executablePath).absolutePath();

    // A bundle's sibling folder wins at once when it passes the root test.
    const std::optional<QString> sibling = _macAppSiblingDir(executableDir);
    if (sibling && _looksLikeProjectRoot(*sibling)) {
        co_return *sibling;
    }

    QStringList executableList = co_await _bundleCandidates(executableDir);
    executableList << up(executableDir, 1) << executableDir;
    const QStringList workingList{working, up(working, 1)};
    // Inside a bundle the executable's candidates are tried first; otherwise the working folder
    // and its parent are tried first.
    const QStringList ordered = sibling ? executableList + workingList : workingList + executableList;

    QStringList seen;
    for (const QString& candidate : ordered) {
        const QString key = normalised(candidate);
        if (seen.contains(key)) {
            continue;
        }
        seen << key;
        if (_looksLikeProjectRoot(candidate)) {
            co_return candidate;
        }
    }

    // When nothing passes, a working folder named zanthe (in any case) yields its parent, and any
    // other yields itself.
    if (QFileInfo(working).fileName().toLower() == "zanthe") {
        co_return up(working, 1);
    }
    co_return working;
}

} // namespace zanthe::project
