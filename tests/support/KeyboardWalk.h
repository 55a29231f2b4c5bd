#pragma once
// Walking a window with the keyboard as an operator without a mouse would:
// Tab from control to control. A window passes when Tab reaches every
// control that takes the keyboard's focus, in the reading order of their
// places (shell/TabOrder.h), and each shows that it has the focus (it looks
// different focused and not).

#include <string>
#include <vector>

class QWidget;

// The controls that held the focus, one Tab after another, starting from
// the first of the reading order, until the focus is back there (at most
// `limit` presses).
std::vector<QWidget*> TabWalk(QWidget* window, int limit = 200);

// What is wrong with the window's keyboard walk, one text per problem.
std::vector<std::string> KeyboardProblems(QWidget* window);
