#pragma once
// What an operator would see as a badly laid out window: texts of labels,
// buttons and line edits that do not fit their control, texts that show a
// missing language key, visible controls that overlap each other, and
// controls that stick out of their parent.

#include <string>
#include <vector>

class QWidget;

// The problems among the visible direct children of `parent` (a window or
// one of its pages). Word-wrapping labels count as fitting when their
// wrapped text fits the label's rectangle.
std::vector<std::string> ControlLayoutProblems(QWidget* parent);
