#include "core/channels/services/telegram_channel.h"
#include "core/config/services/file_config_repository.h"
#include "support/await.h"
#include "support/temp_installation.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

using namespace zanthe;
using zanthe::testing::await;
using zanthe::testing::TempInstallation;

// Every Telegram save tells the user when the runtime's configuration could not be
// read and was kept aside before it was rewritten; otherwise its message is as usual.
TEST(TelegramChannel, EverySaveTellsOfARuntimeConfigurationKeptAside) {
    using Save = std::function<QCoro::Task<Outcome>(std::shared_ptr<config::ConfigRepository>)>;
    const config::TelegramConfig form(QStringLiteral("1:t"), QStringLiteral("42"), true);
    const struct {
        const char* name;
        Save save;
        QString usual;
    } cases[] = {
        {"save", [form](auto repository) { return channels::saveTelegramChannel(repository, form); },
         QStringLiteral("Telegram 配置已保存。")},
        {"switch", [form](auto repository) { return channels::switchTelegramChannel(repository, form, false); },
         QString()},
        {"clear", [](auto repository) { return channels::clearTelegramChannel(repository); },
         QStringLiteral("Telegram 配置已清空。")},
    };
    for (const auto& c : cases) {
        TempInstallation inst;
        auto repository = std::make_shared<config::FileConfigRepository>(
            project::ProjectContextService::withRoot(inst.root()));
        inst.write("config/openclaw.json", "{ // not JSON\n}");
        const Outcome kept = await(c.save(repository));
        const QStringList copies = QDir(inst.path("config")).entryList({"openclaw.json.invalid-*"}, QDir::Files);
        ASSERT_EQ(copies.size(), 1) << c.name;
        EXPECT_TRUE(kept.done) << c.name;
        EXPECT_EQ(kept.message, c.usual + "openclaw.json 的内容无法识别，原内容已另存为 " +
                                    inst.path("config/" + copies.front()) + "。")
            << c.name;
        // The next save finds a readable document: nothing more to tell.
        EXPECT_EQ(await(c.save(repository)).message, c.usual) << c.name;
    }
}
