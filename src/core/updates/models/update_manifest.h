#pragma once

#include "core/json/json_document.h"

#include <QMap>
#include <QString>

#include <optional>

namespace zanthe::updates {

// The platform key of this build's launcher packages: "macos" on macOS, none
// elsewhere (no launcher package exists for other systems).
std::optional<QString> launcherPlatformKey();

// The newest release of the application (the launcher).
struct LauncherRelease {
    QString version;
    QString releaseNotes;
    QString releasedAt;
    // Platform key → archive address.
    QMap<QString, QString> packages;
    // Platform key → expected SHA-256 of the archive (hex), when the manifest says.
    QMap<QString, QString> sha256;

    // The archive for this platform, or none.
    std::optional<QString> currentPlatformUrl() const;
    // Its expected SHA-256, or empty.
    QString currentPlatformSha256() const;

    // Throws ManifestFormatError for a `packages` or `sha256` that is not an object.
    static LauncherRelease fromJson(const json::Json& map);
    bool operator==(const LauncherRelease&) const = default;
};

// The newest release of the runtime and the WeChat plug-in.
struct RuntimeRelease {
    QString version;
    QString minLauncherVersion;
    QString releaseNotes;
    QString releasedAt;
    QString url;
    // Expected SHA-256 of the archive (hex), or empty.
    QString sha256;

    static RuntimeRelease fromJson(const json::Json& map);
    bool operator==(const RuntimeRelease&) const = default;
};

// The release manifest (manifest.json on the update server).
struct UpdateManifest {
    LauncherRelease launcher;
    RuntimeRelease runtime;

    // Throws ManifestFormatError for a section of the wrong JSON type.
    static UpdateManifest fromJson(const json::Json& map);
    bool operator==(const UpdateManifest&) const = default;
};

// A manifest that does not have the expected shape.
class ManifestFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one rule by which a release counts as an update: its version differs from
// the local one, compared as trimmed text.
bool isUpdate(const QString& releaseVersion, const QString& localVersion);

} // namespace zanthe::updates
