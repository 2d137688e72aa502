#include "chart/ChartPicture.h"

#include "FocusMark.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QWidget>

#include <stdexcept>

namespace platform {
namespace {

// The chart's own painting, which covers it whole; without its children,
// which are a drag's rubber band.
void paintChart(QWidget& chart, QPaintDevice& device)
{
    // Its picture would be empty, or no picture at all, depending on the format.
    if (chart.size().isEmpty())
        throw std::runtime_error("The chart has no size to draw");
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("Cannot draw the chart");
    chart.setProperty(drawingPictureProperty, true);
    chart.render(&painter, QPoint(), QRegion(), {});
    chart.setProperty(drawingPictureProperty, false);
}

// `format` as Qt's image writers name it.
void writePixels(QWidget& chart, const char* format, QIODevice& device)
{
    QImageWriter writer(&device, format);
    if (!writer.write(chartImage(chart)))
        throw std::runtime_error("Cannot write the chart as " + QByteArray(format).toUpper().toStdString() + ": " +
                                 writer.errorString().toStdString());
}

// QSvgGenerator names only the font's first family, which may be no font at
// all: Qt passes over a name such as "Sans Serif" to the next family, while
// another renderer takes its own default, wider, and the text runs past its
// box. The family Qt drew with comes first, so that the text fits wherever it
// is installed; the font's families and a generic sans-serif follow.
QByteArray withFallbackFamilies(QByteArray svg, const QFont& font)
{
    QStringList families{QFontInfo(font).family()};
    for (const QString& family : font.families())
        if (!families.contains(family))
            families.append(family);
    const QString named = "'" + families.join(QStringLiteral("', '")) + "', sans-serif";
    return svg.replace("font-family=\"" + font.family().toUtf8() + '"',
                       "font-family=\"" + named.toHtmlEscaped().toUtf8() + '"');
}

// At the chart's own resolution, so that its text takes the room the chart
// laid out for it.
void writeSvg(QWidget& chart, QIODevice& device)
{
    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setResolution(chart.logicalDpiX());
    generator.setSize(chart.size());
    generator.setViewBox(chart.rect());
    generator.setTitle(chart.property("title").toString());
    paintChart(chart, generator);
    device.write(withFallbackFamilies(svg.data(), chart.font()));
}

// The chart laid out and painted in another font while this lives, then in
// its own again, inherited or set.
class ChartFont {
public:
    ChartFont(QWidget& chart, const QFont& font)
        : m_chart(chart)
        , m_own(chart.testAttribute(Qt::WA_SetFont) ? chart.font() : QFont())
    {
        chart.setFont(font);
    }
    ~ChartFont() { m_chart.setFont(m_own); }
    ChartFont(const ChartFont&) = delete;
    ChartFont& operator=(const ChartFont&) = delete;

private:
    QWidget& m_chart;
    QFont m_own;
};

// Qt's PDF engine gives a reader each glyph's character from the font's
// character map alone: the lowest character mapped to the glyph, or none.
// Noto Sans CJK maps 自 and the Kangxi radical ⾃ (U+2F83) to one glyph, and in
// Latin text its 'locl' feature swaps the digits for glyphs no character maps
// to: copied text read ⾃ and lost those digits. Unshaped, text keeps each
// character's own glyph; Droid Sans Fallback, which gives every Chinese
// character a glyph of its own, draws the Chinese, and the rest falls through
// to the chart's families.
QFont pdfFontOf(QFont font)
{
    font.setFamilies(QStringList(QStringLiteral("Droid Sans Fallback")) + font.families());
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

void writePdf(QWidget& chart, QIODevice& device)
{
    const ChartFont pdfFont(chart, pdfFontOf(chart.font()));
    QPdfWriter writer(&device);
    const int resolution = chart.logicalDpiX();
    writer.setResolution(resolution);
    writer.setPageSize(
        QPageSize(QSizeF(chart.size()) * 72.0 / resolution, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF());
    writer.setTitle(chart.property("title").toString());
    paintChart(chart, writer);
}

} // namespace

std::optional<PictureFormat> pictureFormatOf(const QString& fileName)
{
    const QString extension = QFileInfo(fileName).suffix();
    const auto is = [&extension](const char* name) {
        return extension.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("png"))
        return PictureFormat::Png;
    if (is("jpg") || is("jpeg"))
        return PictureFormat::Jpeg;
    if (is("bmp"))
        return PictureFormat::Bmp;
    if (is("webp") && QImageWriter::supportedImageFormats().contains("webp"))
        return PictureFormat::Webp;
    if (is("svg"))
        return PictureFormat::Svg;
    if (is("pdf"))
        return PictureFormat::Pdf;
    return std::nullopt;
}

QImage chartImage(QWidget& chart, qreal scale)
{
    QImage image(chart.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(chart.palette().window().color());
    paintChart(chart, image);
    return image;
}

void writeChartPicture(QWidget& chart, PictureFormat format, QIODevice& device)
{
    switch (format) {
    case PictureFormat::Png: writePixels(chart, "png", device); break;
    case PictureFormat::Jpeg: writePixels(chart, "jpeg", device); break;
    case PictureFormat::Bmp: writePixels(chart, "bmp", device); break;
    case PictureFormat::Webp: writePixels(chart, "webp", device); break;
    case PictureFormat::Svg: writeSvg(chart, device); break;
    case PictureFormat::Pdf: writePdf(chart, device); break;
    }
}

} // namespace platform
