#pragma once

#include <QImage>
#include <QString>

#include <optional>

class QIODevice;

class QWidget;

namespace platform {

// PNG, JPEG, BMP and WebP are pictures of pixels, SVG and PDF drawings.
enum class PictureFormat { Png, Jpeg, Bmp, Webp, Svg, Pdf };

// The format a file name's extension names, in any case: .png, .jpg or
// .jpeg, .bmp, .webp where Qt has the plug-in that writes it, .svg or .pdf.
// None for any other.
[[nodiscard]] std::optional<PictureFormat> pictureFormatOf(const QString& fileName);

// A chart (a widget with a `title` property) as it shows, overlays included (not a drag's rubber band),
// drawn at `scale` times its size so that it stays sharp.
[[nodiscard]] QImage chartImage(QWidget& chart, qreal scale = 2);

// The chart as it shows, written to `device`: pixels at twice its size; SVG
// with text as text and bars as shapes, titled with the chart's title, its
// size as the view box, naming the font the chart drew with and fallbacks
// for other renderers; PDF, one page the chart's size, vector, its text
// copying as it reads. A picture that cannot be made (of a chart of no size)
// is refused with std::runtime_error; the device's own failures are the
// device's to tell.
void writeChartPicture(QWidget& chart, PictureFormat format, QIODevice& device);

} // namespace platform
