/*
 * Gives widgets their look by role: each setter stores a role name in a dynamic property
 * ("textStyle", "tone", "variant", "surfaceRole", "icon") and then repolishes, so the style sheet
 * re-evaluates its selectors for the new values. The make functions create a QLabel or
 * QPushButton, run the matching setter and return the widget, owned by `parent` when one is given.
 * The two paint helpers serve custom-painted controls; each saves and restores the painter, so the
 * caller's pen, brush and render hints survive the call.
 */
#include "app/theme/theme_roles.h"

#include "app/theme/app_theme.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace zanthe::theme {

namespace {

// Gives the string stored in the "tone" property. The return after the switch covers a value
// outside the enumerators and yields the same string as `standard`.
const char* toneName(TextTone tone) {
    switch (tone) {
    case TextTone::standard: return "";
    case TextTone::primary: return "primary";
    case TextTone::secondary: return "secondary";
    case TextTone::accent: return "accent";
    case TextTone::pillCaption: return "pillCaption";
    case TextTone::pillValue: return "pillValue";
    case TextTone::toggleText: return "toggleText";
    case TextTone::iconTile: return "iconTile";
    case TextTone::stepAccent: return "stepAccent";
    case TextTone::brand: return "brand";
    case TextTone::teal: return "teal";
    case TextTone::error: return "error";
    case TextTone::onAction: return "onAction";
    }
    return "";
}

// Gives the string stored in "surfaceRole"; like toneName, it falls back to the `standard`-style
// empty result for a value outside the enumerators.
const char* surfaceName(SurfaceRole role) {
    switch (role) {
    case SurfaceRole::pill: return "pill";
    case SurfaceRole::chip: return "chip";
    case SurfaceRole::statusChip: return "statusChip";
    case SurfaceRole::hint: return "hint";
    case SurfaceRole::tinted: return "tinted";
    case SurfaceRole::iconTile: return "iconTile";
    case SurfaceRole::hero: return "hero";
    case SurfaceRole::toggle: return "toggle";
    case SurfaceRole::surface: return "surface";
    }
    return "";
}

} // namespace

// With rect (0, 0, 100, 40) and radius 8, the inner shape is (1, 1, 98, 38) with radius 7, so the
// ring is exactly 1 px wide all round. A radius below 1 clamps the inner radius at 0 rather than
// going negative.
void paintRoundedBox(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill, const QColor& border) {
    const QRectF inner = rect.adjusted(1, 1, -1, -1);
    const qreal innerRadius = std::max<qreal>(0, radius - 1);
    QPainterPath innerShape;
    innerShape.addRoundedRect(inner, innerRadius, innerRadius);
    QPainterPath ring;
    ring.addRoundedRect(rect, radius, radius);
    ring.addPath(innerShape);  // odd-even: the band between the two
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring and the inner shape share no pixels, so the order of the two fills does not matter
    // and the fill never covers the border.
    painter.fillPath(ring, border);
    painter.fillPath(innerShape, fill);
    painter.restore();
}

// An invalid `colour` (the default QColor()) selects the theme's focus colour.
void paintFocusRing(QPainter& painter, const QWidget* widget, const QRectF& rect, qreal radius, const QColor& colour) {
    if (!widget->hasFocus()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.isValid() ? colour : AppTheme::current().input.focusRing, 2));
    painter.setBrush(Qt::NoBrush);
    // A 2 px pen is centred on its path, so a path inset by 1 px paints from the edge of `rect` to
    // 2 px inside it and is never clipped.
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

void repolish(QWidget* widget) {
    // A widget not yet polished takes its role when it is first shown: nothing to redo.
    if (!widget->testAttribute(Qt::WA_WState_Polished)) {
        return;
    }
    // Qt style sheets do not re-match property selectors when a dynamic property changes, so the
    // pair unpolish/polish forces the new role to take effect, and update() repaints with it.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void setTextStyle(QWidget* label, TextStyle style, TextTone tone) {
    label->setProperty("textStyle", textStyleName(style));
    label->setProperty("tone", QString::fromLatin1(toneName(tone)));
    repolish(label);
}

void setTextTone(QWidget* label, TextTone tone) {
    label->setProperty("tone", QString::fromLatin1(toneName(tone)));
    repolish(label);
}

// Indexed by the enum's underlying value, so this array must keep the order filled, outlined, text
// of ButtonVariant.
void setButtonVariant(QPushButton* button, ButtonVariant variant) {
    static const char* names[] = {"filled", "outlined", "text"};
    button->setProperty("variant", QString::fromLatin1(names[static_cast<int>(variant)]));
    button->setCursor(Qt::PointingHandCursor);
    repolish(button);
}

void setSurfaceRole(QWidget* widget, SurfaceRole role) {
    // Without WA_StyledBackground a plain QWidget does not paint a style sheet background, and the
    // surface role would show no fill or border.
    widget->setAttribute(Qt::WA_StyledBackground, true);
    widget->setProperty("surfaceRole", QString::fromLatin1(surfaceName(role)));
    repolish(widget);
}

QLabel* makeLabel(const QString& text, TextStyle style, TextTone tone, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    setTextStyle(label, style, tone);
    return label;
}

QLabel* makeLabel(const QString& text, TextStyle style, QWidget* parent) {
    return makeLabel(text, style, TextTone::standard, parent);
}

QPushButton* makeButton(const QString& text, ButtonVariant variant, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    setButtonVariant(button, variant);
    return button;
}

// The ligature text is drawn in the icon font, so the glyph needs no image file.
QLabel* makeIcon(const QString& ligature, int pixelSize, TextTone tone, QWidget* parent) {
    auto* icon = new QLabel(ligature, parent);
    icon->setFont(iconFont(pixelSize));
    // The properties are set directly rather than through setTextTone, so the style is polished
    // once instead of twice.
    icon->setProperty("icon", true);
    icon->setProperty("tone", QString::fromLatin1(toneName(tone)));
    icon->setAlignment(Qt::AlignCenter);
    // One pixel of slack on each side: a 22 px icon gets a fixed 24×24 label.
    icon->setFixedSize(pixelSize + 2, pixelSize + 2);
    icon->setTextInteractionFlags(Qt::NoTextInteraction);
    repolish(icon);
    return icon;
}

} // namespace zanthe::theme
