#pragma once

#include "app/theme/app_text_theme.h"
#include "app/theme/shell_palette.h"

#include <QColor>
#include <QPalette>
#include <QString>

namespace zanthe::theme {

// The looks of the standard controls. Each builder takes the dark flag.
struct ColorSchemeLook {
    QColor primary, secondary, error, surface, outline, scaffoldBackground, divider;
};
struct ButtonLook {
    int minWidth = 108, minHeight = 44, radius = 10;
    QColor filledBackground, filledText, filledDisabledBackground, filledDisabledText;
    QColor outlinedText, outlinedBorder;
    QColor textButtonText;
};
struct InputLook {
    int minHeight = 48, radius = 10;
    QColor fill, border, focusedBorder;
    qreal focusedBorderWidth = 1.4;
    // The ring every focusable control draws while it has the keyboard focus.
    QColor focusRing;
    // The ring inside a filled (blue) button.
    QColor focusRingOnFill;
};
struct CardLook {
    int radius = 10;
    QColor background, border;
};
struct ChipLook {
    QColor fill, border;
};
struct SelectionLook {  // switches, checkboxes, radio buttons
    QColor selected, switchTrack, unselectedBorder, unselectedTrack;
};
struct ScrollbarLook {
    int thickness = 8;
    QColor thumb;
    // The page's scroll bar: its gap to the content panel's right edge, and its end
    // above the page's bottom edge (which lies 6 px above the panel's: together the
    // panel's corner radius, so that the bar never runs into the rounded corner).
    int pageInset = 4;
    int pageBottomInset = 18;
};
struct DialogLook {
    int radius = 18;
    QColor background;
};
struct NoticeLook {
    // Darker than any card in both looks, with a border and a shadow, so a notice
    // never reads as one more card.
    QColor background, text, border, shadow;
};

ColorSchemeLook buildAppColorScheme(bool isDark);
ButtonLook buildAppButtonTheme(bool isDark);
InputLook buildAppInputTheme(bool isDark);
CardLook buildAppCardTheme(bool isDark);
ChipLook buildAppChipTheme(bool isDark);
SelectionLook buildAppSelectionTheme(bool isDark);
ScrollbarLook buildAppScrollbarTheme(bool isDark);
DialogLook buildAppDialogTheme(bool isDark);
NoticeLook buildAppNoticeTheme(bool isDark);

// One complete look: palette roles, text styles and control looks.
struct AppThemeData {
    Brightness brightness;
    ShellPalette palette;
    AppTextTheme text;
    ColorSchemeLook scheme;
    ButtonLook button;
    InputLook input;
    CardLook card;
    ChipLook chip;
    SelectionLook selection;
    ScrollbarLook scrollbar;
    DialogLook dialog;
    NoticeLook notice;

    bool isDark() const { return brightness == Brightness::dark; }
};

class AppTheme {
public:
    static const AppThemeData& lightTheme();
    static const AppThemeData& darkTheme();
    static const AppThemeData& forBrightness(Brightness brightness);

    // The installed theme (dark until install() says otherwise).
    static const AppThemeData& current();

    // Makes `theme` the application's look: its style sheet, QPalette and font.
    static void install(const AppThemeData& theme);

private:
    static AppThemeData _buildTheme(Brightness brightness);
};

// The application's style sheet and QPalette, both derived from one theme.
QString buildStyleSheet(const AppThemeData& theme);
QPalette buildPalette(const AppThemeData& theme);

// A colour as style sheet text.
QString cssColor(const QColor& color);

} // namespace zanthe::theme
