#pragma once

#include <QString>

class QWidget;

namespace zanthe::channels {

// Notices of the channel pages carry text from outside (user names, HTTP error
// bodies, command output): shown as plain text, never as markup, and cut to
// kMaxNoticeLength characters.
inline constexpr int kMaxNoticeLength = 300;

void showPlainNotice(QWidget* page, const QString& text);

} // namespace zanthe::channels
