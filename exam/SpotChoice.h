#pragma once
// Where on the scalp the pictures are taken: a short list of named spots
// in the program's language (records/VisitSpots.h), or a spot typed. The
// choice stays as it is: every snapshot gets the spot last used, and
// choosing or typing one names the spot of the picture just taken or
// chosen (the examination window passes it to the session).

#include <QWidget>
#include <string>

class QComboBox;
class QLabel;

namespace exam {

class SpotChoice : public QWidget {
    Q_OBJECT
public:
    explicit SpotChoice(QWidget* parent);

    // The caption and the list in the program's language; the spot shown
    // stays.
    void ApplyTexts();
    // The spot as stored ("crown", a typed name; "" for none).
    const std::string& Spot() const { return spot_; }
    // Takes a spot typed and not yet confirmed, for the pictures to come
    // only (the snapshot button takes no focus: typing, then snapping is
    // meant for the new picture), without telling anyone.
    void Commit();
    // What the box shows for it.
    QString ShownText() const;
    // Shows `stored` without telling anyone.
    void ShowSpot(const std::string& stored);

    QComboBox* Box() const { return box_; }
    QLabel* Caption() const { return caption_; }

signals:
    // The operator chose or typed a spot (stored form; "" for none).
    void spotChosen(const QString& stored);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Take(const QString& text);

    QLabel* caption_;
    QComboBox* box_;
    std::string spot_;
};

} // namespace exam
