/*
 * Reads JSON documents from disk under size, type and nesting limits, and writes them back by
 * atomic replacement. readDocumentText checks the path with stat, opens it without blocking,
 * checks the opened descriptor again and reads at most one byte past the limit. readJsonValue
 * decodes that text, turning a missing or blank file into null, and readJsonMap narrows the result
 * to an object. writeJsonDocument formats through dumpJson, then writes, syncs and renames a
 * per-process temporary file beside the target.
 */
#include "core/json/json_document.h"

#include "core/errors/user_error.h"
#include "core/json/kept_number.h"
#include "core/json/ordered_json_parser.h"
#include "core/platform/write_fully.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QCoreApplication>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zanthe::json {

namespace {

// Empty text counts as blank too, so a zero-byte file reads like a missing one.
bool isBlank(const QByteArray& text) {
    for (char c : text) {
        if (!QChar::isSpace(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

} // namespace

Json parseJson(const QByteArray& text) { return parseOrderedJson(text); }

QString describeDecoderError(const std::exception& error) {
    static const QRegularExpression tag(QStringLiteral("^\\[json\\.exception\\.[^\\]]*\\]\\s*"));
    QString message = QString::fromUtf8(error.what()).remove(tag);
    // Everything from "; last read:" on may quote the document's own text.
    if (const qsizetype at = message.indexOf(QLatin1String("; last read:")); at >= 0) {
        message.truncate(at);
    }
    // A number too large is quoted by the decoder: say what it is instead.
    if (message.startsWith(QLatin1String("number overflow"))) {
        message = QStringLiteral("number overflow");
    }
    return message;
}

std::optional<QByteArray> readDocumentText(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;
        }
        throw FileSystemError(QStringLiteral("无法读取 %1：%2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (!S_ISREG(status.st_mode)) {
        throw DocumentRefused(QStringLiteral("%1 不是普通文件，未读取。").arg(path));
    }
    // This uses the size stat reports, before opening; the read below checks again because the
    // file can grow meanwhile.
    if (status.st_size > kMaxDocumentBytes) {
        throw DocumentRefused(QStringLiteral("%1 超过 %2 MB，未读取。").arg(path).arg(kMaxDocumentBytes / (1024 * 1024)));
    }
    // Opened without blocking: a FIFO put in its place meanwhile must not hang us.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw FileSystemError(QStringLiteral("无法读取 %1：%2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw FileSystemError(QStringLiteral("无法读取 %1：%2").arg(path, file.errorString()));
    }
    // Checked again on the opened descriptor: the path may have been replaced between stat and
    // open, and only fstat describes the file actually read.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        throw DocumentRefused(QStringLiteral("%1 不是普通文件，未读取。").arg(path));
    }
    // Asking for one byte past the limit tells a file of exactly 16 MiB, which is kept, from one
    // that grew beyond it, which is refused.
    QByteArray text = file.read(kMaxDocumentBytes + 1);
    if (text.size() > kMaxDocumentBytes) {
        throw DocumentRefused(QStringLiteral("%1 超过 %2 MB，未读取。").arg(path).arg(kMaxDocumentBytes / (1024 * 1024)));
    }
    return text;
}

Json readJsonValue(const QString& path) {
    const std::optional<QByteArray> text = readDocumentText(path);
    if (!text || isBlank(*text)) {
        return nullptr;
    }
    try {
        return parseJson(*text);
    } catch (const DocumentRefused& refused) {
        throw DocumentRefused(path + QStringLiteral("：") + refused.message());
    }
}

Json readJsonMap(const QString& path) {
    Json value = readJsonValue(path);
    // An array or scalar top level, such as "[1,2]", reads as an empty object.
    return value.is_object() ? value : Json::object();
}

std::string formatJsonDocument(const Json& document) {
    return dumpJson(document, 2) + "\n";
}

QString temporaryPathFor(const QString& path) {
    const QFileInfo info(path);
    // For /data/openclaw.json in process 4242 this gives /data/.openclaw.json.4242.tmp, in the
    // same folder so the rename stays on one file system.
    return info.dir().filePath(QStringLiteral(".%1.%2.tmp").arg(info.fileName()).arg(QCoreApplication::applicationPid()));
}

void removeLeftoverTemporaries(const QString& path) {
    const QFileInfo info(path);
    const QString prefix = QStringLiteral(".") + info.fileName() + QStringLiteral(".");
    const QStringList names = info.dir().entryList({prefix + QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        QFile::remove(info.dir().filePath(name));
    }
}

void writeJsonDocument(const QString& path, const Json& document, Access access) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw FileSystemError(QStringLiteral("无法创建文件夹 %1").arg(folder));
    }
    const std::string text = formatJsonDocument(document);

    // Written beside the document under a name of our own and renamed over it: the
    // rename replaces the document (or a link standing in its place) in one step.
    // The temporary file gets its mode at creation, before any secret reaches it.
    const QString temporary = temporaryPathFor(path);
    const QByteArray temporaryName = QFile::encodeName(temporary);
    // Shared gives 0644 and ownerOnly 0600, both still narrowed by the umask at creation.
    const mode_t mode = access == Access::ownerOnly ? (S_IRUSR | S_IWUSR) : (S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    ::unlink(temporaryName.constData());
    const int fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    // Every failure before the rename removes the temporary file and throws, so the document at
    // path is left as it was.
    const auto fail = [&](int error) {
        ::unlink(temporaryName.constData());
        throw FileSystemError(QStringLiteral("无法写入 %1：%2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
    };
    if (fd < 0) {
        fail(errno);
    }
    if (access == Access::ownerOnly) {
        ::fchmod(fd, S_IRUSR | S_IWUSR);  // whatever the umask
    }
    if (const int error = platform::writeFully(fd, text.data(), text.size()); error != 0) {
        ::close(fd);
        fail(error);
    }
    // Synced before the rename, so the name never points at a file whose content is not yet on
    // disk.
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        fail(error);
    }
    if (::close(fd) != 0) {
        fail(errno);
    }
    if (::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0) {
        fail(errno);
    }
}

QString toQString(const Json& value) {
    if (value.is_null()) {
        return {};
    }
    // Checked before is_string because a kept number is stored as a marked string: 1e400 read from
    // a document gives "1e400", not the marker text.
    if (const std::optional<std::string> number = keptNumberText(value)) {
        return QString::fromStdString(*number);
    }
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    return QString::fromStdString(dumpJson(value));
}

} // namespace zanthe::json
