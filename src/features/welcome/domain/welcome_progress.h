#pragma once

#include <QList>
#include <QString>

namespace zanthe::welcome {

// What a press on one of the welcome page's buttons or steps does.
enum class WelcomeAction { goToModels, goToChannels, goToWorkspace, start, openWebUi };

// The facts the welcome page derives everything from, taken afresh at every build.
struct WelcomeProgress {
    bool modelReady = false;
    bool channelReady = false;
    bool running = false;
    bool starting = false;

    bool setupComplete() const { return modelReady && channelReady; }
    // 0 to 3: model, channel and a running runtime.
    int stepsDone() const { return int(modelReady) + int(channelReady) + int(running); }
    bool heroReady() const { return stepsDone() == 3 || running; }
};

struct WelcomeHero {
    QString heading;
    QString text;
    QString primaryLabel;
    WelcomeAction primaryAction;
};

struct WelcomeStep {
    int number;
    QString title;
    QString text;
    bool done;
    WelcomeAction action;
};

enum class ReadySummaryIcon { checkCircle, rocket };

struct WelcomeReadySummary {
    ReadySummaryIcon icon;
    QString title;
    QString text;
    QString buttonLabel;
    WelcomeAction buttonAction;
};

// The first of: set up a model, set up a channel, start, open the web UI.
WelcomeAction primaryAction(const WelcomeProgress& progress);
WelcomeHero welcomeHero(const WelcomeProgress& progress);
QList<WelcomeStep> welcomeSteps(const WelcomeProgress& progress);
WelcomeReadySummary welcomeReadySummary(const WelcomeProgress& progress);

} // namespace zanthe::welcome
