// zanthectl models: the model center's operations for scripting and support. Every
// message is the model center's own, printed on standard output; the exit code is
// 0 when the change was made and 1 for every refusal.

#include "ctl_command.h"

#include "core/models/catalog/model_catalog.h"
#include "core/models/center/model_display.h"
#include "core/models/center/model_center_controller.h"

#include <QFile>

#include <map>
#include <optional>

namespace zanthe::ctl {

namespace {

using models::ModelCatalog;
using models::ModelCenterController;
using models::ModelCenterState;

constexpr int usageExit = 2;

void printUsage() {
    printErr("usage: zanthectl models list");
    printErr("       zanthectl models add --provider ID [--choice ID] [--model TEXT] [--alias TEXT] [--key TEXT|-] "
             "[--base-url URL]");
    printErr("       zanthectl models edit REF [--provider ID] [--choice ID] [--model TEXT] [--alias TEXT] "
             "[--key TEXT|-] [--base-url URL]");
    printErr("       --key - reads the key from the first line of standard input");
    printErr("       zanthectl models primary|fallback|remove REF");
}

// Prints the model center's answer; success only when the change was made.
int report(const Outcome& outcome) {
    if (!outcome.message.isEmpty()) {
        printOut(outcome.message);
    }
    return outcome.done ? 0 : 1;
}

// A refusal of the command line itself, before the model center is asked.
int refuse(const QString& message) {
    printOut(message);
    return 1;
}

// The editor options of add and edit; none of them may repeat.
struct EditorOptions {
    std::map<QString, QString> values;

    std::optional<QString> get(const QString& name) const {
        const auto found = values.find(name);
        return found == values.end() ? std::nullopt : std::optional<QString>(found->second);
    }
};

std::optional<EditorOptions> parseEditorOptions(const QStringList& words) {
    static const QStringList known = {"--provider", "--choice", "--model", "--alias", "--key", "--base-url"};
    EditorOptions options;
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString name = words.at(i);
        QString value;
        if (const qsizetype equals = name.indexOf('='); name.startsWith("--") && equals > 0) {
            value = name.mid(equals + 1);
            name = name.left(equals);
        } else if (i + 1 < words.size()) {
            value = words.at(++i);
        } else {
            printErr(QStringLiteral("missing value for %1").arg(name));
            return std::nullopt;
        }
        if (!known.contains(name) || options.values.contains(name)) {
            printErr(QStringLiteral("unknown or repeated option: %1").arg(name));
            return std::nullopt;
        }
        options.values[name] = value;
    }
    return options;
}

bool isKnownProvider(const QString& providerId) {
    for (const models::ProviderDef& provider : ModelCatalog::providers()) {
        if (provider.id == providerId) {
            return true;
        }
    }
    return false;
}

bool offersChoice(const QString& providerId, const QString& choiceId) {
    for (const models::AuthChoiceDef& choice : ModelCatalog::providerById(providerId).authChoices) {
        if (choice.id == choiceId) {
            return true;
        }
    }
    return false;
}

// The provider's first auth choice that needs a key, if any.
std::optional<QString> firstKeyedChoice(const QString& providerId) {
    for (const models::AuthChoiceDef& choice : ModelCatalog::providerById(providerId).authChoices) {
        if (choice.requiresApiKey) {
            return choice.id;
        }
    }
    return std::nullopt;
}

// `--key -`: the key comes from the first line of standard input, so that it does
// not stand in the process list for every local user to read.
QString readKeyFromInput() {
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromUtf8(input.readLine()).trimmed();
}

bool isRegistered(const ModelCenterState& state, const QString& ref) {
    return state.draft.findModel(ref).has_value();
}

// Fills the editor from the options (provider, then auth choice, then the fields),
// refusing ids the catalog does not know, and saves it.
QCoro::Task<int> applyAndSave(ModelCenterController controller, EditorOptions options) {
    if (const auto provider = options.get("--provider")) {
        if (!isKnownProvider(*provider)) {
            co_return refuse(QStringLiteral("未知的服务提供方：%1").arg(*provider));
        }
        controller.changeProvider(*provider);
    }
    if (const auto choice = options.get("--choice")) {
        const QString providerId = controller.current()->selectedProviderId;
        if (!offersChoice(providerId, *choice)) {
            co_return refuse(QStringLiteral("服务提供方 %1 没有认证方式：%2").arg(providerId, *choice));
        }
        controller.changeAuthChoice(*choice);
    } else if (options.get("--provider") && options.get("--key")) {
        // A key given without a choice is meant for a choice that takes one; the
        // provider's default may be a browser login that would leave it unused.
        if (const std::optional<QString> keyed = firstKeyedChoice(controller.current()->selectedProviderId)) {
            controller.changeAuthChoice(*keyed);
        }
    }
    if (const auto model = options.get("--model")) controller.updateModel(*model);
    if (const auto alias = options.get("--alias")) controller.updateAlias(*alias);
    if (const auto key = options.get("--key")) controller.updateApiKey(*key == "-" ? readKeyFromInput() : *key);
    if (const auto baseUrl = options.get("--base-url")) controller.updateBaseUrl(*baseUrl);
    co_return report(co_await controller.saveEditedModel());
}

QCoro::Task<int> runModels(CtlInvocation invocation) {
    const QStringList words = invocation.arguments;
    const QString action = words.value(0);
    const QStringList rest = words.mid(1);
    static const QStringList withRef = {"edit", "primary", "fallback", "remove"};
    const bool knownAction = action == "list" || action == "add" || withRef.contains(action);
    const bool argumentsFit = (action == "list" && rest.isEmpty()) || action == "add" || action == "edit"
        || (withRef.contains(action) && rest.size() == 1);
    if (!knownAction || !argumentsFit || (action == "edit" && rest.isEmpty())) {
        printUsage();
        co_return usageExit;
    }

    state::Container& container = *invocation.container;
    // Fails with the reason when config/model.json cannot be read.
    const ModelCenterState state = co_await container.future(models::modelCenterControllerProvider);
    ModelCenterController controller(container);

    if (action == "list") {
        for (const config::RegisteredModelConfig& model : state.draft.models()) {
            printOut(model.modelRef() + '\t' + models::modelDisplayText(model) + '\t'
                     + models::modelStatusChips(state.draft, model).join(' '));
        }
        co_return 0;
    }
    if (action == "add") {
        const std::optional<EditorOptions> options = parseEditorOptions(rest);
        if (!options || !options->get("--provider")) {
            printUsage();
            co_return usageExit;
        }
        controller.startCreateModel();
        co_return co_await applyAndSave(controller, *options);
    }

    const QString ref = rest.front();
    if (action == "edit") {
        const std::optional<EditorOptions> options = parseEditorOptions(rest.mid(1));
        if (!options) {
            printUsage();
            co_return usageExit;
        }
        // Without this check the options would land on whatever the editor held.
        if (!isRegistered(state, ref)) {
            co_return refuse(QStringLiteral("未找到已注册的模型：%1").arg(ref));
        }
        controller.startEditModel(ref);
        co_return co_await applyAndSave(controller, *options);
    }
    if (action == "primary") {
        if (!isRegistered(state, ref)) {
            co_return refuse(QStringLiteral("未找到已注册的模型：%1").arg(ref));
        }
        co_return report(co_await controller.setPrimaryModel(ref));
    }
    if (action == "fallback") {
        // A fallback that names no registered model can still be taken out.
        if (!isRegistered(state, ref) && !state.draft.fallbackModelRefs().contains(ref)) {
            co_return refuse(QStringLiteral("未找到已注册的模型：%1").arg(ref));
        }
        co_return report(co_await controller.toggleFallback(ref));
    }
    if (!isRegistered(state, ref)) {
        co_return refuse(QStringLiteral("未找到已注册的模型：%1").arg(ref));
    }
    co_return report(co_await controller.deleteModel(ref));
}

const CommandRegistration modelsCommand{"models", "list, add, edit and remove models; primary and fallbacks",
                                        &runModels};

} // namespace

} // namespace zanthe::ctl
