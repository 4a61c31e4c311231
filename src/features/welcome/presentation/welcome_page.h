#pragma once

#include "features/welcome/domain/welcome_progress.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace zanthe::state {
class Container;
}

namespace zanthe::welcome {

class StepItem;

// The first page ("/welcome"): three setup steps with one obvious next action, or a
// short summary once a model and a messaging platform are set up. It keeps no state
// of its own and follows the runtime status, the pending runtime action, the
// configuration snapshot and the WeChat plug-in status.
class WelcomePage : public QWidget {
    Q_OBJECT
public:
    explicit WelcomePage(state::Container& container, QWidget* parent = nullptr);

    // What the page shows now, from the watched providers.
    WelcomeProgress progress() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _rebuild();
    void _run(WelcomeAction action);
    QCoro::Task<> _start();
    QCoro::Task<> _openWebUi();
    void _notify(const QString& text);

    QWidget* _buildHero(QWidget* parent);
    QWidget* _buildSteps(QWidget* parent);
    QWidget* _buildHint(QWidget* parent);
    QWidget* _buildReadySummary(QWidget* parent);

    state::Container& container_;

    QLabel* heroHeading_ = nullptr;
    QLabel* heroText_ = nullptr;
    QPushButton* primaryButton_ = nullptr;
    QWidget* steps_ = nullptr;
    QList<StepItem*> stepItems_;
    QWidget* hint_ = nullptr;
    QWidget* readySummary_ = nullptr;
    QLabel* readyIcon_ = nullptr;
    QLabel* readyTitle_ = nullptr;
    QLabel* readyText_ = nullptr;
    QPushButton* readyButton_ = nullptr;
    QBoxLayout* readyButtons_ = nullptr;
};

} // namespace zanthe::welcome
