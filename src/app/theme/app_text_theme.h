#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace zanthe::theme {

// The typeface of every text; fontconfig's name for Noto Sans SC.
inline constexpr auto kTextFamily = "Noto Sans CJK SC";
// The icon font; its ligatures ("waving_hand", "terminal", ...) shape to one glyph.
inline constexpr auto kIconFamily = "Material Icons";

struct AppTextStyle {
    int pixelSize = 13;
    int weight = 500;  // 100..900
    QColor color;

    QFont font() const;
};

// The named text styles, in the order pages refer to them.
enum class TextStyle {
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
};

struct AppTextTheme {
    AppTextStyle headlineLarge;
    AppTextStyle headlineMedium;
    AppTextStyle headlineSmall;
    AppTextStyle titleLarge;
    AppTextStyle titleMedium;
    AppTextStyle titleSmall;
    AppTextStyle bodyLarge;
    AppTextStyle bodyMedium;
    AppTextStyle bodySmall;
    AppTextStyle labelLarge;

    const AppTextStyle& style(TextStyle which) const;
};

AppTextTheme buildAppTextTheme(bool isDark);

// Name of a style as used by the style sheet's `textStyle` property.
QString textStyleName(TextStyle style);

// Command lines and sample log lines: "Consolas" where installed, otherwise the
// system's monospace family.
QFont monospaceFont(int pixelSize);

// The icon font at a pixel size.
QFont iconFont(int pixelSize);

} // namespace zanthe::theme
