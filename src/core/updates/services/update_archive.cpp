/*
 * Unpacks update archives with the system `unzip` tool and then finds what they hold.
 * extractArchive calls the tool twice: first with -Z1 to list the entry names, which
 * unsafeArchiveEntry screens, and only then to extract with overwrite into a folder it creates.
 * findExtractedRoot and findNewAppBundle then search the unpacked tree, both skipping the
 * "__MACOSX" metadata folder. findAppBundle works the other way, climbing from a running
 * executable to the bundle that contains it.
 */
#include "core/updates/services/update_archive.h"

#include "core/backup/file_tree.h"
#include "core/errors/user_error.h"
#include "core/platform/process_runner.h"

#include <QDir>
#include <QFileInfo>

#include <deque>

namespace zanthe::updates {

namespace {

constexpr auto kMacMetadataFolder = "__MACOSX";

// When the process never started there is no exit code or stderr, so the runner's own error text
// is used instead.
QString exitFailure(const platform::ProcessResult& result) {
    if (!result.started) {
        return result.errorText;
    }
    return QStringLiteral("unzip failed (exit %1): %2").arg(result.exitCode).arg(result.stderrText().trimmed());
}

// Each name is also checked as a link, because QFileInfo::exists follows links and reports false
// for a link whose target is missing.
bool holdsRuntimePart(const QDir& dir) {
    return QFileInfo::exists(dir.filePath(QStringLiteral("openclaw"))) || backup::isSymbolicLink(dir.filePath(QStringLiteral("openclaw")))
        || QFileInfo::exists(dir.filePath(QStringLiteral("openclaw-weixin")))
        || backup::isSymbolicLink(dir.filePath(QStringLiteral("openclaw-weixin")));
}

bool isCompleteBundle(const QString& path) {
    const QDir contents(QDir(path).filePath(QStringLiteral("Contents")));
    if (!QFileInfo(contents.filePath(QStringLiteral("Info.plist"))).isFile()) {
        return false;
    }
    const QDir macos(contents.filePath(QStringLiteral("MacOS")));
    // The bundle counts as complete only if some executable in Contents/MacOS is a regular file,
    // so a MacOS folder holding nothing but links is rejected.
    for (const QFileInfo& entry : macos.entryInfoList(QDir::Files | QDir::Executable)) {
        if (!entry.isSymLink()) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<QString> unsafeArchiveEntry(const QStringList& entries) {
    for (const QString& entry : entries) {
        // Backslashes are turned into slashes first, so Windows-style names get the same checks;
        // the original entry is what gets reported.
        const QString normalised = QString(entry).replace(QLatin1Char('\\'), QLatin1Char('/'));
        // A leading slash, or a drive prefix such as "C:/x" where ':' is the second character,
        // marks an absolute path.
        if (normalised.startsWith(QLatin1Char('/')) || (normalised.size() > 1 && normalised.at(1) == QLatin1Char(':'))) {
            return entry;
        }
        // ".." is refused only as a whole path step: "a/../b" is rejected but "a..b" passes.
        if (normalised.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
            return entry;
        }
    }
    return std::nullopt;
}

QCoro::Task<> extractArchive(QString unzip, QString archive, QString folder) {
    const QStringList listArguments{QStringLiteral("-Z1"), archive};
    const platform::ProcessResult listed = co_await platform::runProcess(unzip, listArguments);
    if (!listed.succeeded()) {
        throw UserError(exitFailure(listed));
    }
    // `unzip -Z1` prints one entry name per line; the split drops empty lines, including the
    // trailing one.
    const QStringList entries = listed.stdoutText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (const std::optional<QString> unsafe = unsafeArchiveEntry(entries)) {
        throw UserError(QStringLiteral("更新包包含不安全的路径：") + *unsafe);
    }
    // The target folder is created only after the listing has passed the check.
    if (!QDir().mkpath(folder)) {
        throw FileSystemError(QStringLiteral("cannot create %1").arg(folder));
    }
    // -o overwrites existing files without prompting, so extraction never waits for input; -q
    // keeps the output quiet.
    const QStringList arguments{QStringLiteral("-o"), QStringLiteral("-q"), archive, QStringLiteral("-d"), folder};
    const platform::ProcessResult result = co_await platform::runProcess(unzip, arguments);
    if (!result.succeeded()) {
        throw UserError(exitFailure(result));
    }
}

QString findExtractedRoot(const QString& folder) {
    const QDir top(folder);
    if (holdsRuntimePart(top)) {
        return folder;
    }
    // Only direct sub-folders are searched, in name order and excluding links. If none matches,
    // the top folder itself is returned.
    for (const QString& name : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name)) {
        if (name == QLatin1String(kMacMetadataFolder)) {
            continue;
        }
        if (holdsRuntimePart(QDir(top.filePath(name)))) {
            return top.filePath(name);
        }
    }
    return folder;
}

std::optional<QString> findNewAppBundle(const QString& folder) {
    // Breadth-first queue, so a bundle near the top is found before a deeper one.
    std::deque<QString> pending{folder};
    while (!pending.empty()) {
        const QDir dir(pending.front());
        pending.pop_front();
        for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
            const QString path = entry.absoluteFilePath();
            if (entry.fileName() == QLatin1String(kMacMetadataFolder)) {
                continue;
            }
            const bool isBundleName = entry.fileName().endsWith(QLatin1String(".app"));
            // Links are never descended into. A link with a bundle name is an error rather than
            // something to skip.
            if (backup::isSymbolicLink(path)) {
                if (isBundleName) {
                    throw UserError(QStringLiteral("更新包中的应用文件是符号链接：") + entry.fileName());
                }
                continue;
            }
            if (isBundleName) {
                if (isCompleteBundle(path)) {
                    return path;
                }
                // A ".app" folder without the required files is skipped and its contents are not
                // searched.
                continue;
            }
            pending.push_back(path);
        }
    }
    return std::nullopt;
}

// completeBaseName drops only the last suffix, so "a.b.exe" gives "a.b".
QString executableName(const QString& executablePath) { return QFileInfo(executablePath).completeBaseName(); }

// Climbs from the executable's folder towards the root. For example, from /X.app/Contents/MacOS/X
// it checks MacOS, then Contents, then X.app, which ends in ".app" and holds Contents/MacOS/X.
// When cdUp fails at the root, it returns none.
std::optional<QString> findAppBundle(const QString& executablePath) {
    const QString name = executableName(executablePath);
    QDir dir = QFileInfo(executablePath).absoluteDir();
    for (;;) {
        const QString path = dir.absolutePath();
        if (path.endsWith(QLatin1String(".app"))
            && QFileInfo(dir.filePath(QStringLiteral("Contents/MacOS/") + name)).isFile()) {
            return path;
        }
        if (!dir.cdUp()) {
            return std::nullopt;
        }
    }
}

} // namespace zanthe::updates
