#pragma once

#include "chart/HistogramChart.h"

#include <QImage>
#include <QRgb>

#include <algorithm>

// The chart drawn onto a transparent image: whatever stays transparent, it did not paint.
inline QImage rendered(platform::HistogramChart& chart)
{
    QImage image(chart.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    chart.render(&image);
    return image;
}

// The theory line and the text are near black, apart from the bars' reds and the greys of grid and frame.
inline bool isDark(QRgb pixel)
{
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 100;
}

// The curve's dark blue, as told apart from black, red and grey.
inline bool isCurveBlue(QRgb pixel)
{
    return qBlue(pixel) > 110 && qRed(pixel) < 60 && qGreen(pixel) < 110;
}

// The top row of the plot's column `x` whose pixel passes `test`, or -1.
inline int topRowWhere(platform::HistogramChart& chart, const QImage& image, int x, bool (*test)(QRgb))
{
    const QRect plot = chart.plotRect().adjusted(1, 1, -1, -1);
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        if (test(image.pixel(x, y)))
            return y;
    return -1;
}
