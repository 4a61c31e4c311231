/*
 * Checks how registered models are labelled: display text puts the trimmed alias before the
 * provider/model reference and drops a blank alias, fallback references with no registered model
 * show as written, and status chips come from the primary reference, the fallback list and whether
 * the model has a key.
 */
#include "core/models/center/model_display.h"

#include <gtest/gtest.h>

using zanthe::config::ModelConfig;
using zanthe::config::RegisteredModelConfig;
using namespace zanthe::models;

namespace {

// The key defaults to a non-empty value, so a model built here has a key unless a test passes an
// empty one.
RegisteredModelConfig openAi(const QString& model, const QString& alias, const QString& key = "k") {
    return RegisteredModelConfig("openai", "api_key", "openai-api-key", model, alias, key, "", true);
}

} // namespace

TEST(ModelDisplay, NamesModelsByAliasAndReference) {
    EXPECT_EQ(modelDisplayText(openAi("gpt-5-mini", "mini")), "mini - openai/gpt-5-mini");
    EXPECT_EQ(modelDisplayText(openAi("gpt-5-mini", "  ")), "openai/gpt-5-mini");

    const ModelConfig config("openai/gpt-5-mini", {"openai/gpt-5-mini", "gone/model"}, {openAi("gpt-5-mini", " mini ")});
    EXPECT_EQ(fallbackDisplayText(config, "openai/gpt-5-mini"), "mini - openai/gpt-5-mini");
    EXPECT_EQ(fallbackDisplayText(config, "gone/model"), "gone/model");
}

TEST(ModelDisplay, ChipsShowPrimaryFallbackAndReadinessInOrder) {
    // Model a is primary and a fallback, b is only a fallback and has an empty key, and c is in
    // neither list. Each gets its role chips first, then its readiness chip.
    const ModelConfig config("openai/a", {"openai/a", "openai/b"}, {openAi("a", ""), openAi("b", "", ""), openAi("c", "")});
    EXPECT_EQ(modelStatusChips(config, config.models().at(0)), QStringList({"默认", "回退", "已就绪"}));
    EXPECT_EQ(modelStatusChips(config, config.models().at(1)), QStringList({"回退", "未就绪"}));
    EXPECT_EQ(modelStatusChips(config, config.models().at(2)), QStringList({"已就绪"}));
}
