/*
 * Builds the side panel that hosts ModelEditorCard and the modal layer that presents it. The
 * drawer stacks a header with a title and close button, a one-pixel gap where paintEvent draws the
 * divider, and a scroll area holding the card. setValues passes each new snapshot to both the
 * title and the card. The layer turns the close button into its dismissed signal, keeps keyboard
 * focus inside the drawer through a FocusTrap that can also report dismissal, and slides the
 * drawer in over 260 ms.
 */
#include "features/models/presentation/model_editor_drawer.h"

#include "app/theme/shell_palette.h"
#include "app/theme/theme_roles.h"
#include "features/models/presentation/model_editor_card.h"
#include "features/shared/focus_trap.h"

#include <QEvent>
#include <QFrame>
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

namespace zanthe::models {

namespace {

constexpr int slideMilliseconds = 260;
// This value is both the header's bottom margin and the offset paintEvent uses to place the
// divider, so the divider stays aligned only while they share it.
constexpr int headerBottomMargin = 14;


QString titleFor(const ModelEditorValues& values) {
    return values.editing ? QStringLiteral("编辑模型") : QStringLiteral("新增模型");
}

} // namespace

ModelEditorDrawer::ModelEditorDrawer(const ModelEditorValues& values, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("modelEditorDrawer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 18, 18, headerBottomMargin);
    title_ = theme::makeLabel(titleFor(values), theme::TextStyle::headlineSmall);
    title_->setObjectName(QStringLiteral("modelEditorTitle"));
    header->addWidget(title_, 1);
    closeButton_ = theme::makeButton(QString(), theme::ButtonVariant::text);
    closeButton_->setObjectName(QStringLiteral("modelEditorCloseButton"));
    closeButton_->setToolTip(QStringLiteral("取消"));
    closeButton_->setText(QStringLiteral("close"));
    closeButton_->setFixedSize(40, 40);
    // A Material Icons glyph; the colour stays the theme's text-button colour.
    closeButton_->setStyleSheet(QStringLiteral("font-family: \"%1\"; font-size: 22px; font-weight: 400; "
                                               "min-width: 40px; min-height: 40px; padding: 0px;")
                                    .arg(QString::fromLatin1(theme::kIconFamily)));
    header->addWidget(closeButton_);
    column->addLayout(header);

    // The divider under the header is painted with the panel (paintEvent).
    column->addSpacing(1);

    // The card sits in the scroll area's body above a trailing stretch, so a short card stays at
    // the top instead of being spread out.
    QVBoxLayout* body = shared::addDrawerScrollArea(column, QMargins(20, 18, 20, 20));
    card_ = new ModelEditorCard(values);
    body->addWidget(card_);
    body->addStretch(1);

    connect(closeButton_, &QPushButton::clicked, this, &ModelEditorDrawer::closeRequested);
}

void ModelEditorDrawer::setValues(const ModelEditorValues& values) {
    title_->setText(titleFor(values));
    card_->setValues(values);
}

void ModelEditorDrawer::paintEvent(QPaintEvent*) {
    const theme::ShellPalette& palette = theme::ShellPalette::of(this);
    QPainter painter(this);
    shared::paintDrawerSurface(painter, *this);
    // The divider row lies headerBottomMargin below the close button's last pixel row. For
    // example, a button spanning rows 18 to 57 puts the divider at row 71.
    const int dividerY = closeButton_->geometry().bottom() + headerBottomMargin;
    painter.setPen(QPen(palette.cardBorder, 1));
    // The half-pixel offset centres the 1-pixel pen on that row, so the line covers one row
    // instead of blurring across two.
    painter.drawLine(QPointF(0, dividerY + 0.5), QPointF(width(), dividerY + 0.5));
}

ModelEditorDrawerLayer::ModelEditorDrawerLayer(QWidget* window, ModelEditorDrawer* drawer)
    : shared::DrawerLayer(window, drawer, drawerWidth), drawer_(drawer) {
    setObjectName(QStringLiteral("modelEditorDrawerLayer"));
    connect(drawer_, &ModelEditorDrawer::closeRequested, this, &ModelEditorDrawerLayer::dismissed);
    // The keyboard stays in the drawer while it is open; it starts at the first field.
    trap_ = new shared::FocusTrap(drawer_, [this] { emit dismissed(); });
    // Focus starts on the card's first field, the provider dropdown.
    trap_->focusFirst(drawer_->card()->firstField());
}

void ModelEditorDrawerLayer::setDrawerShown(bool shown) {
    // Only the drawer's visibility changes. The layer and its focus trap stay in place.
    drawer_->setVisible(shown);
}

void ModelEditorDrawerLayer::slideIn() {
    shared::DrawerLayer::slideIn(slideMilliseconds);
}

} // namespace zanthe::models
