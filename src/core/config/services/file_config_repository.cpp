/*
 * Resolves the project paths on every call and reads documents straight from disk. A load parses
 * one document with _readJsonMap and the matching fromRaw, run inside readingDocument with that
 * document's path. Every save goes through _save, updateModelConfig or syncRuntimeFiles. Each of
 * these holds ConfigLock while _writeUnderLock rebuilds openclaw.json from all the documents, with
 * the one being saved replaced by its new contents, before any file is written. The paths of
 * copies kept for unusable text are returned, and describeKeptCopies and withKeptCopies turn them
 * into messages for the user.
 */
#include "core/config/services/file_config_repository.h"

#include "core/config/models/config_format_error.h"
#include "core/config/services/config_files.h"

#include <QDir>
#include <QFileInfo>

namespace zanthe::config {

using json::Json;

FileConfigRepository::FileConfigRepository(std::shared_ptr<project::ProjectContextService> projectContext,
                                           OpenClawRuntimeConfigBuilder builder)
    : projectContext_(std::move(projectContext)), builder_(builder) {}

// Any exception counts as false, so malformed text and a top level that is not an object are both
// treated as content that a rewrite would lose.
bool FileConfigRepository::_readJsonMapKeepsAll(const QByteArray& text) {
    try {
        return json::parseJson(text).is_object();
    } catch (const std::exception&) {
        return false;
    }
}

Json FileConfigRepository::_readJsonMap(const QString& path) {
    try {
        // Only Json::exception is converted to ConfigFormatError; the message carries the path and
        // the decoder's description.
        return json::readJsonMap(path);
    } catch (const Json::exception& error) {
        throw ConfigFormatError(QStringLiteral("%1 不是有效的 JSON：%2").arg(path, json::describeDecoderError(error)));
    }
}

QCoro::Task<AppConfigSnapshot> FileConfigRepository::loadSnapshot() {
    // Resolving the paths is the only suspension; the three reads after it run without waiting.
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
QCoro::Task<KeptCopies> FileConfigRepository::saveModelConfig(ModelConfig config) {
    // owner-only access, since model.json holds API keys.
    co_return co_await _save(&project::ProjectPaths::modelConfig, config.toRaw(), json::Access::ownerOnly);
}

// Read, change and write happen under one hold of the lock, with no wait between
// them, so that a change made meanwhile by another process is never overwritten.
QCoro::Task<ModelUpdate> FileConfigRepository::updateModelConfig(ModelChange change) {
    // The only co_await comes before the lock is taken, so the lock is never held across a
    // suspension.
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    const ConfigLock lock(paths.configDir());
    const QString path = paths.modelConfig();
    const ModelConfig onDisk = readingDocument(path, [&] { return ModelConfig::fromRaw(_readJsonMap(path)); });
    // `change` runs with the lock held. Returning none writes nothing and yields the on-disk
    // configuration with no copies.
    std::optional<ModelConfig> next = change(onDisk);
    if (!next) {
        co_return ModelUpdate{onDisk, {}};
    }
    const Json raw = next->toRaw();
    // `raw` is passed by address and stays alive in this frame until the write returns.
    KeptCopies kept = _writeUnderLock(paths, path, &raw, json::Access::ownerOnly);
    co_return ModelUpdate{std::move(*next), std::move(kept)};
}

QCoro::Task<KeptCopies> FileConfigRepository::saveTelegramConfig(TelegramConfig config) {
    co_return co_await _save(&project::ProjectPaths::telegramConfig, config.toRaw(), json::Access::ownerOnly);
}

QCoro::Task<KeptCopies> FileConfigRepository::saveWeixinConfig(WeixinConfig config) {
    // The WeChat document holds only a flag, so it is written with shared access.
    co_return co_await _save(&project::ProjectPaths::weixinConfig, config.toRaw(), json::Access::shared);
}

QCoro::Task<KeptCopies> FileConfigRepository::syncRuntimeFiles() {
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    const ConfigLock lock(paths.configDir());
    // An empty document and a null map make _writeUnderLock read every document from disk and
    // rewrite only openclaw.json.
    co_return _writeUnderLock(paths, QString(), nullptr, json::Access::shared);
}

QCoro::Task<KeptCopies> FileConfigRepository::_save(DocumentPath document, Json map, json::Access access) {
    const project::ProjectPaths paths = co_await projectContext_->resolve();
    const ConfigLock lock(paths.configDir());
    // The member-function pointer chooses which document path of `paths` is written.
    co_return _writeUnderLock(paths, (paths.*document)(), &map, access);
}

KeptCopies FileConfigRepository::_writeUnderLock(const project::ProjectPaths& paths, const QString& document,
                                           const Json* map, json::Access access) {
    // The new map replaces only the document whose path equals `document`. With a null map, every
    // document is read from disk.
    const auto raw = [&](const QString& path) { return map && path == document ? *map : _readJsonMap(path); };
    const Json telegram = raw(paths.telegramConfig());
    const Json feishu = raw(paths.feishuConfig());
    const Json weixin = raw(paths.weixinConfig());
    const bool weixinPluginInstalled =
        QFileInfo::exists(paths.join({"config", "state", "extensions", "openclaw-weixin", "openclaw.plugin.json"}));
    const QString modelPath = paths.modelConfig();
    const ModelConfig models = readingDocument(modelPath, [&] { return ModelConfig::fromRaw(raw(modelPath)); });
    // Planning reads and merges the current openclaw.json. Any throw up to this point leaves every
    // file unchanged.
    const RuntimeConfigPlan plan = OpenClawRuntimeConfigBuilder::planRuntimeFile(
        feishu, models, paths, telegram, weixinPluginInstalled, weixin);

    // Everything is built and both targets are allowed: now the writes. Leftovers
    // of killed saves go first.
    resolveWritablePath(paths.openClawJson5(), paths.root());
    json::removeLeftoverTemporaries(paths.openClawJson5());
    KeptCopies kept;
    if (map) {
        json::removeLeftoverTemporaries(document);
        // A document whose top level is not an object read as empty: keep what it held.
        if (const std::optional<QByteArray> text = json::readDocumentText(document);
            text && !text->trimmed().isEmpty() && !_readJsonMapKeepsAll(*text)) {
            kept.append(keepUnusableCopy(document, *text));
        }
        // The document is written through a link to its target, after the same root check.
        json::writeJsonDocument(resolveWritablePath(document, paths.root()), *map, access);
    }
    // commitRuntimeFile may keep its own copy of an unreadable openclaw.json.
    if (const std::optional<QString> copy = OpenClawRuntimeConfigBuilder::commitRuntimeFile(paths, plan)) {
        kept.append(*copy);
    }
    return kept;
}

QString describeKeptCopies(const KeptCopies& copies) {
    QStringList sentences;
    for (const QString& copy : copies) {
        QString name = QFileInfo(copy).fileName();
        // Recovers the document name from the copy name: "model.json.invalid-<stamp>" gives
        // "model.json".
        name.truncate(name.lastIndexOf(QStringLiteral(".invalid-")));
        sentences.append(QStringLiteral("%1 的内容无法识别，原内容已另存为 %2。").arg(name, copy));
    }
    // Each sentence already ends with a full-width full stop, so the sentences are joined with no
    // separator.
    return sentences.join(QString());
}

QString withKeptCopies(const QString& message, const KeptCopies& copies) {
    if (copies.isEmpty()) {
        return message;
    }
    // A message counts as finished when it is empty or ends with the ideographic full stop or a
    // full-width exclamation or question mark. "保存失败" gets "。" before the description of the
    // copies.
    const bool ended = message.isEmpty() || message.endsWith(QChar(0x3002)) || message.endsWith(QChar(0xFF01)) ||
                       message.endsWith(QChar(0xFF1F));
    return message + (ended ? QString() : QStringLiteral("。")) + describeKeptCopies(copies);
}

} // namespace zanthe::config
