#pragma once
// The painted frame of the tool, report, record and settings windows: a
// navy caption band with the window's title in white, thin borders, and a
// close box at the top right that lights up under the mouse. The window
// has no system frame; dragging the caption band moves it and the close box
// closes it (QWidget::close, so a window's reject() runs as with Escape or
// the system's close button).
//
// A window derives from it instead of QDialog and puts its controls on
// Client(), the area inside the frame, in the coordinates it used before:
//
//   class CHairDensityDlg : public CSkinnedDialogFrame { ... };
//   CHairDensityDlg::CHairDensityDlg(QWidget* parent) : CSkinnedDialogFrame(parent) {
//       setWindowTitle(GetLangText("IDS_MAIN_TFMD"));
//       SetClientSize(shell::DluSize(560, 360));   // instead of setFixedSize
//       auto* save = new CGdipButton(IDC_SAVE, Client());
//       ...
//
// The client area shows the window's own background (its palette or style
// sheet); a page that is captured for a report is what the client area
// shows, without the frame. The frame is painted by a child
// of its own above the client, so a window that paints in its own
// paintEvent cannot paint over it.

#include <QDialog>
#include <QFont>

class QScrollArea;

class CSkinnedDialogFrame : public QDialog {
    Q_OBJECT
public:
    explicit CSkinnedDialogFrame(QWidget* parent = nullptr);
    ~CSkinnedDialogFrame() override;

    // The area inside the frame, where the window's controls go.
    QWidget* Client() const { return client_; }
    // Fixes the window's size so that the client area is `size`. On a
    // screen whose available area is smaller (skin/WindowFit.h) the window
    // is cut to it and the client, still of `size`, scrolls inside the
    // frame: a page keeps its size whatever the screen.
    void SetClientSize(const QSize& size);
    // The client's whole size (also where it scrolls).
    QSize ClientSize() const;
    // Whether the client scrolls inside the frame on this screen.
    bool ClientScrolls() const { return scroller_ != nullptr; }
    // The part of the window the client shows in, and the frame's parts,
    // in window coordinates.
    QRect ClientRect() const;
    QRect CaptionRect() const;
    QRect CloseBoxRect() const;

    // The title is the window title (setWindowTitle); its font, by default
    // the language's face 16 pixels high, white.
    void SetTitleFont(const QFont& font);
    QFont TitleFont() const { return titleFont_; }

    bool CloseBoxHovered() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Keeps the window inside the screen's available area.
    void showEvent(QShowEvent* event) override;

private:
    void Relayout();
    QRect AvailableArea() const;

    class FramePainter;
    friend class FramePainter;

    QWidget* client_ = nullptr;
    // Holds the client while the window is smaller than it.
    QScrollArea* scroller_ = nullptr;
    QSize clientSize_;
    FramePainter* painter_ = nullptr;
    QFont titleFont_;
};
