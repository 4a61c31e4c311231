#pragma once

#include <QLabel>

namespace zanthe::shared {

// A one-line label for texts of any length (model names, user names): it asks for
// the room of its whole text, but makes do with less, cutting the text with "…"
// at the end and showing the whole of it as a tool tip. It never widens a page.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return fullText_; }
    bool isElided() const { return text() != fullText_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _elide();

    QString fullText_;
};

} // namespace zanthe::shared
