#pragma once

#include <QLabel>

namespace zanthe::workspace {

// Fills `host` with the workspace's shell card and returns the widget inside it
// that takes the card's content. The card is made in place, inside its final
// parent, which keeps building under the application style sheet cheap.
QWidget* makeWorkspaceCardBody(QWidget* host);

// The square icon tile at the start of a card's lead; `icon` receives the glyph label.
QWidget* makeIconTile(const QString& ligature, QLabel** icon = nullptr);

// The runtime note (_RuntimeNoteText): plain text, except the web UI address, which is
// a link in the accent colour with a pointing-hand cursor.
class RuntimeNoteText : public QLabel {
    Q_OBJECT
public:
    explicit RuntimeNoteText(QWidget* parent = nullptr);

    void setNote(const QString& note);
    const QString& note() const { return note_; }

private:
    QString note_;
};

} // namespace zanthe::workspace
