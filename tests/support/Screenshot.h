#pragma once

#include <QString>

class QWidget;

// Renders `widget` (and its children) off screen. When the environment
// variable MIRENDO_SCREENSHOT_DIR names a folder, the picture is also saved
// there as <name>.png. Returns false when the widget rendered nothing.
bool SaveScreenshot(QWidget* widget, const QString& name);
