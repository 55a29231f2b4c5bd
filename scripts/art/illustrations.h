// The drawn illustrations of the knowledge documents (knowledgeart.cpp),
// each 480 x 320 on the light ground of a document page.
#pragma once

#include <QColor>
#include <QImage>

QColor Mix2(QColor a, QColor b, double t);

QImage HairStructure();
QImage GrowthCycle();
QImage FollicleDetail();
