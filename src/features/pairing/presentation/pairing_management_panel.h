#pragma once

#include "core/channels/models/pairing_request.h"
#include "core/state/container.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zanthe::pairing {

// The Telegram pairing panel: an optional hero card, the action card (query,
// approve, reject and an optional extra button), then the queue and the details of
// the selected request, side by side from kWideWidth pixels. It reads the queue once
// when first shown; the list itself lives in telegramPairingRequestsProvider, so
// every panel shows the same list.
class PairingManagementPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 880;

    PairingManagementPanel(state::Container& container, std::optional<QString> extraActionLabel,
                           std::function<void()> onExtraAction, bool showHero, QWidget* parent = nullptr);

    // The request shown in the details: the picked one, else the first.
    std::optional<channels::PairingRequest> selected() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _render();
    QCoro::Task<> _refreshRequests();
    QCoro::Task<> _decide(bool approve);

    state::Container& container_;
    std::optional<QString> selectedCode_;
    bool approving_ = false;
    bool rejecting_ = false;

    QPushButton* query_;
    QPushButton* approve_;
    QPushButton* reject_;
    QBoxLayout* split_;
    QLabel* status_;
    QLabel* queueMessage_;
    QVBoxLayout* tiles_;
    QWidget* detailEmpty_;
    QWidget* detailLines_;
    QLabel* detailCode_;
    QLabel* detailId_;
    QLabel* detailCreated_;
    QLabel* detailMeta_;
};

} // namespace zanthe::pairing
