#pragma once

#include "core/runtime/services/quick_command_service.h"
#include "features/commands/presentation/quick_command_card.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace zanthe::state {
class Container;
}

namespace zanthe::commands {

// One command card tied to the quick command service (_CommandCardItem): it asks for
// the command text when built and runs the card's two actions.
class CommandCardItem : public QuickCommandCard {
    Q_OBJECT
public:
    CommandCardItem(state::Container& container, runtime::QuickCommand command, QWidget* parent = nullptr);

private:
    QCoro::Task<> _loadCommandText();
    QCoro::Task<> _openShell();
    QCoro::Task<> _copy();
    void _notify(const QString& text);

    state::Container& container_;
    runtime::QuickCommand command_;
};

// The commands page ("/commands"): a guide card and one card per quick command.
// The cards below the first screen are built after the page's first frame, so that
// switching to the page pays only for what it shows at once.
class CommandsPage : public QWidget {
    Q_OBJECT
public:
    explicit CommandsPage(state::Container& container, QWidget* parent = nullptr);

private:
    void _rebuild();
    QWidget* _buildLoaded(const QList<runtime::QuickCommand>& commands);
    void _addLaterCards();

    state::Container& container_;
    QVBoxLayout* stack_;
    QWidget* body_ = nullptr;
    // The cards still to build, and the column they go in.
    QList<runtime::QuickCommand> laterCards_;
    QPointer<QWidget> laterColumn_;
};

} // namespace zanthe::commands
