#pragma once

#include <QRgb>

// Whether a pixel shows the bars' red, as a person would tell it apart from
// the chart's greys, white and black.
inline bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}
