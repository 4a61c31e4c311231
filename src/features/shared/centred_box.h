#pragma once

class QWidget;

namespace zanthe::shared {

// A new box in `parent` that holds `content` centred horizontally and vertically (a
// page's loading or failure state).
QWidget* centred(QWidget* content, QWidget* parent = nullptr);

} // namespace zanthe::shared
