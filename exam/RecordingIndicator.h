#pragma once
// The recording indicator over the live picture's top-left corner while a
// recording runs: a dark pill with a red dot that blinks once a second and
// the recording's text (exam/RecordingTexts.h). Mouse presses pass through
// it to the picture.

#include <QString>
#include <QWidget>

class CRecordingIndicator : public QWidget {
    Q_OBJECT
public:
    explicit CRecordingIndicator(QWidget* parent);

    void SetText(const QString& text);
    QString Text() const { return text_; }
    // The dot's blink: lit or dark.
    void SetDotLit(bool lit);
    bool DotLit() const { return dotLit_; }

    // Puts the indicator in `live`'s top-left corner at its own size.
    void PlaceIn(const QRect& live);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool dotLit_ = true;
};
