/*
 * Holds the two fixed ShellPalette instances, each built once on first use from literal colours,
 * and hands out references to them by brightness. of() ignores its widget and follows the
 * brightness of AppTheme::current(), so every caller sees the palette of the installed theme. The
 * file also defines whiteAt, which both the palette and the control looks use, and the glow colour
 * behind the content surface for each look.
 */
#include "app/theme/shell_palette.h"

#include "app/theme/app_theme.h"

#include <cmath>

namespace zanthe::theme {

namespace {

// Same literal format as in app_theme.cpp: the top byte of each value is the alpha.
QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

// Most dark roles are white with a low alpha, so they lighten whatever lies beneath them rather
// than naming a fixed colour.
ShellPalette makeDark() {
    ShellPalette p;
    p.brightness = Brightness::dark;
    p.shellBackground = argb(0xFF243E68);
    p.shellGlowTopRight = argb(0x1021C7A8);
    p.shellGlowBottomLeft = argb(0x120B1F3F);
    p.surface = argb(0xF0344F78);
    p.surfaceBorder = argb(0x14FFFFFF);
    p.brandPanelBackground = argb(0x17FFFFFF);
    p.brandPanelBorder = argb(0x14FFFFFF);
    p.navSelectedBackground = argb(0x14FFFFFF);
    p.navSelectedBorder = whiteAt(10);
    p.navSelectedIconBackground = argb(0x14FFFFFF);
    p.textPrimary = argb(0xF5FFFFFF);
    p.textSecondary = argb(0xB8FFFFFF);
    p.windowButtonHover = argb(0x14FFFFFF);
    p.heroBackground = argb(0x0DFFFFFF);
    p.heroBorder = argb(0x14FFFFFF);
    p.statusChipBackground = whiteAt(12);
    p.accentText = argb(0xEBFFFFFF);
    p.cardBackground = argb(0x0AFFFFFF);
    p.cardBorder = argb(0x0FFFFFFF);
    p.stepActiveBackground = argb(0x14FFFFFF);
    p.stepIdleBackground = argb(0x0AFFFFFF);
    p.stepActiveBadge = argb(0x335FD3C4);
    p.stepIdleBadge = argb(0x14FFFFFF);
    p.stepAccent = argb(0xFF7BE1D4);
    p.toggleBorder = whiteAt(12);
    p.toggleText = argb(0xEBFFFFFF);
    p.toggleBackground = argb(0x0FFFFFFF);
    p.hintBackground = argb(0x08FFFFFF);
    p.iconTileBackground = argb(0x14FFFFFF);
    p.iconTileForeground = argb(0xD6FFFFFF);
    p.pillBackground = argb(0x14FFFFFF);
    p.pillBorder = argb(0x22FFFFFF);
    p.pillCaption = argb(0xB8FFFFFF);
    p.pillValue = argb(0xF5FFFFFF);
    p.chipFill = whiteAt(12);
    p.chipBorder = argb(0x14FFFFFF);
    p.themeToggleBackground = argb(0x14FFFFFF);
    p.themePillText = argb(0xE8FFFFFF);
    return p;
}

ShellPalette makeLight() {
    // Light roles are mostly opaque; the repeated white goes through one local.
    const QColor white = argb(0xFFFFFFFF);
    ShellPalette p;
    p.brightness = Brightness::light;
    p.shellBackground = argb(0xFFE7EEF9);
    p.shellGlowTopRight = argb(0x140F6CFF);
    p.shellGlowBottomLeft = argb(0x100F6CFF);
    p.surface = argb(0xFFF2F6FC);
    p.surfaceBorder = argb(0xFFD9E4F3);
    p.brandPanelBackground = white;
    p.brandPanelBorder = argb(0xFFD8E2F0);
    p.navSelectedBackground = white;
    p.navSelectedBorder = argb(0xFFD7E2F2);
    p.navSelectedIconBackground = argb(0xFFEDF3FC);
    p.textPrimary = argb(0xFF12233F);
    p.textSecondary = argb(0xFF667A98);
    p.windowButtonHover = argb(0x100F1F3F);
    p.heroBackground = white;
    p.heroBorder = argb(0xFFD8E2F1);
    p.statusChipBackground = argb(0xFFE9F1FF);
    p.accentText = argb(0xFF2258B8);
    p.cardBackground = argb(0xFFF8FBFF);
    p.cardBorder = argb(0xFFDCE6F4);
    p.stepActiveBackground = argb(0xFFF6FBFF);
    p.stepIdleBackground = argb(0xFFFDFEFF);
    p.stepActiveBadge = argb(0x1F21C7A8);
    p.stepIdleBadge = argb(0xFFEAF0FA);
    p.stepAccent = argb(0xFF21A58C);
    p.toggleBorder = argb(0xFFD2DDEE);
    p.toggleText = argb(0xFF223858);
    p.toggleBackground = argb(0xFFF8FBFF);
    p.hintBackground = argb(0xFFF8FBFF);
    p.iconTileBackground = argb(0xFFEAF1FB);
    p.iconTileForeground = argb(0xFF5B6E8D);
    p.pillBackground = white;
    p.pillBorder = argb(0xFFD7E2F2);
    p.pillCaption = argb(0xFF667A98);
    p.pillValue = argb(0xFF223858);
    p.chipFill = white;
    p.chipBorder = argb(0xFFDCE6F4);
    p.themeToggleBackground = white;
    p.themePillText = argb(0xFF223858);
    return p;
}

} // namespace

// Rounds to the nearest alpha step: whiteAt(12) gives 12 * 255 / 100 = 30.6, rounded to 31, and
// whiteAt(100) gives 255.
QColor whiteAt(int percent) {
    return QColor(255, 255, 255, static_cast<int>(std::lround(percent * 255.0 / 100.0)));
}

const ShellPalette& ShellPalette::dark() {
    // Built on the first call; the returned reference stays valid for the rest of the program.
    static const ShellPalette palette = makeDark();
    return palette;
}

const ShellPalette& ShellPalette::light() {
    static const ShellPalette palette = makeLight();
    return palette;
}

const ShellPalette& ShellPalette::forBrightness(Brightness brightness) {
    return brightness == Brightness::dark ? dark() : light();
}

// The widget is never consulted; the result depends only on the installed theme, so it changes
// after the next AppTheme::install.
const ShellPalette& ShellPalette::of(const QWidget*) {
    return forBrightness(AppTheme::current().brightness);
}

// Only the brightness chooses between the two literals; the glow's extent is the separate
// shellGlowTopDiameter constant.
QColor AppGradients::shellGlowTop(Brightness brightness) {
    return brightness == Brightness::dark ? argb(0x100F6CFF) : argb(0x180F6CFF);
}

} // namespace zanthe::theme
