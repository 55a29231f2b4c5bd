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

// The same, except that a control lying wholly inside another is not an
// overlap: the outer one is its frame, group or background strip (a group
// box around its values, a title bar under its buttons, a picture under
// its close box). Controls that overlap only in part still do.
std::vector<std::string> ControlLayoutProblemsInFrames(QWidget* parent);
