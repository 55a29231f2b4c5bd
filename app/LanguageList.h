#pragma once
// The start page's language drop-down in the page's own look: a dark
// translucent box with a light edge and light writing, its arrow a light
// chevron in a button of its own at the right end, clear of the edge.

#include <QComboBox>

class CLanguageList : public QComboBox {
public:
    explicit CLanguageList(QWidget* parent);

    // The button at the right end that holds the arrow (widget coordinates).
    QRect ArrowButtonRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
