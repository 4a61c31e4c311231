/*
 * Builds the update manifest's release records from a parsed JSON object and picks this build's
 * entry from the platform tables. Text fields are read through text, and the platform tables
 * through section and textMap. A section that is absent or null reads as an empty object, so a
 * manifest without "launcher" or "runtime" yields a release with empty fields. Only a section of
 * another JSON type throws ManifestFormatError.
 */
#include "core/updates/models/update_manifest.h"

namespace zanthe::updates {

namespace {

// A missing key reads as an empty string. A present value goes through json::toQString and is
// trimmed, so "  1.2.0 " becomes "1.2.0".
QString text(const json::Json& map, const char* key) {
    const auto found = map.find(key);
    return found == map.end() ? QString() : json::toQString(*found).trimmed();
}

// The object under `key`; absent or null read as empty, any other type fails.
json::Json section(const json::Json& map, const char* key) {
    const auto found = map.find(key);
    if (found == map.end() || found->is_null()) {
        return json::Json::object();
    }
    if (!found->is_object()) {
        // The message names the offending key, for example manifest.json: "packages" is not an
        // object.
        throw ManifestFormatError(std::string("manifest.json: \"") + key + "\" is not an object");
    }
    return *found;
}

// Keys are kept as written and values are trimmed; an empty object gives an empty map.
QMap<QString, QString> textMap(const json::Json& map) {
    QMap<QString, QString> result;
    for (const auto& [key, value] : map.items()) {
        result.insert(QString::fromStdString(key), json::toQString(value).trimmed());
    }
    return result;
}

} // namespace

std::optional<QString> launcherPlatformKey() {
#ifdef Q_OS_MACOS
    return QStringLiteral("macos");
#else
    return std::nullopt;
#endif
}

std::optional<QString> LauncherRelease::currentPlatformUrl() const {
    const std::optional<QString> key = launcherPlatformKey();
    // The contains check separates a platform missing from the table, which gives none, from one
    // mapped to an empty address, which is returned as an empty string.
    if (!key || !packages.contains(*key)) {
        return std::nullopt;
    }
    return packages.value(*key);
}

QString LauncherRelease::currentPlatformSha256() const {
    const std::optional<QString> key = launcherPlatformKey();
    // Off macOS there is no key and the result is empty. On macOS a platform missing from the
    // sha256 table also gives empty, through QMap::value's default.
    return key ? sha256.value(*key) : QString();
}

LauncherRelease LauncherRelease::fromJson(const json::Json& map) {
    LauncherRelease release;
    release.version = text(map, "version");
    release.releaseNotes = text(map, "releaseNotes");
    release.releasedAt = text(map, "releasedAt");
    release.packages = textMap(section(map, "packages"));
    release.sha256 = textMap(section(map, "sha256"));
    return release;
}

RuntimeRelease RuntimeRelease::fromJson(const json::Json& map) {
    RuntimeRelease release;
    release.version = text(map, "version");
    release.minLauncherVersion = text(map, "minLauncherVersion");
    release.releaseNotes = text(map, "releaseNotes");
    release.releasedAt = text(map, "releasedAt");
    release.url = text(map, "url");
    release.sha256 = text(map, "sha256");
    return release;
}

UpdateManifest UpdateManifest::fromJson(const json::Json& map) {
    // Both sections pass through section first, so a null or missing section reaches the release
    // parsers as an empty object.
    return UpdateManifest{LauncherRelease::fromJson(section(map, "launcher")),
                          RuntimeRelease::fromJson(section(map, "runtime"))};
}

// Any difference counts, in either direction and with no version ordering parsed. Release "1.0"
// against local "1.1" is an update, and so is "1.0" against "1.0.0".
bool isUpdate(const QString& releaseVersion, const QString& localVersion) {
    return releaseVersion.trimmed() != localVersion.trimmed();
}

} // namespace zanthe::updates
