#pragma once
// The gallery strip (list 1102) under the live picture: one thumbnail with
// its date and time per snapshot and per recording of this examination, and
// the path of each. A recording shows its first picture with a film mark
// (the strip's sprocket edges, a play button, its length).
// its date and time per snapshot of this examination (and the spot of the
// scalp it shows, once named), and the path of each.

#include <QListWidget>
#include <string>
#include <vector>

class CExamGallery : public QListWidget {
    Q_OBJECT
public:
    explicit CExamGallery(QWidget* parent);

    // Fixes the thumbnail size from the list's current client size (a
    // seventh of its width, half its height); called once the list has its
    // place in the window.
    void FixThumbnailSize();
    QSize ThumbnailSize() const { return thumbnailSize_; }

    // Adds the picture at `path` at the end; false (nothing added) when the
    // file is missing or cannot be read as a colour picture.
    bool AddThumbnail(const std::string& path);

    // Adds the recording at `path` at the end; false (nothing added) when
    // it is missing, empty (killed before its first picture) or unreadable.
    bool AddRecording(const std::string& path);
    bool IsRecordingAt(int index) const;
    // Shows `spotText` under the date of the picture at `path` (`named`
    // false: no spot line); nothing for a picture the gallery lacks.
    void ShowSpot(const std::string& path, const QString& spotText, bool named);

    int Count() const { return static_cast<int>(paths_.size()); }
    // The path of item `index`, or "" outside 0 .. Count() - 1.
    std::string PathAt(int index) const;

protected:
    // While the keyboard's focus is on it: an amber frame round the strip.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Add(const std::string& path, const QPixmap& thumbnail, bool recording);

    QSize thumbnailSize_{96, 64};
    bool keyboardFocus_ = false;
    std::vector<std::string> paths_;
    std::vector<bool> recordings_;
};
