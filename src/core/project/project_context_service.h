#pragma once

#include "core/project/project_paths.h"

#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zanthe::project {

// The file at the top of Zanthe's own source tree; a checkout holding it is a
// development installation root.
inline constexpr auto kSourceTreeManifest = "zanthe.project";

// Finds the installation root once per instance, from where the running executable
// lies and from the working folder.
class ProjectContextService : public QObject {
    Q_OBJECT
public:
    struct Origin {
        QString executablePath;    // resolved path of the running executable
        QString workingDirectory;  // absolute
        static Origin current();
    };

    explicit ProjectContextService(Origin origin = Origin::current(), QObject* parent = nullptr);

    // A service whose root is already known (`zanthectl --root`, tests).
    static std::shared_ptr<ProjectContextService> withRoot(const QString& root);

    // The installation's paths. The first call resolves; every later call (also one
    // made while the first is still running) yields that same result.
    QCoro::Task<ProjectPaths> resolve();

    // How many resolutions this instance has run (0 or 1).
    int resolutionCount() const { return resolutionCount_; }

signals:
    void resolved();

private:
    Origin origin_;
    bool resolving_ = false;
    int resolutionCount_ = 0;
    std::optional<ProjectPaths> result_;

private:
    // The root test: a source-tree manifest, an `openclaw` folder, or a portable Node.
    static bool _looksLikeProjectRoot(const QString& dir);
    static bool _looksLikeMacAppBundle(const QString& executableDir);
    static std::optional<QString> _macAppSiblingDir(const QString& executableDir);
    static QCoro::Task<QStringList> _findMacAppLocations(QString name);
    static QCoro::Task<QStringList> _bundleCandidates(QString executableDir);
    static QCoro::Task<QString> _resolveInternal(Origin origin);
};

} // namespace zanthe::project
