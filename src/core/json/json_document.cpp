#include "core/json/json_document.h"

#include "core/errors/user_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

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

void writeJsonDocument(const QString& path, const Json& document, Access access) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw FileSystemError(QStringLiteral("无法创建文件夹 %1").arg(folder));
    }
    const std::string text = formatJsonDocument(document);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw FileSystemError(QStringLiteral("无法写入 %1：%2").arg(path, file.errorString()));
    }
    if (access == Access::ownerOnly) {
        // The temporary file gets the mode before any secret reaches it.
        ::fchmod(file.handle(), S_IRUSR | S_IWUSR);
    }
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())
        || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileSystemError(QStringLiteral("无法写入 %1：%2").arg(path, reason));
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
