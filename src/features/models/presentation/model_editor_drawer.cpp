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
#include <QScrollArea>
#include <QVBoxLayout>

namespace zanthe::models {

namespace {

constexpr int cornerRadius = 18;
constexpr int slideMilliseconds = 260;
constexpr int headerBottomMargin = 14;

// A soft shadow around the drawer. A widget holds one graphics effect, so the fade
// of the entrance replaces it for as long as it runs.
void applyShadow(QWidget* drawer) {
    auto* shadow = new QGraphicsDropShadowEffect(drawer);
    shadow->setBlurRadius(40);
    shadow->setOffset(0, 12);
    shadow->setColor(QColor(0, 0, 0, 60));
    drawer->setGraphicsEffect(shadow);
}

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

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* padding = new QVBoxLayout(content);
    padding->setContentsMargins(20, 18, 20, 20);
    card_ = new ModelEditorCard(values);
    padding->addWidget(card_);
    padding->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    connect(closeButton_, &QPushButton::clicked, this, &ModelEditorDrawer::closeRequested);
}

void ModelEditorDrawer::setValues(const ModelEditorValues& values) {
    title_->setText(titleFor(values));
    card_->setValues(values);
}

void ModelEditorDrawer::paintEvent(QPaintEvent*) {
    const theme::ShellPalette& palette = theme::ShellPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    // The surface colour is translucent in the dark look: lay it over the window's
    // background so the dimmed page does not show through.
    painter.fillPath(shape, palette.shellBackground);
    painter.fillPath(shape, palette.surface);
    painter.setPen(QPen(palette.surfaceBorder, 1));
    painter.drawPath(shape);
    const int dividerY = closeButton_->geometry().bottom() + headerBottomMargin;
    painter.setPen(QPen(palette.cardBorder, 1));
    painter.drawLine(QPointF(0, dividerY + 0.5), QPointF(width(), dividerY + 0.5));
}

ModelEditorDrawerLayer::ModelEditorDrawerLayer(QWidget* window, ModelEditorDrawer* drawer)
    : QWidget(window), drawer_(drawer) {
    setObjectName(QStringLiteral("modelEditorDrawerLayer"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    drawer_->setParent(this);
    applyShadow(drawer_);
    setGeometry(window->rect());
    drawer_->setGeometry(_drawerGeometry());
    window->installEventFilter(this);
    connect(drawer_, &ModelEditorDrawer::closeRequested, this, &ModelEditorDrawerLayer::dismissed);
    show();
    raise();
    // The keyboard stays in the drawer while it is open; it starts at the first field.
    trap_ = new shared::FocusTrap(drawer_, [this] { emit dismissed(); });
    trap_->focusFirst(drawer_->card()->firstField());
}

void ModelEditorDrawerLayer::setDrawerShown(bool shown) {
    drawer_->setVisible(shown);
}

QRect ModelEditorDrawerLayer::_drawerGeometry() const {
    const int width = std::min({drawerWidth, drawerMaxWidth, this->width() - 2 * margin});
    return QRect(this->width() - margin - width, margin, width, height() - 2 * margin);
}

void ModelEditorDrawerLayer::slideIn() {
    const QRect target = _drawerGeometry();
    auto* fade = new QGraphicsOpacityEffect(drawer_);
    drawer_->setGraphicsEffect(fade);
    auto* group = new QParallelAnimationGroup(this);
    auto* slide = new QPropertyAnimation(drawer_, "pos", group);
    slide->setStartValue(QPoint(width(), target.y()));
    slide->setEndValue(target.topLeft());
    slide->setDuration(slideMilliseconds);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    auto* opacity = new QPropertyAnimation(fade, "opacity", group);
    opacity->setStartValue(0.0);
    opacity->setEndValue(1.0);
    opacity->setDuration(slideMilliseconds);
    opacity->setEasingCurve(QEasingCurve::OutCubic);
    connect(group, &QAbstractAnimation::finished, this, [this] {
        applyShadow(drawer_);
        drawer_->setGeometry(_drawerGeometry());
    });
    drawer_->move(width(), target.y());
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

bool ModelEditorDrawerLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        drawer_->setGeometry(_drawerGeometry());
    }
    return QWidget::eventFilter(watched, event);
}

void ModelEditorDrawerLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.24)));
}

void ModelEditorDrawerLayer::mousePressEvent(QMouseEvent* event) {
    if (!drawer_->isVisible() || !drawer_->geometry().contains(event->position().toPoint())) {
        emit dismissed();
    }
}

void ModelEditorDrawerLayer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit dismissed();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace zanthe::models
