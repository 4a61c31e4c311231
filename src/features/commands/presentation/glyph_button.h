#pragma once

#include "app/theme/theme_roles.h"

#include <QColor>
#include <QPushButton>

namespace zanthe::commands {

// A themed button with a Material Icons glyph before its label. The glyph is drawn
// in the button's own text colour, so it follows the theme.
class GlyphButton : public QPushButton {
    Q_OBJECT
public:
    GlyphButton(const QString& ligature, const QString& text, theme::ButtonVariant variant, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _renderIcon();

    QString ligature_;
    QColor rendered_;
};

} // namespace zanthe::commands
