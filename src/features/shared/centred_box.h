#pragma once

class QWidget;

namespace zanthe::shared {

// A new box that holds `content` centred horizontally and vertically (a page's
// loading or failure state).
QWidget* centred(QWidget* content);

} // namespace zanthe::shared
