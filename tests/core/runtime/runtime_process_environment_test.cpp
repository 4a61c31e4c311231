/*
 * Checks how the runtime's child-process environment is built from an installation's paths.
 * runtimeProcessEnvironment takes an inherited environment and sets the installation variables
 * over any inherited ones. When node_mac/bin/node exists, it also puts that folder first in the
 * search path, followed by npm's folder when npm-cli.js exists. buildRuntimeProcessEnvironment is
 * awaited, reads the process environment and config/model.json, adds API keys from enabled models
 * and leaves out OPENCLAW_OAUTH_DIR. readOpenClawVersion turns any package.json into version text,
 * giving an empty string on every failure instead of throwing.
 */
#include "core/runtime/services/runtime_process_environment.h"

#include "core/errors/user_error.h"
#include "support/await.h"
#include "support/temp_installation.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace zanthe::runtime {
namespace {

using testing::TempInstallation;

// Builds an environment with HOME and one more key, so a test can check that HOME passes through
// and choose the spelling of the search-path variable.
QProcessEnvironment environmentWith(const QString& key, const QString& value) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/someone"));
    environment.insert(key, value);
    return environment;
}

TEST(RuntimeProcessEnvironment, SetsTheRuntimeVariablesAndPutsThePortableNodeFirst) {
    TempInstallation installation;
    installation.write("node_mac/bin/node", "");
    const QProcessEnvironment result =
        runtimeProcessEnvironment(installation.paths(), environmentWith("PATH", "/usr/bin:/bin"));
    EXPECT_EQ(result.value("OPENCLAW_HOME"), installation.root());
    EXPECT_EQ(result.value("OPENCLAW_STATE_DIR"), installation.path("config/state"));
    EXPECT_EQ(result.value("OPENCLAW_CONFIG_PATH"), installation.path("config/openclaw.json"));
    EXPECT_EQ(result.value("PATH"), installation.path("node_mac/bin") + ":/usr/bin:/bin");
    EXPECT_EQ(result.value("HOME"), "/home/someone");
}

TEST(RuntimeProcessEnvironment, ReplacesInheritedRuntimeVariables) {
    TempInstallation installation;
    QProcessEnvironment inherited = environmentWith("PATH", "/bin");
    inherited.insert("OPENCLAW_HOME", "/elsewhere");
    inherited.insert("OPENCLAW_CONFIG_PATH", "/elsewhere/openclaw.json");
    const QProcessEnvironment result = runtimeProcessEnvironment(installation.paths(), inherited);
    EXPECT_EQ(result.value("OPENCLAW_HOME"), installation.root());
    EXPECT_EQ(result.value("OPENCLAW_CONFIG_PATH"), installation.path("config/openclaw.json"));
}

TEST(RuntimeProcessEnvironment, CarriesModelKeysAndTheConfigurationForPlugins) {
    TempInstallation installation;
    QProcessEnvironment inherited = environmentWith("PATH", "/bin");
    inherited.insert("OPENCLAW_OAUTH_DIR", "/home/someone/.openclaw/oauth");
    installation.write("config/model.json", R"({"models": [
      {"provider": "openai", "auth_choice": "openai-api-key", "model": "gpt-4o", "api_key": " sk-openai ", "enabled": true},
      {"provider": "openai", "auth_choice": "openai-api-key", "model": "gpt-5", "api_key": "sk-later", "enabled": true},
      {"provider": "anthropic", "auth_choice": "apiKey", "model": "claude", "api_key": "sk-ant", "enabled": false},
      {"provider": "mistral", "auth_choice": "mistral-api-key", "model": "m", "api_key": "", "enabled": true},
      {"provider": "openai", "auth_choice": "openai-codex", "model": "o", "api_key": "unused", "enabled": true}
    ]})");
    // Set in the real process environment because buildRuntimeProcessEnvironment takes no
    // inherited environment. It is unset right after so that later tests do not see it.
    qputenv("OPENCLAW_OAUTH_DIR", "/home/someone/.openclaw/oauth");
    const QProcessEnvironment built = testing::await(buildRuntimeProcessEnvironment(installation.paths()));
    qunsetenv("OPENCLAW_OAUTH_DIR");
    // Both enabled openai-api-key entries map to one variable; the first one's key is used, with
    // spaces trimmed. The disabled entry and the entry with an empty key give no variable.
    EXPECT_EQ(built.value("OPENAI_API_KEY"), "sk-openai");  // trimmed, the first model wins
    EXPECT_FALSE(built.contains("ANTHROPIC_API_KEY"));      // disabled
    EXPECT_FALSE(built.contains("MISTRAL_API_KEY"));        // no key
    // OPENCLAW_CONFIG names the same file as OPENCLAW_CONFIG_PATH.
    EXPECT_EQ(built.value("OPENCLAW_CONFIG"), installation.path("config/openclaw.json"));
    EXPECT_FALSE(built.contains("OPENCLAW_OAUTH_DIR"));

    // An unreadable model.json gives no keys but still the installation's variables.
    installation.write("config/model.json", "{ broken");
    const QProcessEnvironment fallback = testing::await(buildRuntimeProcessEnvironment(installation.paths()));
    EXPECT_FALSE(fallback.contains("OPENAI_API_KEY"));
    EXPECT_EQ(fallback.value("OPENCLAW_HOME"), installation.root());
}

TEST(RuntimeProcessEnvironment, KeepsTheNodeFolderOnceHoweverTheInheritedPathWritesIt) {
    TempInstallation installation;
    installation.write("node_mac/bin/node", "");
    installation.write("node_mac/lib/node_modules/npm/bin/npm-cli.js", "");
    const QString nodeDir = installation.path("node_mac/bin");
    const QString npmDir = installation.path("node_mac/lib/node_modules/npm/bin");
    // The node folder is written three ways: with a trailing slash, with a "." step, and plain.
    // Each sits in a path with spaces round its entries and an empty entry, and each must give the
    // node folder once, then npm's folder, then the other entries trimmed with the empty one
    // dropped. For example, " /usr/bin : <node>/::/bin " becomes "<node>:<npm>:/usr/bin:/bin".
    for (const QString& written : {nodeDir + "/", installation.path("node_mac/./bin"), nodeDir}) {
        const QProcessEnvironment result = runtimeProcessEnvironment(
            installation.paths(), environmentWith("PATH", " /usr/bin : " + written + "::/bin "));
        EXPECT_EQ(result.value("PATH"), nodeDir + ":" + npmDir + ":/usr/bin:/bin") << written.toStdString();
    }
}

TEST(RuntimeProcessEnvironment, WithoutPortableNodeInheritsTheSearchPathUnchanged) {
    TempInstallation installation;
    const QProcessEnvironment result =
        runtimeProcessEnvironment(installation.paths(), environmentWith("PATH", " /usr/bin:/bin "));
    // Without the node binary the path is not rewritten at all, not even trimmed of its spaces.
    EXPECT_EQ(result.value("PATH"), " /usr/bin:/bin ");
    EXPECT_EQ(result.value("OPENCLAW_HOME"), installation.root());
}

TEST(RuntimeProcessEnvironment, ChangesPathWhenOnlyThatSpellingExists) {
    TempInstallation installation;
    installation.write("node_mac/bin/node", "");
    const QProcessEnvironment result =
        runtimeProcessEnvironment(installation.paths(), environmentWith("Path", "/usr/bin"));
    // When only "Path" is present, it is changed in place and no "PATH" is added, so the child
    // sees a single search-path variable.
    EXPECT_EQ(result.value("Path"), installation.path("node_mac/bin") + ":/usr/bin");
    EXPECT_FALSE(result.contains("PATH"));

    QProcessEnvironment none;
    // With neither spelling present the key falls back to "PATH", and the new variable holds just
    // the node folder.
    EXPECT_EQ(resolvePathEnvironmentKey(none), "PATH");
    const QProcessEnvironment added = runtimeProcessEnvironment(installation.paths(), none);
    EXPECT_EQ(added.value("PATH"), installation.path("node_mac/bin"));
}

TEST(ReadOpenClawVersion, ReadsTheVersionAsTextAndNeverFails) {
    TempInstallation installation;
    const struct {
        const char* content;
        const char* version;
    } cases[] = {
        {R"({"name": "openclaw", "version": " 2026.4.20 "})", "2026.4.20"},
        {R"({"version": 2026})", "2026"},
        {R"([])", ""},
        {R"({"version": null})", ""},
        {R"({"name": "openclaw"})", ""},
        {R"({not json)", ""},
        {"", ""},
    };
    // Each row rewrites the same package.json. A string version is trimmed and a number becomes
    // its digits as text. An array, null, a missing field, broken JSON or an empty file all give
    // an empty string.
    for (const auto& row : cases) {
        const QString path = installation.write("openclaw/package.json", row.content);
        EXPECT_EQ(testing::await(readOpenClawVersion(path)), QString::fromUtf8(row.version)) << row.content;
    }
    // A file that does not exist also gives an empty string rather than an error.
    EXPECT_EQ(testing::await(readOpenClawVersion(installation.path("missing/package.json"))), "");
}

} // namespace
} // namespace zanthe::runtime
