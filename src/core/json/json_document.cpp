#include "core/json/json_document.h"

#include "core/errors/user_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zanthe::json {

namespace {

bool isBlank(const QByteArray& text) {
    for (char c : text) {
        if (!QChar::isSpace(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

} // namespace

Json parseJson(const QByteArray& text) {
    return Json::parse(text.constData(), text.constData() + text.size());
}

Json readJsonValue(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return nullptr;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileSystemError(QStringLiteral("无法读取 %1：%2").arg(path, file.errorString()));
    }
    const QByteArray text = file.readAll();
    if (isBlank(text)) {
        return nullptr;
    }
    return parseJson(text);
}

Json readJsonMap(const QString& path) {
    Json value = readJsonValue(path);
    return value.is_object() ? value : Json::object();
}

std::string formatJsonDocument(const Json& document) {
    return document.dump(2) + "\n";
}

QString temporaryPathFor(const QString& path) {
    const QFileInfo info(path);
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
    const mode_t mode = access == Access::ownerOnly ? (S_IRUSR | S_IWUSR) : (S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    ::unlink(temporaryName.constData());
    const int fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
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
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            fail(error);
        }
        written += static_cast<std::size_t>(n);
    }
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
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    return QString::fromStdString(value.dump());
}

} // namespace zanthe::json
