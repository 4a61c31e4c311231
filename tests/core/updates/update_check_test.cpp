/*
 * Checks how an update manifest is read from JSON, when two version strings count as an update,
 * and how the update service fetches the manifest and reports failures. The manifest tests call
 * UpdateManifest::fromJson directly. The check tests build an UpdateFixture, serve a reply at
 * /manifest.json on its fake server and await checkForUpdates() on the fixture's service. The
 * failure cases are table-driven: each CheckFailure pairs a server reply with the text its error
 * description must begin with. The last two tests check which base addresses are accepted and that
 * an environment variable replaces the built-in one.
 */
#include "core/updates/models/update_manifest.h"
#include "support/await.h"
#include "update_fixture.h"

#include <gtest/gtest.h>

using namespace zanthe;
using zanthe::testing::FakeUpdateServer;
using zanthe::testing::UpdateFixture;

TEST(UpdateManifest, ReadsTextsLooselyAndSectionsStrictly) {
    // An empty object yields a default-constructed manifest, so absent sections are not errors.
    const updates::UpdateManifest empty = updates::UpdateManifest::fromJson(json::Json::object());
    EXPECT_EQ(empty, updates::UpdateManifest{});
    EXPECT_FALSE(empty.launcher.currentPlatformUrl());

    // Texts are read loosely: the number 2 becomes the string "2", and whitespace around notes,
    // version and url is trimmed (" a\nb \n" becomes "a\nb"). Unknown keys such as extra and other
    // are ignored.
    const auto manifest = updates::UpdateManifest::fromJson(json::Json::parse(R"({
        "launcher": {"version": 2, "releaseNotes": " a\nb \n", "packages": {"windows": "w", "linux": "l"},
                     "sha256": {"macos": "ABC"}},
        "runtime": {"version": " 2026.5.1\n", "url": " https://x/r.zip ", "sha256": "def", "extra": 1},
        "other": true})"));
    EXPECT_EQ(manifest.launcher.version, "2");
    EXPECT_EQ(manifest.launcher.releaseNotes, "a\nb");
    EXPECT_FALSE(manifest.launcher.currentPlatformUrl());
    EXPECT_EQ(manifest.runtime.version, "2026.5.1");
    EXPECT_EQ(manifest.runtime.url, "https://x/r.zip");
    EXPECT_EQ(manifest.runtime.sha256, "def");

    // Sections are read strictly: a section that is not an object, or packages that is not an
    // object, throws ManifestFormatError. The streamed text names the failing input.
    for (const char* text : {R"({"launcher": "x"})", R"({"runtime": []})", R"({"launcher": {"packages": 1}})"}) {
        EXPECT_THROW(updates::UpdateManifest::fromJson(json::Json::parse(text)), updates::ManifestFormatError) << text;
    }
    // A null section is treated like an absent one, not as a wrong type.
    EXPECT_TRUE(updates::UpdateManifest::fromJson(json::Json::parse(R"({"launcher": null, "runtime": null})"))
                    .launcher.packages.isEmpty());
}

TEST(UpdateManifest, LauncherPackageOnlyForThisPlatform) {
    const auto manifest = updates::UpdateManifest::fromJson(
        json::Json::parse(R"({"launcher": {"packages": {"macos": "https://x/m.zip"}}})"));
#ifdef Q_OS_MACOS
    // Only the macos entry exists, so only a macOS build gets a URL; the other branch expects
    // none.
    EXPECT_EQ(manifest.launcher.currentPlatformUrl(), "https://x/m.zip");
#else
    // No launcher package exists for this system.
    EXPECT_FALSE(manifest.launcher.currentPlatformUrl());
#endif
}

TEST(UpdateManifest, AnyDifferenceIsAnUpdate) {
    // Any difference counts, not an ordering: "1.2" against "1.2.0" is an update, and so is an
    // empty new version. Whitespace around a version is not a difference.
    EXPECT_TRUE(updates::isUpdate("1.0.9", "1.1.0"));
    EXPECT_TRUE(updates::isUpdate("1.2", "1.2.0"));
    EXPECT_TRUE(updates::isUpdate("1.0", ""));
    EXPECT_FALSE(updates::isUpdate(" 1.2 ", "1.2"));
}

TEST(UpdateCheck, FetchesAndParsesTheManifest) {
    UpdateFixture fixture;
    fixture.server.serve("/manifest.json", 200,
                         R"({"launcher": {"version": "1.1.0"}, "runtime": {"version": "2026.5.1"}})");
    // The fixture's settings make the server's address the base URL, so this request reaches the
    // /manifest.json served above.
    const updates::UpdateManifest manifest = zanthe::testing::await(fixture.service()->checkForUpdates());
    EXPECT_EQ(manifest.launcher.version, "1.1.0");
    EXPECT_EQ(manifest.runtime.version, "2026.5.1");
}

// One row of the failure table: name labels the test instance, reply is what the fake server
// sends, and message is the prefix that describeError must produce.
struct CheckFailure {
    const char* name;
    FakeUpdateServer::Reply reply;
    const char* message;  // the start of the failure's text
};

// gtest finds PrintTo by argument lookup when it prints a parameter; printing only the name keeps
// failure output short.
void PrintTo(const CheckFailure& c, std::ostream* out) { *out << c.name; }

class UpdateCheckFailures : public ::testing::TestWithParam<CheckFailure> {};

TEST_P(UpdateCheckFailures, FailWithTheirMessage) {
    UpdateFixture fixture;
    fixture.server.serve("/manifest.json", GetParam().reply);
    try {
        zanthe::testing::await(fixture.service()->checkForUpdates());
        // Reached only if the check returned; a thrown error skips this and is matched by prefix
        // below.
        FAIL() << "the check succeeded";
    } catch (const std::exception& error) {
        EXPECT_TRUE(describeError(error).startsWith(QString::fromUtf8(GetParam().message)))
            << describeError(error).toStdString();
    }
}

// The rows cover HTTP errors, where the body follows the status code; a non-JSON body, where the
// parser's own text is passed through; a JSON array; a section of the wrong type; invalid UTF-8;
// and the fake server's two stalling modes. The stalling modes must end with the service's
// messages within the fixture's 400 ms limits instead of hanging. The last lambda names each
// instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateCheckFailures,
    ::testing::Values(
        CheckFailure{"NotFound", {404, "not found"}, "HTTP 404: not found"},
        CheckFailure{"ServerError", {500, ""}, "HTTP 500: "},
        CheckFailure{"NotJson", {200, "<html>"}, "[json.exception.parse_error"},
        CheckFailure{"Array", {200, "[1, 2]"}, "manifest.json is not a valid JSON object"},
        CheckFailure{"WrongSection", {200, R"({"launcher": "1.0"})"}, "manifest.json: \"launcher\" is not an object"},
        CheckFailure{"BadUtf8", {200, "{\"a\": \"\xff\xfe\"}"}, "manifest.json is not valid UTF-8"},
        CheckFailure{"NoAnswer", {200, "{}", FakeUpdateServer::Mode::stallHead}, "等待响应超时"},
        CheckFailure{"Trickle", {200, QByteArray(200, ' ') + "{}", FakeUpdateServer::Mode::trickle, 20},
                     "读取响应超时"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateCheck, PlainHttpOnlyForLoopback) {
    UpdateFixture fixture;
    auto settings = fixture.settings();
    // Each address is refused when the check starts: plain http to a public host, a non-http
    // scheme even on loopback, and http to a private non-loopback address.
    for (const char* base : {"http://example.com", "ftp://127.0.0.1", "http://10.0.0.1:8080"}) {
        settings.baseUrl = QString::fromLatin1(base);
        updates::LocalUpdateService service(project::ProjectContextService::withRoot(fixture.inst.root()), nullptr,
                                            settings);
        try {
            zanthe::testing::await(service.checkForUpdates());
            FAIL() << base;
        } catch (const UserError& error) {
            EXPECT_TRUE(error.message().startsWith("更新地址必须使用 https")) << base;
        }
    }
    for (const char* allowed : {"https://update.example.com/a", "http://127.0.0.1:1/x", "http://localhost/x",
                                "http://[::1]:8/x"}) {
        EXPECT_NO_THROW(updates::requireUpdateAddress(QUrl(QString::fromLatin1(allowed)))) << allowed;
    }
}

TEST(UpdateCheck, BaseAddressComesFromTheEnvironmentWhenSet) {
    // The trailing slash of the variable is dropped from the base address.
    qputenv("ZANTHE_UPDATE_BASE_URL", "http://127.0.0.1:9/base/");
    EXPECT_EQ(updates::updateBaseUrl(), "http://127.0.0.1:9/base");
    // Unsetting the variable restores the default for later tests in the same process. The default
    // must be https.
    qunsetenv("ZANTHE_UPDATE_BASE_URL");
    EXPECT_TRUE(updates::updateBaseUrl().startsWith("https://"));  // the build's setting
}
