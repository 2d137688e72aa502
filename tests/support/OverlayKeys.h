#pragma once

#include "chart/HistogramChart.h"

#include <QTest>

// The chart's overlays with the keys that toggle them, as the rows of a
// data-driven test: columns "overlay" and "key".
inline void addOverlayKeyRows()
{
    using Overlay = platform::HistogramChart::Overlay;
    QTest::addColumn<Overlay>("overlay");
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("theory") << Overlay::Theory << Qt::Key_T;
    QTest::newRow("normal curve") << Overlay::Normal << Qt::Key_N;
    QTest::newRow("statistics") << Overlay::Statistics << Qt::Key_S;
    QTest::newRow("previous result") << Overlay::Previous << Qt::Key_M;
}
