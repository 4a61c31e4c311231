/*
 * Builds the ten text styles for the dark or light look and turns each into a QFont. It also
 * supplies the monospace and icon fonts. buildAppTextTheme chooses colours by mode, while sizes
 * and weights are the same in both. style() and textStyleName() map each TextStyle value to its
 * member and to its name.
 */
#include "app/theme/app_text_theme.h"

#include <QFontDatabase>

namespace zanthe::theme {

QFont AppTextStyle::font() const {
    QFont font(QString::fromLatin1(kTextFamily));
    font.setPixelSize(pixelSize);
    // Weights such as 700 and 800 are cast straight to QFont::Weight, whose enumerators use the
    // same 100–900 scale.
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

AppTextTheme buildAppTextTheme(bool isDark) {
    // Only the colours depend on isDark. In the light look, bodyMedium and bodySmall share one
    // colour.
    const QColor strong = isDark ? QColor(Qt::white) : QColor::fromRgba(0xFF101726);
    const QColor bodyLarge = isDark ? QColor::fromRgba(0xFFD8E3F5) : QColor::fromRgba(0xFF23314B);
    const QColor bodyMedium = isDark ? QColor::fromRgba(0xFFADC0DE) : QColor::fromRgba(0xFF5E708D);
    const QColor bodySmall = isDark ? QColor::fromRgba(0xFF9CB0D1) : QColor::fromRgba(0xFF5E708D);
    AppTextTheme t;
    t.headlineLarge = {28, 800, strong};
    t.headlineMedium = {24, 800, strong};
    t.headlineSmall = {18, 700, strong};
    t.titleLarge = {17, 700, strong};
    t.titleMedium = {15, 700, strong};
    t.titleSmall = {14, 700, strong};
    t.bodyLarge = {14, 500, bodyLarge};
    t.bodyMedium = {13, 500, bodyMedium};
    t.bodySmall = {12, 500, bodySmall};
    t.labelLarge = {13, 700, strong};
    return t;
}

const AppTextStyle& AppTextTheme::style(TextStyle which) const {
    switch (which) {
    case TextStyle::headlineLarge: return headlineLarge;
    case TextStyle::headlineMedium: return headlineMedium;
    case TextStyle::headlineSmall: return headlineSmall;
    case TextStyle::titleLarge: return titleLarge;
    case TextStyle::titleMedium: return titleMedium;
    case TextStyle::titleSmall: return titleSmall;
    case TextStyle::bodyLarge: return bodyLarge;
    case TextStyle::bodyMedium: return bodyMedium;
    case TextStyle::bodySmall: return bodySmall;
    case TextStyle::labelLarge: return labelLarge;
    }
    // Reached only for a value outside the enum, which falls back to bodyMedium.
    return bodyMedium;
}

QString textStyleName(TextStyle style) {
    switch (style) {
    case TextStyle::headlineLarge: return QStringLiteral("headlineLarge");
    case TextStyle::headlineMedium: return QStringLiteral("headlineMedium");
    case TextStyle::headlineSmall: return QStringLiteral("headlineSmall");
    case TextStyle::titleLarge: return QStringLiteral("titleLarge");
    case TextStyle::titleMedium: return QStringLiteral("titleMedium");
    case TextStyle::titleSmall: return QStringLiteral("titleSmall");
    case TextStyle::bodyLarge: return QStringLiteral("bodyLarge");
    case TextStyle::bodyMedium: return QStringLiteral("bodyMedium");
    case TextStyle::bodySmall: return QStringLiteral("bodySmall");
    case TextStyle::labelLarge: return QStringLiteral("labelLarge");
    }
    // A value outside the enum gets an empty name.
    return {};
}

QFont monospaceFont(int pixelSize) {
    // The family is chosen once per process, on the first call. It is the named family if
    // installed, and otherwise the system's fixed-width font.
    static const QString family = [] {
        if (QFontDatabase::hasFamily(QStringLiteral("Consolas"))) {
            return QStringLiteral("Consolas");
        }
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    QFont font(family);
    // The Monospace hint lets font matching pick a fixed-width substitute if the family cannot be
    // found.
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    return font;
}

QFont iconFont(int pixelSize) {
    // The family is fixed by kIconFamily, and only the pixel size varies between calls.
    QFont font(QString::fromLatin1(kIconFamily));
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace zanthe::theme
