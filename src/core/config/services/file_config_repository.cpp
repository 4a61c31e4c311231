#include "core/config/services/file_config_repository.h"

#include "core/config/models/config_format_error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace zanthe::config {

namespace {

using json::Json;

// The decoder's own text without its "[json.exception.parse_error.101] " tag.
QString decoderMessage(const std::exception& error) {
    static const QRegularExpression tag(QStringLiteral("^\\[json\\.exception\\.[^\\]]*\\]\\s*"));
    return QString::fromUtf8(error.what()).remove(tag);
}

} // namespace

FileConfigRepository::FileConfigRepository(std::shared_ptr<project::ProjectContextService> projectContext,
                                           OpenClawRuntimeConfigBuilder builder)
    : projectContext_(std::move(projectContext)), builder_(builder) {}

Json FileConfigRepository::_readJsonMap(const QString& path) {
    try {
        return json::readJsonMap(path);
    } catch (const Json::parse_error& error) {
        throw ConfigFormatError(QStringLiteral("%1 不是有效的 JSON：%2").arg(path, decoderMessage(error)));
    }
}

void FileConfigRepository::_writeJsonMap(const QString& path, const Json& map, json::Access access) {
    json::writeJsonDocument(path, map, access);
}

QCoro::Task<AppConfigSnapshot> FileConfigRepository::loadSnapshot() {
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    AppConfigSnapshot snapshot;
    snapshot.telegramRaw = _readJsonMap(paths.telegramConfig());
    snapshot.feishuRaw = _readJsonMap(paths.feishuConfig());
    snapshot.modelRaw = _readJsonMap(paths.modelConfig());
    co_return snapshot;
}

QCoro::Task<ModelConfig> FileConfigRepository::loadModelConfig() {
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    const QString path = paths.modelConfig();
    co_return readingDocument(path, [&] { return ModelConfig::fromRaw(_readJsonMap(path)); });
}

QCoro::Task<TelegramConfig> FileConfigRepository::loadTelegramConfig() {
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    const QString path = paths.telegramConfig();
    co_return readingDocument(path, [&] { return TelegramConfig::fromRaw(_readJsonMap(path)); });
}

QCoro::Task<WeixinConfig> FileConfigRepository::loadWeixinConfig() {
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    const QString path = paths.weixinConfig();
    co_return readingDocument(path, [&] { return WeixinConfig::fromRaw(_readJsonMap(path)); });
}

// model.json and telegram.json hold keys and tokens.
QCoro::Task<> FileConfigRepository::saveModelConfig(ModelConfig config) {
    co_await _save(&project::ProjectPaths::modelConfig, config.toRaw(), json::Access::ownerOnly);
}

QCoro::Task<ModelConfig> FileConfigRepository::updateModelConfig(ModelChange change) {
    const ModelConfig onDisk = co_await loadModelConfig();
    std::optional<ModelConfig> next = change(onDisk);
    if (!next) {
        co_return ModelConfig(onDisk);
    }
    co_await saveModelConfig(*next);
    co_return std::move(*next);
}

QCoro::Task<> FileConfigRepository::saveTelegramConfig(TelegramConfig config) {
    co_await _save(&project::ProjectPaths::telegramConfig, config.toRaw(), json::Access::ownerOnly);
}

QCoro::Task<> FileConfigRepository::saveWeixinConfig(WeixinConfig config) {
    co_await _save(&project::ProjectPaths::weixinConfig, config.toRaw(), json::Access::shared);
}

QCoro::Task<> FileConfigRepository::syncRuntimeFiles() {
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    co_await _rewriteRuntimeFiles(paths);
}

QCoro::Task<> FileConfigRepository::_save(DocumentPath document, Json map, json::Access access) {
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    if (!QDir().mkpath(paths.configDir())) {
        throw FileSystemError(QStringLiteral("无法创建文件夹 %1").arg(paths.configDir()));
    }
    _writeJsonMap((paths.*document)(), map, access);
    co_await _rewriteRuntimeFiles(paths);
}

QCoro::Task<> FileConfigRepository::_rewriteRuntimeFiles(project::ProjectPaths paths) const {
    Json telegram = _readJsonMap(paths.telegramConfig());
    Json feishu = _readJsonMap(paths.feishuConfig());
    Json weixin = _readJsonMap(paths.weixinConfig());
    const bool weixinPluginInstalled =
        QFileInfo::exists(paths.join({"config", "state", "extensions", "openclaw-weixin", "openclaw.plugin.json"}));
    const QString modelPath = paths.modelConfig();
    ModelConfig models = readingDocument(modelPath, [&] { return ModelConfig::fromRaw(_readJsonMap(modelPath)); });
    co_await builder_.writeRuntimeFiles(std::move(feishu), std::move(models), paths, std::move(telegram),
                                        weixinPluginInstalled, std::move(weixin));
}

} // namespace zanthe::config
