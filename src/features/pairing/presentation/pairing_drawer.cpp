/*
 * Implements the pairing side panel and its modal layer. The panel stacks a header with the title
 * and a 40-pixel close button, drawn in the theme's icon font, over a scroll area holding the
 * caller's body widget. paintEvent paints the drawer surface and a one-pixel divider under the
 * header. The layer passes the panel to shared::DrawerLayer at kWidth, re-emits the close button's
 * request as dismissed, takes focus and starts sliding in as soon as it is built.
 */
#include "features/pairing/presentation/pairing_drawer.h"

#include "app/theme/shell_palette.h"
#include "app/theme/theme_roles.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace zanthe::pairing {

namespace {

// Duration, in milliseconds, of the slide-in animation started by the layer.
constexpr int kEntranceMs = 240;

} // namespace

PairingManagementDrawer::PairingManagementDrawer(const QString& title, QWidget* body, QWidget* parent)
    : QWidget(parent), body_(body) {
    setObjectName(QStringLiteral("pairingManagementDrawer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 16, 16, 14);
    auto* titleLabel = theme::makeLabel(title, theme::TextStyle::headlineSmall, this);
    titleLabel->setObjectName(QStringLiteral("pairingDrawerTitle"));
    header->addWidget(titleLabel, 1);
    close_ = theme::makeButton(QStringLiteral("close"), theme::ButtonVariant::text, this);
    close_->setObjectName(QStringLiteral("pairingDrawerClose"));
    close_->setToolTip(QStringLiteral("取消"));
    close_->setFixedSize(40, 40);
    // The button's text "close" is drawn in theme::kIconFamily at 22 pixels; the tool tip gives
    // the readable "取消".
    close_->setStyleSheet(QStringLiteral("font-family: \"%1\"; font-size: 22px; padding: 0px; min-width: 40px;")
                              .arg(QString::fromLatin1(theme::kIconFamily)));
    header->addWidget(close_);
    column->addLayout(header);
    column->addSpacing(1);

    shared::addDrawerScrollArea(column, QMargins(18, 18, 18, 18))->addWidget(body);
    connect(close_, &QPushButton::clicked, this, &PairingManagementDrawer::closeRequested);
}

void PairingManagementDrawer::paintEvent(QPaintEvent*) {
    const theme::ShellPalette& palette = theme::ShellPalette::of(this);
    QPainter painter(this);
    shared::paintDrawerSurface(painter, *this);
    // The divider sits 14 pixels under the close button, the header's bottom margin, plus half a
    // pixel so the one-pixel pen covers a single row. Example: the button starts at y 16 and is 40
    // high, so bottom() is 55 and the line is drawn at 69.5.
    const qreal dividerY = close_->geometry().bottom() + 14.5;
    painter.setPen(QPen(palette.cardBorder, 1));
    painter.drawLine(QPointF(0, dividerY), QPointF(width(), dividerY));
}

PairingDrawerLayer::PairingDrawerLayer(QWidget* window, PairingManagementDrawer* drawer)
    : shared::DrawerLayer(window, drawer, PairingManagementDrawer::kWidth), drawer_(drawer) {
    setObjectName(QStringLiteral("pairingDrawerLayer"));
    connect(drawer_, &PairingManagementDrawer::closeRequested, this, &PairingDrawerLayer::dismissed);
    // The layer takes keyboard focus as it opens, before the slide-in starts.
    setFocus();
    slideIn(kEntranceMs);
}

} // namespace zanthe::pairing
