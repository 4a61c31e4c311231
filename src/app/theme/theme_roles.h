#pragma once

// How widgets ask the theme for their look: by role, never by colour. Each helper
// sets a dynamic property that the application's style sheet (buildStyleSheet)
// turns into fonts, colours, borders and corners for the current theme.
//
//   auto* title = theme::makeLabel("最新日志", theme::TextStyle::titleLarge);
//   auto* note = theme::makeLabel(text, theme::TextStyle::bodyMedium, theme::TextTone::secondary);
//   auto* go = theme::makeButton("启动 OpenClaw", theme::ButtonVariant::filled);
//   auto* icon = theme::makeIcon("receipt_long", 22, theme::TextTone::iconTile);
//   theme::setSurfaceRole(frame, theme::SurfaceRole::pill);

#include "app/theme/app_text_theme.h"

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QPainter;
class QPushButton;
class QWidget;

namespace zanthe::theme {

// A text colour role; `standard` keeps the colour of the text style itself.
enum class TextTone {
    standard,
    primary,      // ShellPalette::textPrimary
    secondary,    // ShellPalette::textSecondary
    accent,       // ShellPalette::accentText
    pillCaption,  // ShellPalette::pillCaption
    pillValue,    // ShellPalette::pillValue
    toggleText,   // ShellPalette::toggleText
    iconTile,     // ShellPalette::iconTileForeground
    stepAccent,   // ShellPalette::stepAccent
    brand,        // brand blue
    teal,         // the secondary teal
    error,        // red
    onAction,     // white, on filled blue
};

enum class ButtonVariant { filled, outlined, text };

// Backgrounds and borders of small boxes (QFrame or any widget).
enum class SurfaceRole {
    pill,        // captioned fact pills, status pills: pillBackground / pillBorder
    chip,        // value chips: chipFill / chipBorder
    statusChip,  // statusChipBackground / cardBorder
    hint,        // hint and summary boxes: hintBackground / cardBorder
    tinted,      // preview and hint boxes tinted with the surface at 18 %
    iconTile,    // square icon tiles in card leads: iconTileBackground
    hero,        // hero panels and status lines: heroBackground / heroBorder
    toggle,      // small toggle and badge pills: toggleBackground / toggleBorder
    surface,     // panels drawn like the content surface: surface / surfaceBorder
};

void setTextStyle(QWidget* widget, TextStyle style, TextTone tone = TextTone::standard);
void setTextTone(QWidget* widget, TextTone tone);
void setButtonVariant(QPushButton* button, ButtonVariant variant);
void setSurfaceRole(QWidget* widget, SurfaceRole role);

QLabel* makeLabel(const QString& text, TextStyle style, TextTone tone = TextTone::standard,
                  QWidget* parent = nullptr);
QLabel* makeLabel(const QString& text, TextStyle style, QWidget* parent);
QPushButton* makeButton(const QString& text, ButtonVariant variant, QWidget* parent = nullptr);
// A Material Icons glyph by its ligature name ("waving_hand", "terminal", ...).
QLabel* makeIcon(const QString& ligature, int pixelSize, TextTone tone = TextTone::primary,
                 QWidget* parent = nullptr);

// Re-applies the style sheet after a role property changed on a shown widget.
// Build pages top-down (children created with their parent) where it is easy:
// every reparenting under the application style sheet walks the moved subtree.
void repolish(QWidget* widget);

// A rounded box filling `rect`: `fill` inside a 1 px `border`. The border is filled
// as a ring rather than stroked: the same pixels, at a fraction of the cost of an
// antialiased stroke along a large card's edge.
void paintRoundedBox(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill, const QColor& border);

// Draws the keyboard focus ring (the theme's focus colour, 2 pixels, inside `rect`)
// when `widget` has the focus; custom-painted controls call it last in paintEvent.
// A control filled with the accent colour passes a contrasting `colour`.
void paintFocusRing(QPainter& painter, const QWidget* widget, const QRectF& rect, qreal radius,
                    const QColor& colour = QColor());

} // namespace zanthe::theme
