#pragma once

#include "core/runtime/services/quick_command_service.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class QStackedLayout;

namespace zanthe::state {
class Container;
}

namespace zanthe::commands {

class QuickCommandCard;

// One command card tied to the quick command service (_CommandCardItem): it asks for
// the command text when built and runs the card's two actions.
class CommandCardItem : public QWidget {
    Q_OBJECT
public:
    CommandCardItem(state::Container& container, runtime::QuickCommand command, QWidget* parent = nullptr);

    QuickCommandCard* card() const { return card_; }

private:
    QCoro::Task<> _loadCommandText();
    QCoro::Task<> _openShell();
    QCoro::Task<> _copy();
    void _notify(const QString& text);

    state::Container& container_;
    runtime::QuickCommand command_;
    QuickCommandCard* card_;
};

// The commands page ("/commands"): a guide card and one card per quick command.
class CommandsPage : public QWidget {
    Q_OBJECT
public:
    explicit CommandsPage(state::Container& container, QWidget* parent = nullptr);

private:
    void _rebuild();
    QWidget* _buildLoaded(const QList<runtime::QuickCommand>& commands);

    state::Container& container_;
    QStackedLayout* stack_;
    QWidget* body_ = nullptr;
};

} // namespace zanthe::commands
