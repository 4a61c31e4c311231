#pragma once

#include "features/shared/workspace_shell_card.h"

#include <QLineEdit>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QPushButton;
class QVariantAnimation;
class QVBoxLayout;

namespace zanthe::workspace {
class CompactToggle;
}

namespace zanthe::channels {

using ChannelSwitch = workspace::CompactToggle;

// A label, a help text under it and a single-line field whose placeholder is the
// label. A secret field shows dots until its eye button is pressed.
class ConfigField : public QWidget {
    Q_OBJECT
public:
    ConfigField(const QString& label, const QString& help, bool secret = false, QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }
    // The eye button of a secret field, else null.
    QPushButton* revealButton() const { return reveal_; }

private:
    QLineEdit* edit_;
    QPushButton* reveal_ = nullptr;
};

// "label：value" with the value in bold, then a trailing control.
class StatusPill : public QFrame {
    Q_OBJECT
public:
    StatusPill(const QString& label, QWidget* trailing, QWidget* parent = nullptr);

    void setValue(const QString& value);
    QLabel* valueLabel() const { return value_; }

private:
    QLabel* value_;
};

// The expandable card both channels are shown in: a lead (icon, title, subtitle; a
// click toggles), a status pill with the switch, and a toggle button "展开配置" /
// "收起配置". From kWideWidth pixels the pill and button stand in a column at the
// right (at most 340 wide); narrower, everything stacks. The body shows under a
// thin line while expanded, opening and closing over 180 ms; the caller fills body().
class ExpandableChannelCard : public shared::WorkspaceShellCard {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 760;

    ExpandableChannelCard(const QString& icon, const QString& title, const QString& subtitle,
                          QWidget* parent = nullptr);

    void setExpanded(bool expanded);
    bool isExpanded() const { return expanded_; }
    void setStatus(const QString& text);
    ChannelSwitch* channelSwitch() const { return switch_; }
    QPushButton* toggleButton() const { return toggle_; }
    QWidget* bodyFrame() const { return bodyFrame_; }
    // The empty widget under the line for the caller to fill (built in place).
    QWidget* body() const { return body_; }

signals:
    // The user asked to expand (true) or collapse (false).
    void expansionRequested(bool expanded);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _arrange(bool wide);

    QWidget* lead_;
    StatusPill* pill_;
    ChannelSwitch* switch_;
    QPushButton* toggle_;
    QBoxLayout* header_;
    QWidget* side_;
    QVBoxLayout* sideColumn_;
    QWidget* bodyFrame_;
    QWidget* body_;
    QVariantAnimation* expansion_;
    bool expanded_ = false;
    bool wide_ = true;
};

} // namespace zanthe::channels
