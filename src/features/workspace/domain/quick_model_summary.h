#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zanthe::workspace {

// One registered model as the model card lists it.
struct QuickModelEntry {
    QString alias;
    QString modelRef;
};

struct QuickModelChoice {
    QString display;
    QString modelRef;
};

// The model card's lines and the entries of its quick switch menu.
struct QuickModelSummary {
    QString currentLine;
    QString fallbackLine;
    QList<QuickModelChoice> choices;
};

// The alias trimmed, " - " and the reference; the reference alone when the alias is blank.
QString displayItem(const QuickModelEntry& model);
// The display text of the first model with that reference, or the reference itself.
QString displayRef(const QList<QuickModelEntry>& models, const QString& ref);

QuickModelSummary quickModelSummary(const QString& primaryModelRef, const QStringList& fallbackModelRefs,
                                    const QList<QuickModelEntry>& models);

} // namespace zanthe::workspace
