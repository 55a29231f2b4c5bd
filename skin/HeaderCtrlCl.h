#pragma once
// The painted header of the record lists: every column a green box with
// its title, the room right of the last column a grey gradient getting
// darker downwards, columns fixed in width (they cannot be dragged wider
// or narrower, nor moved or clicked). CMyListCtrl puts one on itself.
//
// Titles are the model's header texts (QTableWidget::setHorizontalHeaderLabels
// or CMyListCtrl::InsertColumn); the alignment of each column is one
// character of the alignment text: '0' left, '1' centred, '2' right.

#include <QColor>
#include <QHeaderView>
#include <QString>

class CHeaderCtrlCl : public QHeaderView {
    Q_OBJECT
public:
    explicit CHeaderCtrlCl(QWidget* parent = nullptr);

    // The gradient right of the last column: its top colour and how much
    // darker each pixel row gets in red, green and blue.
    void SetGradient(const QColor& start, int step);
    QColor GradientStart() const { return gradientStart_; }
    int GradientStep() const { return gradientStep_; }

    // The header is its standard height (for its font) times this factor.
    void SetHeightFactor(double factor);
    double HeightFactor() const { return heightFactor_; }

    // Title font: the language's face, `height` pixels (English a fifth
    // taller and twice as wide as asked); `width` 0 keeps the face's width.
    void SetTextSize(int height, int width = 0);
    void SetLanguage(int languageIndex);
    int TextHeight() const { return textHeight_; }
    int Language() const { return language_; }

    void SetTextColour(const QColor& colour);
    QColor TextColour() const { return textColour_; }

    // One character per column; a column without one is centred.
    void SetAlignmentText(const QString& alignments);
    QString AlignmentText() const { return alignments_; }
    void AppendColumnAlignment(QChar alignment);
    Qt::Alignment ColumnAlignment(int column) const;

    // The colour of pixel row `y` of the gradient.
    QColor GradientRow(int y) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ApplyFont();

    QColor gradientStart_{166, 166, 166};
    int gradientStep_ = 8;
    double heightFactor_ = 1.1;
    int textHeight_ = 16;
    int textWidth_ = 0;
    int language_ = 0;
    QColor textColour_{Qt::black};
    QString alignments_;
};
