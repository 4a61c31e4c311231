#pragma once

#include "features/shared/section_card.h"

#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zanthe::models {

struct ModelCenterState;

// What the editor card shows; the page hands it over on every change of state.
struct ModelEditorValues {
    bool editing = false;
    QString providerId;
    QString authChoiceId;
    QString alias;
    QString model;
    QString apiKey;
    QString baseUrl;
    QStringList suggestions;

    static ModelEditorValues fromState(const ModelCenterState& state);
};

// The fields of the model editor, on a section card without a title. It holds no state of its own beyond its text
// fields: every change the user makes goes out as a signal, and setValues brings
// the fields in step with the state without disturbing what is being typed.
class ModelEditorCard : public shared::SectionCard {
    Q_OBJECT
public:
    explicit ModelEditorCard(const ModelEditorValues& values, QWidget* parent = nullptr);

    void setValues(const ModelEditorValues& values);
    // Where the keyboard starts when the editor opens.
    QWidget* firstField() const;

signals:
    void providerChanged(const QString& providerId);
    void authChoiceChanged(const QString& authChoiceId);
    void modelChanged(const QString& text);
    void aliasChanged(const QString& text);
    void apiKeyChanged(const QString& text);
    void baseUrlChanged(const QString& text);
    void saveRequested();
    void loginRequested();

private:
    void _syncDropdowns();
    void _syncLoginPanel();
    void _syncSuggestions();
    void _syncFieldVisibility();
    // Sets a field to `value` (cursor at the end) unless it already holds it.
    static void _syncText(QLineEdit* field, const QString& value);

    ModelEditorValues values_;
    QStringList shownSuggestions_;
    bool suggestionsShown_ = false;

    QComboBox* providerDropdown_;
    QComboBox* authChoiceDropdown_;
    QFrame* loginPanel_;
    QLabel* loginIcon_;
    QLabel* loginTitle_;
    QLabel* loginDescription_;
    QPushButton* loginButton_;
    QLineEdit* aliasField_;
    QLineEdit* modelField_;
    QWidget* suggestionBox_;
    QWidget* baseUrlGroup_;
    QLineEdit* baseUrlField_;
    QWidget* apiKeyGroup_;
    QLineEdit* apiKeyField_;
    QLabel* apiKeyHelp_;
    QPushButton* saveButton_;
};

} // namespace zanthe::models
