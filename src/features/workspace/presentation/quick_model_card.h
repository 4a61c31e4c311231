#pragma once

#include "features/workspace/domain/quick_model_summary.h"

#include <QWidget>

class QBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace zanthe::workspace {

// The model card (_QuickModelCard): current and fallback models, a quick switch of
// the primary model and a way to the models page. From 720 pixels on the buttons sit
// at the right of the text; below that they go under it.
class QuickModelCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 720;

    explicit QuickModelCard(QWidget* parent = nullptr);

    void setSummary(const QuickModelSummary& summary);

signals:
    void primaryModelChosen(const QString& modelRef);
    void setUpModelsRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* currentLine_;
    QLabel* fallbackLine_;
    QPushButton* switchButton_;
    QMenu* switchMenu_;
    QBoxLayout* outer_;
    QBoxLayout* actions_;
};

} // namespace zanthe::workspace
