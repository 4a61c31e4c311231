#pragma once

#include "app/providers/theme_mode_provider.h"

#include <QAbstractButton>
#include <QWidget>

class QVariantAnimation;

namespace zanthe::app {

// The sidebar's switch between the dark and the light look: two pills, "夜间" and
// "日间". The pill of the current mode is filled blue; the fill slides over 180 ms.
// Tapping a pill sets themeModeProvider (tapping the selected one changes nothing).
class ThemeModeToggle : public QWidget {
    Q_OBJECT
public:
    explicit ThemeModeToggle(state::Container& container, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _follow(ThemeMode mode);
    QRectF _pillRect(qreal position) const;

    state::Container& container_;
    QAbstractButton* dark_;
    QAbstractButton* light_;
    QVariantAnimation* slide_;
    qreal position_ = 0;  // 0: dark pill selected, 1: light pill selected
};

} // namespace zanthe::app
