/*
 * Centres one widget inside a new box with stretches above and below.
 */
#include "features/shared/centred_box.h"

#include <QVBoxLayout>
#include <QWidget>

namespace zanthe::shared {

QWidget* centred(QWidget* content, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->addStretch(1);
    // Stretch 0 with AlignHCenter keeps the content at its size hint, centred across the width.
    layout->addWidget(content, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return box;
}

} // namespace zanthe::shared
