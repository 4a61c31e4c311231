/*
 * Draws and drives the rows of the welcome steps card. A StepItem owns a StepBadge plus title and
 * text labels, and each setStep call passes the number, done and current state down to the badge
 * before both repaint. StepItem turns a left-button release inside it, or Return, Enter or Space
 * while focused, into clicked(). It paints the active background while it is the current step or
 * under the mouse.
 */
#include "features/welcome/presentation/welcome_step_item.h"

#include "app/theme/app_theme.h"
#include "app/theme/shell_palette.h"
#include "app/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zanthe::welcome {

StepBadge::StepBadge(QWidget* parent) : QWidget(parent) {
    // Fixed at the same 32×32 as sizeHint, so the ellipse drawn over rect() is a circle and not an
    // oval.
    setFixedSize(32, 32);
}

void StepBadge::setStep(int number, bool done, bool current) {
    number_ = number;
    done_ = done;
    current_ = current;
    update();
}

QString StepBadge::text() const {
    // Mirrors what paintEvent draws: the check glyph name once done, otherwise the step number.
    return done_ ? QStringLiteral("check") : QString::number(number_);
}

void StepBadge::paintEvent(QPaintEvent*) {
    const theme::ShellPalette& palette = theme::ShellPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Current picks the active colours, but the done branch below overrides both, so a done step
    // looks the same whether or not it is current.
    QColor fill = current_ ? palette.stepActiveBadge : palette.stepIdleBadge;
    QColor ink = current_ ? palette.stepAccent : palette.textPrimary;
    if (done_) {
        fill = palette.stepAccent;
        // On a dark palette the check takes the shell background colour, on a light one plain
        // white, against the accent fill.
        ink = palette.isDark() ? palette.shellBackground : QColor(Qt::white);
    }
    painter.setBrush(fill);
    painter.drawEllipse(rect());
    painter.setPen(ink);
    if (done_) {
        painter.setFont(theme::iconFont(18));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("check"));
    } else {
        painter.setFont(theme::AppTheme::current().text.labelLarge.font());
        painter.drawText(rect(), Qt::AlignCenter, QString::number(number_));
    }
}

StepItem::StepItem(QWidget* parent) : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // WA_Hover makes Qt repaint on enter and leave, so the underMouse test in paintEvent follows
    // the pointer.
    setAttribute(Qt::WA_Hover);

    badge_ = new StepBadge(this);
    badge_->setObjectName(QStringLiteral("stepBadge"));
    title_ = theme::makeLabel(QString(), theme::TextStyle::titleMedium, this);
    title_->setObjectName(QStringLiteral("stepTitle"));
    text_ = theme::makeLabel(QString(), theme::TextStyle::bodyMedium, theme::TextTone::secondary, this);
    text_->setObjectName(QStringLiteral("stepText"));
    text_->setWordWrap(true);
    auto* chevron = theme::makeIcon(QStringLiteral("chevron_right"), 22, theme::TextTone::secondary, this);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(title_);
    texts->addWidget(text_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 14, 14);
    row->setSpacing(14);
    row->addWidget(badge_, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
}

void StepItem::setStep(int number, const QString& title, const QString& text, bool done, bool current) {
    current_ = current;
    // The badge gets both done and current, while the row keeps only current, which is all its
    // background colour depends on.
    badge_->setStep(number, done, current);
    title_->setText(title);
    text_->setText(text);
    update();
}

void StepItem::paintEvent(QPaintEvent*) {
    const theme::ShellPalette& palette = theme::ShellPalette::of(this);
    QPainter painter(this);
    theme::paintRoundedBox(painter, QRectF(rect()), 14,
                           current_ || underMouse() ? palette.stepActiveBackground : palette.stepIdleBackground,
                           palette.cardBorder);
    theme::paintFocusRing(painter, this, rect(), 14);
}

void StepItem::mouseReleaseEvent(QMouseEvent* event) {
    // The release must land inside the row, so pressing and then dragging out before letting go
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

void StepItem::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    // Other keys go to QFrame so that focus navigation keeps working.
    QFrame::keyPressEvent(event);
}

} // namespace zanthe::welcome
