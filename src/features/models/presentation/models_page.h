#pragma once

#include "core/errors/outcome.h"
#include "core/state/container.h"
#include "features/models/presentation/model_editor_drawer.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QStackedLayout;

namespace zanthe::models {

class ModelPreviewCard;
class ModelRegistryCard;

// The models page ("/models"): a preview of the model configuration and the list of
// registered models; adding and editing happen in a drawer sliding in from the
// right. Every rule lives in the model center; the page shows its state and passes
// the user's actions on, and shows their results as transient notices.
class ModelsPage : public QWidget {
    Q_OBJECT
public:
    explicit ModelsPage(state::Container& container, QWidget* parent = nullptr);
    ~ModelsPage() override;

    // The open editor drawer's layer, or null.
    ModelEditorDrawerLayer* editorDrawer() const { return drawerLayer_; }

private:
    void _render();
    void _showEditorDrawer();
    void _closeEditorDrawer();
    void _connectEditor();

    // Waits for an operation and shows its message while the page is still shown.
    QCoro::Task<> _runAction(QCoro::Task<Outcome> action);
    // Saves the editor; the drawer closes when the model was saved.
    QCoro::Task<> _saveFromDrawer();
    QCoro::Task<> _confirmDelete(QString modelRef);

    state::Container& container_;
    QStackedLayout* stack_;
    QWidget* loading_;
    QLabel* failure_;
    QWidget* loaded_;
    ModelPreviewCard* preview_;
    ModelRegistryCard* registry_;
    QPointer<ModelEditorDrawerLayer> drawerLayer_;
};

} // namespace zanthe::models
