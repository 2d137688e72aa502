#pragma once

class QPainter;
class QRect;
class QWidget;

namespace platform {

// Set on a chart while its picture is drawn: the focus belongs to the screen
// only, and stays out of copies and saved files.
inline constexpr char drawingPictureProperty[] = "drawingPicture";

// A dotted frame just inside `edge`, the chart's frame as the painter draws
// it, when the chart has the focus, in the text colour, so that the
// keyboard's place shows; the highlight colour is the cursor's.
void paintFocusMark(const QWidget& chart, QPainter& painter, const QRect& edge);

} // namespace platform
