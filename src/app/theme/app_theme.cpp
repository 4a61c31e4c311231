/*
 * Builds the light and dark looks from one builder per control family, keeps each in a
 * function-local static, and applies one to the whole application as font, QPalette and style
 * sheet. _buildTheme calls every builder with the same dark flag. lightTheme and darkTheme build
 * their theme once. install records the cached theme of the matching brightness in a file-level
 * pointer, which current() reads; before any install, current() returns the dark theme. The style
 * sheet is plain text joined from three rule groups: standard controls, frames tagged with a
 * surfaceRole property, and text tagged with textStyle or tone. A widget therefore takes a look by
 * setting one of those dynamic properties, and every colour reaches the sheet through cssColor.
 */
#include "app/theme/app_theme.h"

#include <QApplication>

namespace zanthe::theme {

namespace {

// Reads a 0xAARRGGBB literal whose top byte is the alpha, so every colour in the builders states
// its own opacity.
QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

// Scales the colour's existing opacity instead of replacing it: withAlpha(opaque, 45) gives alphaF
// 1.0 * 45 / 100 = 0.45, while a colour already at alphaF 0.5 would end at 0.225.
QColor withAlpha(QColor color, int percent) {
    color.setAlphaF(color.alphaF() * percent / 100.0);
    return color;
}

// Points at one of the two function-local static themes once install has run, so it never refers
// to a caller's object; while null, current() falls back to the dark theme.
const AppThemeData* installed = nullptr;

} // namespace

// Writes the alpha as the 0..255 integer that QColor::alpha() returns, the range Qt's style sheet
// rgba() reads; an opaque colour comes out with alpha 255, not 1.
QString cssColor(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Primary, secondary and error come from AppColors and match in both looks; only surface, outline,
// scaffold background and divider switch with the flag.
ColorSchemeLook buildAppColorScheme(bool isDark) {
    ColorSchemeLook s;
    s.primary = AppColors::brandBlue;
    s.secondary = AppColors::teal;
    s.error = AppColors::red;
    s.surface = isDark ? argb(0xFF344F78) : argb(0xFFF6F9FE);
    s.outline = isDark ? whiteAt(12) : argb(0xFFE4EAF4);
    s.scaffoldBackground = isDark ? argb(0xFF243E68) : argb(0xFFE7EEF9);
    s.divider = isDark ? whiteAt(8) : argb(0xFFE4EAF4);
    return s;
}

// The filled variant keeps the action colour and white text in both looks; only its disabled state
// and the outlined and text variants change with the flag.
ButtonLook buildAppButtonTheme(bool isDark) {
    ButtonLook b;
    b.filledBackground = AppColors::actionBlue;
    b.filledText = Qt::white;
    b.filledDisabledBackground = isDark ? whiteAt(10) : withAlpha(argb(0xFF93A4BF), 45);
    b.filledDisabledText = isDark ? whiteAt(35) : argb(0xFF5E708D);
    b.outlinedText = isDark ? QColor(Qt::white) : argb(0xFF101726);
    b.outlinedBorder = isDark ? whiteAt(16) : argb(0xFFE4EAF4);
    b.textButtonText = isDark ? QColor(Qt::white) : AppColors::brandBlue;
    return b;
}

InputLook buildAppInputTheme(bool isDark) {
    InputLook i;
    i.fill = isDark ? argb(0xFF344F78) : argb(0xFFF6F9FE);
    i.border = isDark ? whiteAt(12) : argb(0xFFE4EAF4);
    i.focusedBorder = AppColors::brandBlue;
    i.focusRing = isDark ? argb(0xFF9CC0FF) : AppColors::brandBlue;
    // Dark in both looks: a white ring on a light card only made the button look
    // smaller, as the ring is the button's own edge.
    i.focusRingOnFill = isDark ? argb(0xFF0F1B30) : argb(0xFF14306B);
    return i;
}

CardLook buildAppCardTheme(bool isDark) {
    CardLook c;
    c.background = isDark ? argb(0xFF3A567F) : QColor(Qt::white);
    c.border = isDark ? whiteAt(12) : argb(0xFFD8E0EE);
    return c;
}

ChipLook buildAppChipTheme(bool isDark) {
    ChipLook c;
    c.fill = isDark ? whiteAt(10) : argb(0xFFEAF2FF);
    c.border = isDark ? whiteAt(10) : argb(0xFFE4EAF4);
    return c;
}

SelectionLook buildAppSelectionTheme(bool isDark) {
    SelectionLook s;
    s.selected = AppColors::brandBlue;
    s.switchTrack = AppColors::actionBlue;
    s.unselectedBorder = isDark ? whiteAt(40) : argb(0xFFB4C2D8);
    s.unselectedTrack = isDark ? whiteAt(16) : argb(0xFFD5DEEC);
    return s;
}

ScrollbarLook buildAppScrollbarTheme(bool isDark) {
    ScrollbarLook s;
    s.thumb = isDark ? whiteAt(24) : argb(0xFF93A4BF);
    return s;
}

DialogLook buildAppDialogTheme(bool isDark) {
    DialogLook d;
    d.background = isDark ? argb(0xFF3A567F) : QColor(Qt::white);
    return d;
}

NoticeLook buildAppNoticeTheme(bool isDark) {
    NoticeLook n;
    n.background = isDark ? argb(0xFF0F1B30) : argb(0xFF101726);
    n.text = Qt::white;
    n.border = isDark ? whiteAt(28) : argb(0xFF101726);
    n.shadow = isDark ? argb(0x99000000) : argb(0x55101726);
    return n;
}

// Every part is built from the same flag, so one theme never mixes dark and light pieces. This is
// aggregate initialisation, so the order of the values must follow AppThemeData's member order.
AppThemeData AppTheme::_buildTheme(Brightness brightness) {
    const bool dark = brightness == Brightness::dark;
    return AppThemeData{brightness,
                        ShellPalette::forBrightness(brightness),
                        buildAppTextTheme(dark),
                        buildAppColorScheme(dark),
                        buildAppButtonTheme(dark),
                        buildAppInputTheme(dark),
                        buildAppCardTheme(dark),
                        buildAppChipTheme(dark),
                        buildAppSelectionTheme(dark),
                        buildAppScrollbarTheme(dark),
                        buildAppDialogTheme(dark),
                        buildAppNoticeTheme(dark)};
}

const AppThemeData& AppTheme::lightTheme() {
    // Built on the first call, with initialisation that C++ makes thread-safe. Every later call
    // returns the same object, so references handed out stay valid for the rest of the program.
    static const AppThemeData theme = _buildTheme(Brightness::light);
    return theme;
}

const AppThemeData& AppTheme::darkTheme() {
    static const AppThemeData theme = _buildTheme(Brightness::dark);
    return theme;
}

const AppThemeData& AppTheme::forBrightness(Brightness brightness) {
    return brightness == Brightness::dark ? darkTheme() : lightTheme();
}

const AppThemeData& AppTheme::current() {
    return installed ? *installed : darkTheme();
}

void AppTheme::install(const AppThemeData& theme) {
    // Stores the cached theme of the same brightness, not the address of the argument, so
    // current() stays valid after a temporary argument is gone. The font, palette and style sheet
    // below are built from the argument itself.
    installed = &forBrightness(theme.brightness);
    // Widgets with no textStyle property render in the bodyMedium size and weight.
    QFont font = theme.text.bodyMedium.font();
    QApplication::setFont(font);
    QApplication::setPalette(buildPalette(theme));
    // Setting a new application style sheet makes Qt re-polish existing widgets, which is how a
    // change of look reaches widgets already on screen.
    qApp->setStyleSheet(buildStyleSheet(theme));
}

// Starts from a default QPalette and sets only the roles below; every other role keeps Qt's
// default. Roles set without a colour group apply to all groups, so the three Disabled lines must
// come after them to override the disabled group alone.
QPalette buildPalette(const AppThemeData& theme) {
    const ShellPalette& p = theme.palette;
    QPalette palette;
    palette.setColor(QPalette::Window, p.shellBackground);
    palette.setColor(QPalette::WindowText, p.textPrimary);
    palette.setColor(QPalette::Base, theme.input.fill);
    palette.setColor(QPalette::AlternateBase, p.cardBackground);
    palette.setColor(QPalette::Text, p.textPrimary);
    palette.setColor(QPalette::PlaceholderText, p.textSecondary);
    palette.setColor(QPalette::Button, theme.scheme.surface);
    palette.setColor(QPalette::ButtonText, p.textPrimary);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, theme.scheme.primary);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, theme.isDark() ? QColor::fromRgba(0xFF9CC0FF) : AppColors::brandBlue);
    palette.setColor(QPalette::ToolTipBase, theme.notice.background);
    palette.setColor(QPalette::ToolTipText, theme.notice.text);
    palette.setColor(QPalette::Mid, theme.scheme.divider);
    palette.setColor(QPalette::Disabled, QPalette::Text, p.textSecondary);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, p.textSecondary);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, theme.button.filledDisabledText);
    return palette;
}

namespace {

QString textRules(const AppThemeData& theme) {
    QString css;
    // Walks the enum by its integer values. This relies on TextStyle running contiguously from 0
    // with labelLarge last; a style added after labelLarge would get no rule.
    for (int i = 0; i <= static_cast<int>(TextStyle::labelLarge); ++i) {
        const auto style = static_cast<TextStyle>(i);
        const AppTextStyle& s = theme.text.style(style);
        // Matches any widget whose textStyle property equals the style's name, e.g.
        // *[textStyle="bodyMedium"]. The two-string arg fills %1 and %2 together, and the
        // following single args fill %3 to %5 in turn.
        css += QStringLiteral("*[textStyle=\"%1\"] { font-family: \"%2\"; font-size: %3px; font-weight: %4; color: %5; }\n")
                   .arg(textStyleName(style), QString::fromLatin1(kTextFamily))
                   .arg(s.pixelSize)
                   .arg(s.weight)
                   .arg(cssColor(s.color));
    }
    const ShellPalette& p = theme.palette;
    // Colour-only rules keyed by the tone property. Tones taken from the palette switch with the
    // look, while brand, teal, error and onAction stay the same in both.
    const std::pair<const char*, QColor> tones[] = {
        {"primary", p.textPrimary},       {"secondary", p.textSecondary},   {"accent", p.accentText},
        {"pillCaption", p.pillCaption},   {"pillValue", p.pillValue},       {"toggleText", p.toggleText},
        {"iconTile", p.iconTileForeground}, {"stepAccent", p.stepAccent},   {"brand", AppColors::brandBlue},
        {"teal", AppColors::teal},        {"error", AppColors::red},        {"onAction", QColor(Qt::white)},
    };
    for (const auto& [name, color] : tones) {
        css += QStringLiteral("*[tone=\"%1\"] { color: %2; }\n").arg(QString::fromLatin1(name), cssColor(color));
    }
    return css;
}

QString surfaceRules(const AppThemeData& theme) {
    const ShellPalette& p = theme.palette;
    QColor tint = p.surface;
    // The tinted role is the surface colour at 18 % of its own opacity; an opaque surface ends at
    // alphaF 0.18, about 46 of 255.
    tint.setAlphaF(tint.alphaF() * 0.18);
    struct Rule {
        const char* name;
        QColor background, border;
        int radius;
    };
    // Each entry becomes one rule for widgets whose surfaceRole property matches. iconTile gets a
    // transparent border, so it still reserves the 1 px that the other roles draw.
    const Rule rules[] = {
        {"pill", p.pillBackground, p.pillBorder, 14},
        {"chip", p.chipFill, p.chipBorder, 12},
        {"statusChip", p.statusChipBackground, p.cardBorder, 12},
        {"hint", p.hintBackground, p.cardBorder, 14},
        {"tinted", tint, p.cardBorder, 14},
        {"iconTile", p.iconTileBackground, Qt::transparent, 12},
        {"hero", p.heroBackground, p.heroBorder, 20},
        {"toggle", p.toggleBackground, p.toggleBorder, 12},
        {"surface", p.surface, p.surfaceBorder, 18},
    };
    QString css;
    for (const Rule& r : rules) {
        css += QStringLiteral("*[surfaceRole=\"%1\"] { background-color: %2; border: 1px solid %3; border-radius: %4px; }\n")
                   .arg(QString::fromLatin1(r.name), cssColor(r.background), cssColor(r.border))
                   .arg(r.radius);
    }
    return css;
}

QString controlRules(const AppThemeData& theme) {
    const ShellPalette& p = theme.palette;
    const ButtonLook& b = theme.button;
    const InputLook& in = theme.input;
    // One font declaration shared by every button rule, so all variants keep the labelLarge size
    // and weight.
    const QString label = QStringLiteral("font-family: \"%1\"; font-size: %2px; font-weight: %3;")
                              .arg(QString::fromLatin1(kTextFamily))
                              .arg(theme.text.labelLarge.pixelSize)
                              .arg(theme.text.labelLarge.weight);
    QString css;
    // min-width leaves out the 18 px padding on each side (108 - 36 = 72), and min-height leaves
    // out the 1 px border at top and bottom (44 - 2 = 42). The final two-string arg fills %5 and
    // %6.
    css += QStringLiteral(
               "QPushButton { %1 min-width: %2px; min-height: %3px; border-radius: %4px; padding: 0px 18px; "
               "border: 1px solid %5; color: %6; background-color: transparent; }\n")
               .arg(label)
               .arg(b.minWidth - 36)
               .arg(b.minHeight - 2)
               .arg(b.radius)
               .arg(cssColor(b.outlinedBorder), cssColor(b.outlinedText));
    // %1 appears twice, so a filled button's border matches its fill and it keeps the same 1 px
    // box as outlined ones. On hover the fill is 8 % lighter (lighter(108)); when pressed its
    // brightness is divided by 1.1 (darker(110)).
    css += QStringLiteral(
               "QPushButton[variant=\"filled\"] { background-color: %1; color: %2; border: 1px solid %1; }\n"
               "QPushButton[variant=\"filled\"]:hover { background-color: %3; border-color: %3; }\n"
               "QPushButton[variant=\"filled\"]:pressed { background-color: %4; border-color: %4; }\n"
               "QPushButton[variant=\"filled\"]:disabled { background-color: %5; color: %6; border-color: transparent; }\n")
               .arg(cssColor(b.filledBackground), cssColor(b.filledText), cssColor(b.filledBackground.lighter(108)),
                    cssColor(b.filledBackground.darker(110)), cssColor(b.filledDisabledBackground),
                    cssColor(b.filledDisabledText));
    // A faint wash behind hovered outlined and text buttons: white at low opacity in the dark
    // look, a translucent literal in the light one.
    const QColor overlay = theme.isDark() ? whiteAt(8) : QColor::fromRgba(0x0F0F1F3F);
    // arg fills placeholders by their number, not by where they appear in the string, so %5
    // written before %4 still receives the fifth colour.
    css += QStringLiteral(
               "QPushButton[variant=\"outlined\"] { background-color: transparent; color: %1; border: 1px solid %2; }\n"
               "QPushButton[variant=\"outlined\"]:hover, QPushButton[variant=\"text\"]:hover { background-color: %3; }\n"
               "QPushButton[variant=\"outlined\"]:disabled, QPushButton[variant=\"text\"]:disabled { color: %5; }\n"
               "QPushButton[variant=\"text\"] { background-color: transparent; color: %4; border: none; }\n")
               .arg(cssColor(b.outlinedText), cssColor(b.outlinedBorder), cssColor(overlay), cssColor(b.textButtonText),
                    cssColor(p.textSecondary));
    // Keyboard focus: a ring on every button, inside the border for filled ones.
    css += QStringLiteral(
               "QPushButton:focus, QPushButton[variant=\"outlined\"]:focus, QPushButton[variant=\"text\"]:focus "
               "{ border: 2px solid %1; }\n"
               "QPushButton[variant=\"filled\"]:focus { border: 2px solid %2; }\n")
               .arg(cssColor(in.focusRing), cssColor(in.focusRingOnFill));
    // The min-height for fields and spin boxes is in.minHeight less 10 (48 - 10 = 38), which
    // covers the 4 px padding and 1 px border at top and bottom. The focus border width is a
    // qreal, 1.4 by default, and is written out as is.
    css += QStringLiteral(
               "QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox { background-color: %1; color: %2; border: 1px solid %3; "
               "border-radius: %4px; padding: 4px 12px; selection-background-color: %5; }\n"
               "QLineEdit, QSpinBox { min-height: %6px; }\n"
               "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus { border: %7px solid %5; }\n")
               .arg(cssColor(in.fill), cssColor(p.textPrimary), cssColor(in.border))
               .arg(in.radius)
               .arg(cssColor(in.focusedBorder))
               .arg(in.minHeight - 10)
               .arg(in.focusedBorderWidth);
    // The combo box's popup list and menus use the scheme surface, with the selection colour and
    // white text behind the current item. The arrow image is loaded from a Qt resource path.
    css += QStringLiteral(
               "QComboBox { background-color: %1; color: %2; border: 1px solid %3; border-radius: 10px; "
               "padding: 4px 12px; min-height: 38px; combobox-popup: 0; }\n"
               "QComboBox:focus { border-color: %5; }\n"
               "QComboBox::drop-down { border: none; width: 28px; }\n"
               "QComboBox::down-arrow { image: url(:/zanthe/theme/combo_arrow.png); width: 12px; height: 12px; }\n"
               "QComboBox QAbstractItemView { background-color: %4; color: %2; border: 1px solid %3; "
               "selection-background-color: %5; selection-color: white; outline: none; }\n"
               "QComboBox QAbstractItemView::item { min-height: 34px; padding: 0px 10px; }\n"
               "QMenu { background-color: %4; color: %2; border: 1px solid %3; padding: 6px; }\n"
               "QMenu::item { padding: 6px 16px; border-radius: 6px; }\n"
               "QMenu::item:selected { background-color: %5; color: white; }\n")
               .arg(cssColor(in.fill), cssColor(p.textPrimary), cssColor(p.surfaceBorder),
                    cssColor(theme.scheme.surface), cssColor(theme.selection.selected));
    // The radio indicator's 10 px radius is more than half its 16 px width, which rounds it to a
    // circle. A checked indicator of either kind is filled with the selection colour.
    css += QStringLiteral(
               "QCheckBox, QRadioButton { color: %1; spacing: 8px; }\n"
               "QCheckBox::indicator, QRadioButton::indicator { width: 16px; height: 16px; border: 2px solid %2; "
               "background: transparent; }\n"
               "QCheckBox::indicator { border-radius: 4px; }\n"
               "QRadioButton::indicator { border-radius: 10px; }\n"
               "QCheckBox::indicator:checked, QRadioButton::indicator:checked { background-color: %3; border-color: %3; }\n")
               .arg(cssColor(p.textPrimary), cssColor(theme.selection.unselectedBorder),
                    cssColor(theme.selection.selected));
    // With thickness 8 the handle radius is 8 / 2 = 4, a fully rounded thumb. Step arrows are
    // hidden by sizing add-line and sub-line to 0. The page bar's margins run top 4, right
    // pageInset, bottom pageBottomInset, left 0.
    const ScrollbarLook& sb = theme.scrollbar;
    css += QStringLiteral(
               "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }\n"
               "QScrollBar:vertical { width: %1px; background: transparent; margin: 2px 0px; }\n"
               "QScrollBar:horizontal { height: %1px; background: transparent; margin: 0px 2px; }\n"
               "QScrollBar::handle { background: %2; border-radius: %3px; }\n"
               "QScrollBar::handle:vertical { min-height: 32px; }\n"
               "QScrollBar::handle:horizontal { min-width: 32px; }\n"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }\n"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n"
               // Where two bars meet: nothing, instead of the style's framed square.
               "QAbstractScrollArea::corner { background: transparent; border: none; }\n"
               // The page's own bar keeps off the content panel's right edge and ends
               // where its rounded bottom corner begins.
               "QScrollBar#pageContentScrollBar:vertical { margin: 4px %4px %5px 0px; }\n")
               .arg(sb.thickness)
               .arg(cssColor(sb.thumb))
               .arg(sb.thickness / 2)
               .arg(sb.pageInset)
               .arg(sb.pageBottomInset);
    // Tooltips use the notice colours, the same pair that buildPalette gives the QPalette tooltip
    // roles.
    css += QStringLiteral(
               "QToolTip { background-color: %1; color: %2; border: none; border-radius: 6px; padding: 4px 8px; "
               "font-size: 12px; }\n")
               .arg(cssColor(theme.notice.background), cssColor(theme.notice.text));
    // Labels paint no background, so the surface behind them shows through.
    css += QStringLiteral("QLabel { background: transparent; }\n");
    return css;
}

} // namespace

QString buildStyleSheet(const AppThemeData& theme) {
    // Text rules come last, so at equal specificity a textStyle or tone rule wins over an earlier
    // control rule for the same widget.
    return controlRules(theme) + surfaceRules(theme) + textRules(theme);
}

} // namespace zanthe::theme
