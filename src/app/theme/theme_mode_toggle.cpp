/*
 * A two-option dark and light switch: two checkable pills in a padded row over a rounded track,
 * with a blue fill that slides under the chosen pill. A click writes the mode into the container's
 * themeModeProvider cell. The cell's changed signal calls _follow, which checks the matching pill
 * and animates position_ between 0 (dark, left) and 1 (light, right). paintEvent draws the track
 * and fill from position_, and the pills, as child widgets, paint their icon and label on top.
 */
#include "app/theme/theme_mode_toggle.h"

#include "app/theme/app_theme.h"
#include "app/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace zanthe::app {

namespace {

// Inset of the pills from the track on every side; _pillRect uses the same value, so the sliding
// fill lines up with the pills.
constexpr int kPadding = 4;

// One pill: icon and label, painted over the toggle's sliding fill.
class ThemePill : public QAbstractButton {
public:
    ThemePill(QString icon, QString label, QWidget* parent)
        : QAbstractButton(parent), icon_(std::move(icon)) {
        setText(label);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(34);
    }

protected:
    // Centres icon and label as one group. With width 84 and a label 28 px wide, total is 16 + 6 +
    // 28 = 50 and x = (84 - 50) / 2 = 17, so the label starts at 39. A checked pill paints in
    // white because it sits over the blue fill.
    void paintEvent(QPaintEvent*) override {
        const auto& palette = theme::ShellPalette::of(this);
        const QColor color = isChecked() ? QColor(Qt::white) : palette.themePillText;
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(color);
        const QFont iconFont = theme::iconFont(16);
        QFont labelFont = theme::AppTheme::current().text.labelLarge.font();
        const int labelWidth = QFontMetrics(labelFont).horizontalAdvance(text());
        const int total = 16 + 6 + labelWidth;
        int x = (width() - total) / 2;
        painter.setFont(iconFont);
        // The icon font shapes the ligature name held in icon_ into one glyph inside a 16 px box.
        painter.drawText(QRect(x, 0, 16, height()), Qt::AlignCenter, icon_);
        painter.setFont(labelFont);
        painter.drawText(QRect(x + 22, 0, labelWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        // The ring's radius of half the height follows the pill's rounded ends.
        theme::paintFocusRing(painter, this, rect(), height() / 2.0);
    }

private:
    QString icon_;
};

} // namespace

ThemeModeToggle::ThemeModeToggle(state::Container& container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("themeModeToggle"));
    dark_ = new ThemePill(QStringLiteral("dark_mode"), QStringLiteral("夜间"), this);
    dark_->setObjectName(QStringLiteral("themePillDark"));
    light_ = new ThemePill(QStringLiteral("light_mode"), QStringLiteral("日间"), this);
    light_->setObjectName(QStringLiteral("themePillLight"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(0);
    row->addWidget(dark_, 1);
    row->addWidget(light_, 1);

    // Each animation step is written to position_ and repaints the track; a slide takes 180 ms and
    // eases out.
    slide_ = new QVariantAnimation(this);
    slide_->setDuration(180);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        position_ = value.toReal();
        update();
    });

    // Writes the cell only when the mode differs, then re-checks both pills whether or not it
    // changed.
    auto choose = [this](ThemeMode mode) {
        auto& cell = container_.state(themeModeProvider);
        if (cell.value() != mode) {
            cell.set(mode);
        }
        // A checkable pill unchecks itself when tapped again; the mode decides.
        dark_->setChecked(cell.value() == ThemeMode::dark);
        light_->setChecked(cell.value() == ThemeMode::light);
    };
    connect(dark_, &QAbstractButton::clicked, this, [choose] { choose(ThemeMode::dark); });
    connect(light_, &QAbstractButton::clicked, this, [choose] { choose(ThemeMode::light); });

    auto& cell = container_.state(themeModeProvider);
    // Set directly before _follow; the widget is not shown yet at this point, so _follow jumps to
    // the position instead of sliding.
    position_ = cell.value() == ThemeMode::dark ? 0 : 1;
    _follow(cell.value());
    connect(&cell, &state::Cell::changed, this, [this] { _follow(container_.state(themeModeProvider).value()); });
}

QSize ThemeModeToggle::sizeHint() const {
    // 42 is a pill's 34 px minimum height plus 4 px padding above and below.
    return {176, 42};
}

void ThemeModeToggle::_follow(ThemeMode mode) {
    dark_->setChecked(mode == ThemeMode::dark);
    light_->setChecked(mode == ThemeMode::light);
    const qreal target = mode == ThemeMode::dark ? 0 : 1;
    // A hidden toggle jumps straight to its target, so showing it never replays a slide.
    if (!isVisible()) {
        position_ = target;
        update();
        return;
    }
    // Stopping first and starting from the current position_ lets a change in mid-slide reverse
    // from where the fill is, without a jump.
    slide_->stop();
    slide_->setStartValue(position_);
    slide_->setEndValue(target);
    slide_->start();
}

QRectF ThemeModeToggle::_pillRect(qreal position) const {
    // With width 176, the inner width is 168 and each pill 84 wide, so position 1 puts the fill's
    // left edge at 4 + 84 = 88.
    const QRect inner = rect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const qreal pillWidth = inner.width() / 2.0;
    return QRectF(inner.left() + position * pillWidth, inner.top(), pillWidth, inner.height());
}

void ThemeModeToggle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The fill's geometry is taken from the width at paint time, so repainting on resize keeps it
    // under its pill.
    update();
}

void ThemeModeToggle::paintEvent(QPaintEvent*) {
    const auto& palette = theme::ShellPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px border on whole pixels so the widget edge does not clip
    // it; a radius of half the height gives round ends.
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(palette.brandPanelBorder, 1));
    painter.setBrush(palette.themeToggleBackground);
    painter.drawRoundedRect(outer, outer.height() / 2, outer.height() / 2);
    const QRectF pill = _pillRect(position_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::AppColors::actionBlue);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
}

} // namespace zanthe::app
