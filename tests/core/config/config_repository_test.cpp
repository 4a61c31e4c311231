/*
 * Tests FileConfigRepository against a throwaway installation directory. Each save writes one
 * model or channel document under config/ and then regenerates config/openclaw.json from all the
 * documents. Loads parse those documents back, and syncRuntimeFiles regenerates the runtime file
 * without writing any application document. The fixture pairs a TempInstallation with a repository
 * rooted at it, plus helpers that read permission bits and the parsed runtime file. The cases
 * cover exact file text and modes, tolerated and rejected document shapes, file-system failures,
 * links leaving the installation, leftover temporary files, kept copies of unreadable text,
 * oversized numbers, and the provider container refreshing its cached snapshot only after
 * invalidation.
 */
#include "core/config/models/config_format_error.h"
#include "core/config/providers/config_providers.h"
#include "core/config/services/file_config_repository.h"
#include "core/project/project_providers.h"
#include "support/await.h"
#include "support/temp_installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace zanthe::config;
using zanthe::FileSystemError;
using zanthe::json::Json;
using zanthe::project::ProjectContextService;
using zanthe::testing::await;
using zanthe::testing::TempInstallation;

namespace {

// Each test gets a fresh installation, so files written by one test never reach another.
class ConfigRepositoryTest : public ::testing::Test {
protected:
    // Must stay declared before repository: members are initialised in declaration order, and the
    // repository's initialiser calls inst.root().
    TempInstallation inst;
    FileConfigRepository repository{ProjectContextService::withRoot(inst.root())};

    // Returns only the permission bits (st_mode & 0777) of an installation-relative path, or 0
    // when stat fails. A missing file therefore fails a comparison with 0600 instead of reading
    // garbage.
    unsigned modeOf(const QString& relativePath) const {
        struct stat status {};
        return ::stat(QFile::encodeName(inst.path(relativePath)).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
    }
    // Re-reads and parses config/openclaw.json on every call, so each check sees the latest
    // regeneration and not an earlier one.
    Json runtimeConfig() const { return Json::parse(inst.read("config/openclaw.json").toStdString()); }
};

} // namespace

// Walks the telegram, model and weixin save paths in turn, checking the document text, the runtime
// sections each save produces, and a load round-trip.
TEST_F(ConfigRepositoryTest, SavingOnAFreshInstallationCreatesTheDocumentAndTheRuntimeConfig) {
    // Precondition: with no config folder yet, the first save must create the folder as well as
    // both files.
    ASSERT_FALSE(inst.exists("config"));
    await(repository.saveTelegramConfig(TelegramConfig("1:t", "42", true)));
    // The exact text shows the document format: two-space indentation, keys in the order enabled,
    // bot_token, admin_id, and one trailing newline.
    EXPECT_EQ(inst.read("config/telegram.json"),
              "{\n  \"enabled\": true,\n  \"bot_token\": \"1:t\",\n  \"admin_id\": \"42\"\n}\n");
    // The runtime file spells the key botToken under channels.telegram, while the document spells
    // it bot_token.
    EXPECT_EQ(runtimeConfig()["channels"]["telegram"]["botToken"], "1:t");
    // Both files end up owner read/write only (0600), whatever the process umask would give.
    EXPECT_EQ(modeOf("config/telegram.json"), 0600u);
    EXPECT_EQ(modeOf("config/openclaw.json"), 0600u);

    // The primary is empty and there are no fallbacks; the single enabled model is provider
    // "openai" with name "gpt-4o", and its api key is "sk".
    await(repository.saveModelConfig(ModelConfig("", {}, {RegisteredModelConfig("openai", "api_key", "openai-api-key",
                                                                                 "gpt-4o", "", "sk", "", true)})));
    EXPECT_EQ(modeOf("config/model.json"), 0600u);
    // With no primary named, the first enabled model becomes primary as provider/name, here
    // "openai/gpt-4o".
    EXPECT_EQ(runtimeConfig()["agents"]["defaults"]["model"]["primary"], "openai/gpt-4o");

    // No plug-in marker exists in this installation, which decides the check below.
    await(repository.saveWeixinConfig(WeixinConfig(true)));
    EXPECT_EQ(inst.read("config/weixin.json"), "{\n  \"enabled\": true\n}\n");
    // Without the plug-in the runtime would refuse a section for its channel.
    EXPECT_FALSE(runtimeConfig()["channels"].contains("openclaw-weixin"));
    // Each regeneration read every document afresh.
    EXPECT_TRUE(runtimeConfig()["channels"].contains("telegram"));

    // The loads return exactly what was saved, including the primary reference derived from the
    // model list.
    EXPECT_EQ(await(repository.loadTelegramConfig()), TelegramConfig("1:t", "42", true));
    EXPECT_EQ(await(repository.loadModelConfig()).primaryModelRef(), "openai/gpt-4o");
    EXPECT_TRUE(await(repository.loadWeixinConfig()).enabled());
}

// Documents with odd but acceptable shapes load as defaults or partial values instead of failing.
TEST_F(ConfigRepositoryTest, LoadsOddButValidDocuments) {
    // With no documents at all, the snapshot equals a default AppConfigSnapshot.
    EXPECT_EQ(await(repository.loadSnapshot()), AppConfigSnapshot());
    // A top-level array is valid JSON but not an object. The model load yields a default
    // ModelConfig, and the snapshot's modelRaw becomes an empty object.
    inst.write("config/model.json", "[{\"model\": \"gpt-4o\"}]");
    // Trailing whitespace after an empty object is accepted, and the channel stays disabled.
    inst.write("config/telegram.json", "{}  \n\n ");
    // A whitespace-only document loads like an absent one.
    inst.write("config/weixin.json", "   ");
    // app_id is set but app_secret is missing; the snapshot still reports the document as present.
    inst.write("config/feishu.json", "{\"enabled\": true, \"app_id\": \"a\"}");
    EXPECT_EQ(await(repository.loadModelConfig()), ModelConfig());
    EXPECT_FALSE(await(repository.loadTelegramConfig()).enabled());
    EXPECT_FALSE(await(repository.loadWeixinConfig()).enabled());
    const AppConfigSnapshot snapshot = await(repository.loadSnapshot());
    EXPECT_EQ(snapshot.modelRaw, Json::object());
    EXPECT_TRUE(snapshot.hasFeishuConfig());
}

// A plug-in marker file alone makes sync emit the weixin channel. It is switched off with empty
// accounts because weixin.json does not exist.
TEST_F(ConfigRepositoryTest, PluginMarkerAddsTheWeixinChannel) {
    inst.write("config/state/extensions/openclaw-weixin/openclaw.plugin.json", "{}");
    await(repository.syncRuntimeFiles());
    // The compact dump shows this is the only channel, since no other document enables one.
    EXPECT_EQ(runtimeConfig()["channels"].dump(), R"({"openclaw-weixin":{"enabled":false,"accounts":{}}})");
    EXPECT_FALSE(inst.exists("config/model.json"));  // sync writes no application document
}

TEST_F(ConfigRepositoryTest, BadDocumentsFailWithTheFileNamedAndWriteNothing) {
    // Each case gives a bad document and a phrase the error must contain: either the offending key
    // or the fixed phrase used for text that does not parse.
    const struct {
        const char* file;
        const char* content;
        const char* expectedInMessage;
    } cases[] = {
        {"config/model.json", "{\"models\": [", "不是有效的 JSON"},
        {"config/model.json", "{\"primary_model\": 5}", "primary_model"},
        {"config/telegram.json", "{\"enabled\": \"yes\"}", "enabled"},
        {"config/feishu.json", "{\"app_id\": 1}", "app_id"},
        {"config/weixin.json", "{\"enabled\": \"on\"", "不是有效的 JSON"},
    };
    for (const auto& c : cases) {
        // A separate installation per case keeps one bad document from affecting the next case.
        TempInstallation local;
        FileConfigRepository repo(ProjectContextService::withRoot(local.root()));
        local.write(c.file, c.content);
        // A known runtime file is seeded so the test can prove that a failed regeneration leaves
        // it byte for byte.
        const QByteArray previous = "{\"meta\": true}\n";
        local.write("config/openclaw.json", previous);
        try {
            // Sync reads every document, so one bad document fails the whole regeneration.
            await(repo.syncRuntimeFiles());
            ADD_FAILURE() << "sync accepted " << c.content;
        } catch (const ConfigFormatError& error) {
            // The message carries the absolute path of the offending file, not just its name.
            EXPECT_TRUE(error.message().contains(local.path(c.file))) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.expectedInMessage))) << error.message().toStdString();
        }
        EXPECT_EQ(local.read("config/openclaw.json"), previous) << c.content;

        // A save whose regeneration fails writes neither its document nor the
        // runtime configuration.
        if (QByteArray(c.file) != "config/telegram.json") {
            // A valid telegram save still fails here because its regeneration reads the other, bad
            // document. The telegram case is skipped because that save would overwrite the bad
            // file itself.
            EXPECT_THROW(await(repo.saveTelegramConfig(TelegramConfig("t", "", true))), ConfigFormatError) << c.content;
            EXPECT_FALSE(local.exists("config/telegram.json")) << c.content;
            EXPECT_EQ(local.read("config/openclaw.json"), previous) << c.content;
        }
        // The bad document is never rewritten by either the failed sync or the failed save.
        EXPECT_EQ(local.read(c.file), QByteArray(c.content));
    }
    // Loads check types too: bot_token must be a string, not an array.
    inst.write("config/telegram.json", "{\"bot_token\": [1]}");
    EXPECT_THROW(await(repository.loadTelegramConfig()), ConfigFormatError);
    inst.write("config/model.json", "{\"models\": [{\"model\": 5}]}");
    // The throw comes from loadSnapshot itself, because a model entry's "model" is a number.
    // hasModelConfig is never reached.
    EXPECT_THROW(await(repository.loadSnapshot()).hasModelConfig(), ConfigFormatError);
    inst.write("config/model.json", "nonsense");
    // Text that is not JSON at all also fails the snapshot load.
    EXPECT_THROW(await(repository.loadSnapshot()), ConfigFormatError);
}

// File-system errors propagate to the caller as FileSystemError or UserError, and leave existing
// files untouched.
TEST_F(ConfigRepositoryTest, FileSystemFailuresReachTheCallerAndKeepDocuments) {
    // `config` is a file.
    inst.write("config", "not a folder");
    // A plain file named config blocks creating the folder, so the save must fail and name that
    // path.
    try {
        await(repository.saveWeixinConfig(WeixinConfig(true)));
        ADD_FAILURE() << "saved into a file";
    } catch (const FileSystemError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(inst.path("config"))) << error.what();
    }
    // Sync fails the same way, since it also needs the folder.
    EXPECT_THROW(await(repository.syncRuntimeFiles()), FileSystemError);
    // Loading treats the unusable folder as absent and returns the default WeixinConfig.
    EXPECT_EQ(await(repository.loadWeixinConfig()), WeixinConfig());
    EXPECT_EQ(inst.read("config"), "not a folder");
    // Removed so the second part starts without a config entry.
    QFile::remove(inst.path("config"));

    // The runtime configuration cannot be replaced (a folder in its place): the
    // save is refused before anything is written.
    QDir().mkpath(inst.path("config/openclaw.json"));
    // This is caught as UserError, and it happens before any document is written.
    EXPECT_THROW(await(repository.saveWeixinConfig(WeixinConfig(true))), zanthe::UserError);
    EXPECT_TRUE(QFileInfo(inst.path("config/openclaw.json")).isDir());
    // The only file left is .zanthe.lock, so neither weixin.json nor a temporary file was written.
    EXPECT_EQ(QDir(inst.path("config")).entryList(QDir::Files | QDir::Hidden), QStringList{".zanthe.lock"});
}

TEST_F(ConfigRepositoryTest, ReadOnlyConfigFolder) {
    // The root user bypasses directory permission bits, so the read-only check below would not
    // hold.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    // The first save creates the folder and both files while the folder is still writable.
    await(repository.saveWeixinConfig(WeixinConfig(false)));
    const QByteArray before = inst.read("config/openclaw.json");
    // With read and execute only, existing files can be read, but no entry can be created, renamed
    // or removed in the folder.
    QFile::setPermissions(inst.path("config"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(await(repository.saveWeixinConfig(WeixinConfig(true))), FileSystemError);
    EXPECT_THROW(await(repository.syncRuntimeFiles()), FileSystemError);
    // Write permission is restored so the reads below work and the temporary tree can be removed
    // afterwards.
    QFile::setPermissions(inst.path("config"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The failed save left the earlier document in place.
    EXPECT_EQ(inst.read("config/weixin.json"), "{\n  \"enabled\": false\n}\n");
    EXPECT_EQ(inst.read("config/openclaw.json"), before);
}

// A symbolic link that leaves the installation is refused; a link that stays inside it is
// followed.
TEST_F(ConfigRepositoryTest, NeverWritesThroughALinkOutOfTheInstallation) {
    // This directory lies outside the installation tree, so links to it count as leaving the
    // installation.
    QTemporaryDir outside;
    const QString keys = outside.filePath("authorized_keys");
    QFile file(keys);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ssh-ed25519 AAAA user\n");
    file.close();
    QDir().mkpath(inst.path("config"));
    // Each pass links exactly one of the two target files, then removes that link before the next
    // pass.
    for (const char* name : {"config/openclaw.json", "config/weixin.json"}) {
        ASSERT_TRUE(QFile::link(keys, inst.path(name)));
        try {
            await(repository.saveWeixinConfig(WeixinConfig(true)));
            ADD_FAILURE() << "wrote through " << name;
        } catch (const zanthe::UserError& error) {
            // The error names both the link and the outside file it points to.
            EXPECT_TRUE(error.message().contains(inst.path(name)) && error.message().contains(keys))
                << error.message().toStdString();
        }
        // The link itself is neither replaced by a regular file nor removed.
        EXPECT_TRUE(QFileInfo(inst.path(name)).isSymLink());
        QFile::remove(inst.path(name));
    }
    QFile check(keys);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // The outside file's content is unchanged after both attempts.
    EXPECT_EQ(check.readAll(), "ssh-ed25519 AAAA user\n");
    // The document was never created, even in the pass where only openclaw.json was the link.
    EXPECT_FALSE(inst.exists("config/weixin.json"));

    // A link inside the installation is written through.
    inst.write("shared/weixin.json", "{}");
    // The link's target is shared/weixin.json, which lies inside the installation.
    ASSERT_TRUE(QFile::link(inst.path("shared/weixin.json"), inst.path("config/weixin.json")));
    await(repository.saveWeixinConfig(WeixinConfig(true)));
    // The save wrote through the link into its target.
    EXPECT_EQ(inst.read("shared/weixin.json"), "{\n  \"enabled\": true\n}\n");
}

// Saves keep the folder private and clean up temporary files that a killed earlier save left
// behind.
TEST_F(ConfigRepositoryTest, ConfigFolderIsPrivateAndLeftoversOfKilledSavesGo) {
    await(repository.saveWeixinConfig(WeixinConfig(true)));
    // The folder mode is 0700, owner only.
    EXPECT_EQ(modeOf("config"), 0700u);
    // These names follow the dot, name, number, .tmp pattern, standing in for files left by saves
    // that were killed mid-write.
    inst.write("config/.model.json.4242.tmp", "{\"half");
    inst.write("config/.openclaw.json.4243.tmp", "{\"half");
    // updateModelConfig passes the on-disk ModelConfig to the callback and saves what the callback
    // returns.
    await(repository.updateModelConfig([](const ModelConfig& onDisk) { return onDisk.withPrimary("x/y"); }));
    // After one successful save, no *.tmp file is left, including the two seeded leftovers.
    EXPECT_EQ(QDir(inst.path("config")).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
}

// A document that is not a JSON object is copied aside before it is replaced, and the caller is
// told where each copy went.
TEST_F(ConfigRepositoryTest, ADocumentThatIsNotAnObjectIsKeptBeforeItIsReplaced) {
    inst.write("config/model.json", "[{\"model\": \"gpt-4o\"}]");
    // A comment makes this text unparseable as JSON, so the runtime file is also set aside.
    inst.write("config/openclaw.json", "{ // JSON5\n}");
    const zanthe::config::ModelUpdate update =
        await(repository.updateModelConfig([](const ModelConfig& onDisk) { return onDisk.withPrimary("x/y"); }));
    // The copy is named model.json.invalid- followed by a suffix.
    const QStringList copies = QDir(inst.path("config")).entryList({"model.json.invalid-*"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    // The user is told where each text went.
    ASSERT_EQ(update.keptCopies.size(), 2);
    // keptCopies lists the model document first and the runtime file second, as absolute paths.
    EXPECT_EQ(update.keptCopies[0], inst.path("config/" + copies.front()));
    EXPECT_TRUE(update.keptCopies[1].startsWith(inst.path("config/openclaw.json.invalid-")));
    // The message begins with the document name, a fixed phrase and the path of its copy, then
    // covers the runtime file the same way.
    const QString told = zanthe::config::describeKeptCopies(update.keptCopies);
    EXPECT_TRUE(told.startsWith("model.json 的内容无法识别，原内容已另存为 " + update.keptCopies[0])) << told.toStdString();
    EXPECT_TRUE(told.contains("openclaw.json 的内容无法识别")) << told.toStdString();
    EXPECT_EQ(inst.read("config/" + copies.front()), "[{\"model\": \"gpt-4o\"}]");
    // The copy keeps owner-only permissions like the file it replaced.
    EXPECT_EQ(modeOf("config/" + copies.front()), 0600u);
    // An object is simply rewritten.
    EXPECT_TRUE(await(repository.updateModelConfig([](const ModelConfig& onDisk) { return onDisk.withPrimary("x/z"); }))
                    .keptCopies.isEmpty());
    // The second update makes no new copy, so there is still exactly one.
    EXPECT_EQ(QDir(inst.path("config")).entryList({"model.json.invalid-*"}, QDir::Files).size(), 1);
}

// A runtime configuration holding numbers no double holds (a plug-in's 128-bit id,
// an overflowing limit) is kept working and written back with them as they were.
TEST_F(ConfigRepositoryTest, NumbersBeyondADoubleSurviveARegeneration) {
    // The id needs more than 64 bits, 1e999 overflows a double, and 0.5 is an ordinary number for
    // comparison.
    inst.write("config/openclaw.json",
               R"({"plugins": {"x": {"id": 340282366920938463463374607431768211455, "limit": 1e999, "ratio": 0.5}}})");
    // The result is empty for this file.
    EXPECT_TRUE(await(repository.syncRuntimeFiles()).isEmpty());
    const QByteArray written = inst.read("config/openclaw.json");
    // The exact digits and the 1e999 spelling come back in the written text, not rounded or
    // converted.
    EXPECT_TRUE(written.contains("\"id\": 340282366920938463463374607431768211455,")) << written.toStdString();
    EXPECT_TRUE(written.contains("\"limit\": 1e999,")) << written.toStdString();
    EXPECT_TRUE(written.contains("\"ratio\": 0.5")) << written.toStdString();
    // The regeneration added its own gateway section beside the kept plugins section.
    EXPECT_TRUE(written.contains("\"gateway\"")) << written.toStdString();
}

// The snapshot provider caches its value until it is invalidated, and it keeps the previous value
// when a re-read fails.
TEST(ConfigProviders, SnapshotFollowsInvalidation) {
    TempInstallation inst;
    zanthe::state::Container container;
    // The project context is overridden so every provider resolves paths under the temporary root.
    container.overrideProvider(zanthe::project::projectContextServiceProvider, ProjectContextService::withRoot(inst.root()));

    EXPECT_FALSE(await(container.future(configSnapshotProvider)).hasTelegramConfig());
    await(container.read(configRepositoryProvider).saveTelegramConfig(TelegramConfig("t", "", false)));
    // The save does not refresh the cached snapshot by itself.
    EXPECT_FALSE(await(container.future(configSnapshotProvider)).hasTelegramConfig());  // not yet re-read
    // Invalidation forces the next future to read the documents again.
    container.invalidate(configSnapshotProvider);
    EXPECT_TRUE(await(container.future(configSnapshotProvider)).hasTelegramConfig());

    // An unterminated object makes the next snapshot read fail.
    inst.write("config/model.json", "{");
    container.invalidate(configSnapshotProvider);
    // The failure reaches future() as a UserError.
    EXPECT_THROW(await(container.future(configSnapshotProvider)), zanthe::UserError);
    // watch still holds the last good snapshot after the failed re-read.
    EXPECT_TRUE(container.watch(configSnapshotProvider).value().has_value());  // previous data kept
}
