#pragma once

#include "core/config/models/model_config.h"

#include <QString>

#include <optional>

namespace zanthe::models {

// What the models page shows and edits: the stored model configuration and the
// values of the model editor. An immutable value; changes go through copyWith.
struct ModelCenterState {
    // The model configuration as last loaded or saved (equal to what is on disk
    // after every successful operation).
    config::ModelConfig draft;
    QString selectedProviderId;
    QString selectedAuthChoiceId;
    // The reference chosen as primary on the page; empty when none.
    QString selectedPrimaryRef;
    // The registered model open in the editor; none while a new one is created.
    std::optional<QString> editingModelRef;
    // Editor fields, as typed.
    QString alias;
    QString model;
    QString apiKey;
    QString baseUrl;

    // Fields to replace; the ones left out keep their value. Written with
    // designated initialisers: state.copyWith({.alias = text}).
    struct Changes {
        std::optional<config::ModelConfig> draft = std::nullopt;
        std::optional<QString> selectedProviderId = std::nullopt;
        std::optional<QString> selectedAuthChoiceId = std::nullopt;
        std::optional<QString> selectedPrimaryRef = std::nullopt;
        std::optional<QString> editingModelRef = std::nullopt;
        std::optional<QString> alias = std::nullopt;
        std::optional<QString> model = std::nullopt;
        std::optional<QString> apiKey = std::nullopt;
        std::optional<QString> baseUrl = std::nullopt;
        // Sets editingModelRef to none; wins over an editingModelRef given beside it.
        bool clearEditingModelRef = false;
    };

    ModelCenterState copyWith(const Changes& changes) const {
        ModelCenterState next = *this;
        if (changes.draft) next.draft = *changes.draft;
        if (changes.selectedProviderId) next.selectedProviderId = *changes.selectedProviderId;
        if (changes.selectedAuthChoiceId) next.selectedAuthChoiceId = *changes.selectedAuthChoiceId;
        if (changes.selectedPrimaryRef) next.selectedPrimaryRef = *changes.selectedPrimaryRef;
        if (changes.editingModelRef) next.editingModelRef = changes.editingModelRef;
        if (changes.clearEditingModelRef) next.editingModelRef.reset();
        if (changes.alias) next.alias = *changes.alias;
        if (changes.model) next.model = *changes.model;
        if (changes.apiKey) next.apiKey = *changes.apiKey;
        if (changes.baseUrl) next.baseUrl = *changes.baseUrl;
        return next;
    }

    bool isEditing() const { return editingModelRef.has_value(); }
};

} // namespace zanthe::models
