#pragma once

#include "core/state/container.h"

#include <QWidget>

namespace zanthe::pairing {

class PairingManagementPanel;

// The pairing page ("/pairing"): the pairing panel with its hero card and the way
// back to the channels page, in a compact scrolling layout.
class PairingPage : public QWidget {
    Q_OBJECT
public:
    explicit PairingPage(state::Container& container, QWidget* parent = nullptr);

    PairingManagementPanel* panel() const { return panel_; }

private:
    PairingManagementPanel* panel_;
};

} // namespace zanthe::pairing
