#pragma once

#include <QColor>

class QWidget;

namespace zanthe::theme {

enum class Brightness { dark, light };

// The colour roles every page paints with. Widgets ask for a role, never for a raw
// colour; the two instances are the dark and the light look.
struct ShellPalette {
    Brightness brightness;
    QColor shellBackground;
    QColor shellGlowTopRight;
    QColor shellGlowBottomLeft;
    QColor surface;
    QColor surfaceBorder;
    QColor brandPanelBackground;
    QColor brandPanelBorder;
    QColor navSelectedBackground;
    QColor navSelectedBorder;
    QColor navSelectedIconBackground;
    QColor textPrimary;
    QColor textSecondary;
    QColor windowButtonHover;
    QColor heroBackground;
    QColor heroBorder;
    QColor statusChipBackground;
    QColor accentText;
    QColor cardBackground;
    QColor cardBorder;
    QColor stepActiveBackground;
    QColor stepIdleBackground;
    QColor stepActiveBadge;
    QColor stepIdleBadge;
    QColor stepAccent;
    QColor toggleBorder;
    QColor toggleText;
    QColor toggleBackground;
    QColor hintBackground;
    QColor iconTileBackground;
    QColor iconTileForeground;
    QColor pillBackground;
    QColor pillBorder;
    QColor pillCaption;
    QColor pillValue;
    QColor chipFill;
    QColor chipBorder;
    QColor themeToggleBackground;
    QColor themePillText;

    bool isDark() const { return brightness == Brightness::dark; }

    static const ShellPalette& dark();
    static const ShellPalette& light();
    static const ShellPalette& forBrightness(Brightness brightness);

    // The palette of the theme currently installed (AppTheme::install). The widget
    // argument mirrors where the palette is asked from; every widget shares the
    // application's one theme.
    static const ShellPalette& of(const QWidget* widget = nullptr);
};

// Colours that are the same in both looks.
namespace AppColors {
inline const QColor brandBlue = QColor::fromRgba(0xFF0F6CFF);   // seed, primary, focus, selection
inline const QColor actionBlue = QColor::fromRgba(0xFF5B8DFF);  // filled buttons, selected pills
inline const QColor teal = QColor::fromRgba(0xFF21C7A8);        // secondary
inline const QColor red = QColor::fromRgba(0xFFEF5B5B);         // error
inline const QColor closeHover = QColor::fromRgba(0xE6EF5B5B);
inline const QColor closePressedOverlay = QColor::fromRgba(0x24FFFFFF);
inline const QColor warningOrange = QColor::fromRgba(0xFFF5A524);  // the confirmation dialog's badge
} // namespace AppColors

// White at the given opacity in per cent.
QColor whiteAt(int percent);

namespace AppGradients {
// The colour at the centre of the faint glow behind the content surface's top-right
// corner; it fades to transparent over a 220-pixel circle.
QColor shellGlowTop(Brightness brightness);
inline constexpr int shellGlowTopDiameter = 220;
} // namespace AppGradients

} // namespace zanthe::theme
