#include "chart/ChartPicture.h"
#include "chart/HistogramChart.h"
#include "platform/WindowFont.h"

#include "MouseDrag.h"
#include "RedPixels.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QRubberBand>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>

using platform::chartImage;
using platform::HistogramChart;
using platform::PictureFormat;
using platform::pictureFormatOf;
using platform::writeChartPicture;
using Overlay = HistogramChart::Overlay;

Q_DECLARE_METATYPE(PictureFormat)
Q_DECLARE_METATYPE(std::optional<PictureFormat>)

namespace {

const QString title = QStringLiteral("16 枚銅板 \"TChart\"");

// Seven points, five with a bar: the zeros show none.
struct RedBarsChart {
    HistogramChart chart;
    static constexpr int visibleBars = 5;

    RedBarsChart()
    {
        chart.resize(481, 250);
        chart.setTitle(title);
        chart.setBottomAxisMaximum(7);
        chart.setStoredYValues(QStringLiteral("0 5 3 8 6 0 4"));
        chart.setTextBox({QStringLiteral("投擲次數 1,000"), QStringLiteral("χ² = 12.3")});
    }
};

QByteArray pictureOf(HistogramChart& chart, PictureFormat format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeChartPicture(chart, format, buffer);
    return buffer.data();
}

// What another program makes of a picture given on its standard input:
// what it prints, or nothing when it could not run or failed.
QByteArray outputOf(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// The runs of red along the row `y` of `plot`: one per bar that reaches it,
// the bars' darker outlines between them.
int redRunsAlong(const QImage& image, const QRect& plot, int y)
{
    int runs = 0;
    bool inRun = false;
    for (int x = plot.left(); x <= plot.right(); ++x) {
        const bool red = isRed(image.pixel(x, y));
        runs += red && !inRun;
        inRun = red;
    }
    return runs;
}

// A shape in an SVG: its fill and stroke, passed down by groups where it
// has none of its own, and the rectangle its points span.
struct SvgShape {
    QString fill;
    QString stroke;
    QRectF bounds;
};

// What an SVG holds: its shapes and texts, in order, its title and view box.
struct SvgContent {
    QList<SvgShape> shapes;
    QStringList texts;
    QString title;
    QString viewBox;

    [[nodiscard]] QList<QRectF> boundsOf(const std::function<bool(const SvgShape&)>& wanted) const
    {
        QList<QRectF> bounds;
        for (const SvgShape& shape : shapes)
            if (wanted(shape))
                bounds.append(shape.bounds);
        return bounds;
    }
};

// Rectangles by their place and size; polylines and paths by the pairs of
// numbers in their points or path data.
QRectF shapeBounds(QStringView element, const QXmlStreamAttributes& attributes)
{
    const auto number = [&](const char* name) { return attributes.value(QLatin1String(name)).toDouble(); };
    if (element == u"rect")
        return {number("x"), number("y"), number("width"), number("height")};
    static const QRegularExpression numberPattern(QStringLiteral("-?[0-9.]+(e-?[0-9]+)?"));
    const QString data = attributes.value(QLatin1String(element == u"polyline" ? "points" : "d")).toString();
    QList<double> numbers;
    for (const QRegularExpressionMatch& match : numberPattern.globalMatch(data))
        numbers.append(match.captured().toDouble());
    QPolygonF points;
    for (qsizetype i = 0; i + 1 < numbers.size(); i += 2)
        points.append(QPointF(numbers[i], numbers[i + 1]));
    return points.boundingRect();
}

// Reads the SVG to its end; none when it is not well-formed XML.
std::optional<SvgContent> readSvg(const QByteArray& svg)
{
    SvgContent content;
    QXmlStreamReader reader(svg);
    QList<SvgShape> groups{{QStringLiteral("none"), QStringLiteral("none"), {}}};
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == u"g")
            groups.removeLast();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const auto inherited = [&](const char* name, const QString& outer) {
            const QLatin1String attribute(name);
            return attributes.hasAttribute(attribute) ? attributes.value(attribute).toString() : outer;
        };
        const QStringView element = reader.name();
        const SvgShape style{inherited("fill", groups.last().fill), inherited("stroke", groups.last().stroke), {}};
        if (element == u"g")
            groups.append(style);
        else if (element == u"svg")
            content.viewBox = attributes.value(QLatin1String("viewBox")).toString();
        else if (element == u"title")
            content.title = reader.readElementText();
        else if (element == u"text")
            content.texts.append(reader.readElementText());
        else if (element == u"rect" || element == u"polyline" || element == u"path")
            content.shapes.append({style.fill, style.stroke, shapeBounds(element, attributes)});
    }
    if (reader.hasError())
        return std::nullopt;
    return content;
}

} // namespace

class ChartPictureTest : public QObject {
    Q_OBJECT

private slots:
    void knowsTheFormatByTheExtension_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<std::optional<PictureFormat>>("format");
        QTest::newRow("png") << QStringLiteral("/home/x/chart.png") << std::optional(PictureFormat::Png);
        QTest::newRow("SVG in capitals") << QStringLiteral("CHART.SVG") << std::optional(PictureFormat::Svg);
        QTest::newRow("Pdf in mixed case") << QStringLiteral("chart.Pdf") << std::optional(PictureFormat::Pdf);
        QTest::newRow("Chinese, spaces and quotes")
            << QStringLiteral("二項 'a' \"b\".svg") << std::optional(PictureFormat::Svg);
        QTest::newRow("jpg") << QStringLiteral("chart.jpg") << std::optional(PictureFormat::Jpeg);
        QTest::newRow("JPEG") << QStringLiteral("chart.JPEG") << std::optional(PictureFormat::Jpeg);
        QTest::newRow("bmp") << QStringLiteral("chart.bmp") << std::optional(PictureFormat::Bmp);
        QTest::newRow("another extension") << QStringLiteral("chart.txt") << std::optional<PictureFormat>();
        QTest::newRow("an extension before the last")
            << QStringLiteral("chart.png.txt") << std::optional<PictureFormat>();
        QTest::newRow("no extension") << QStringLiteral("png") << std::optional<PictureFormat>();
        QTest::newRow("a folder's extension") << QStringLiteral("charts.pdf/chart") << std::optional<PictureFormat>();
    }

    void knowsTheFormatByTheExtension()
    {
        QFETCH(QString, fileName);
        QFETCH(std::optional<PictureFormat>, format);
        QCOMPARE(pictureFormatOf(fileName), format);
    }

    void pngIsTwiceTheSizeWithTheRedBars()
    {
        RedBarsChart red;
        const QImage image = QImage::fromData(pictureOf(red.chart, PictureFormat::Png), "PNG");
        QCOMPARE(image.size(), red.chart.size() * 2);
        const QRect plot = red.chart.plotRect();
        const QRect scaledPlot(plot.topLeft() * 2, plot.size() * 2);
        QCOMPARE(redRunsAlong(image, scaledPlot, scaledPlot.bottom() - 4), RedBarsChart::visibleBars);
    }

    // A zoomed chart's picture is drawn at its zoom: twice the size, with bars
    // of four times the area, as the screen shows it.
    void picturesAreDrawnAtTheZoomShown()
    {
        RedBarsChart plain;
        RedBarsChart zoomed;
        zoomed.chart.resize(plain.chart.size() * 2);
        zoomed.chart.setZoom(2);
        const QImage small = chartImage(plain.chart, 1);
        const QImage large = chartImage(zoomed.chart, 1);
        QCOMPARE(large.size(), small.size() * 2);
        const auto redArea = [](const QImage& image) {
            qsizetype area = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    area += isRed(image.pixel(x, y)) ? 1 : 0;
            return area;
        };
        const double ratio = double(redArea(large)) / double(redArea(small));
        QVERIFY2(ratio > 3.6 && ratio < 4.4, qPrintable(QString::number(ratio)));
    }

    // What is saved is what the chart shows: a drag's rubber band is not shown, the overlays are.
    void picturesShowWhatTheChartShowsWithoutTheRubberBand()
    {
        RedBarsChart red;
        red.chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&red.chart));
        const QImage still = chartImage(red.chart);
        const QRect plot = red.chart.plotRect();
        const QPoint start = plot.topLeft() + QPoint(20, 20);
        sendMouse(red.chart, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        sendMouse(red.chart, QEvent::MouseMove, plot.center(), Qt::NoButton, Qt::LeftButton);
        const auto* band = red.chart.findChild<QRubberBand*>();
        QVERIFY2(band && band->isVisible(), "the drag shows no rubber band");
        QCOMPARE(chartImage(red.chart), still);
        sendMouse(red.chart, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);

        red.chart.setOverlayVisible(Overlay::Statistics, true);
        QVERIFY(chartImage(red.chart) != still);
        const auto svg = readSvg(pictureOf(red.chart, PictureFormat::Svg));
        QVERIFY(svg);
        const QString texts = svg->texts.join(QString());
        for (const QString& line : red.chart.textBox())
            QVERIFY2(texts.contains(line), qPrintable(line));
    }

    void svgHoldsOneShapePerBarAndTheTitleAsText()
    {
        RedBarsChart red;
        const auto svg = readSvg(pictureOf(red.chart, PictureFormat::Svg));
        QVERIFY2(svg, "well-formed XML");
        const QRectF plot = red.chart.plotRect();
        const auto redInPlot = [&](const SvgShape& shape) {
            return shape.fill.compare(u"#ff0000") == 0 && plot.contains(shape.bounds);
        };
        QCOMPARE(svg->boundsOf(redInPlot).size(), RedBarsChart::visibleBars);
        // Text in more than one font comes in runs, one after the other.
        QVERIFY(svg->texts.join(QString()).contains(title));
        QCOMPARE(svg->title, title);
        QCOMPARE(svg->viewBox, QStringLiteral("0 0 481 250"));
    }

    // An SVG file keeps no clip: bars and lines must be cut to the plot by the chart itself.
    void svgShowsTheBarsAndLinesWithinThePlotOnly()
    {
        RedBarsChart red;
        HistogramChart& chart = red.chart;
        chart.setExpectedValues({1, 6, 3, 12, 2, 2, 5});
        chart.setCurve([](double x) { return 6 - (x - 3.5) * (x - 3.5); });
        chart.setOverlayVisible(Overlay::Theory, true);
        chart.setOverlayVisible(Overlay::Normal, true);
        // Bars cut in halves at both sides, lines running out at the top.
        chart.bottomAxis().setRange(2, 4);
        chart.leftAxis().setRange(0, 4);
        const auto svg = readSvg(pictureOf(chart, PictureFormat::Svg));
        QVERIFY(svg);
        const QRect plot = chart.plotRect();
        const QRectF frame = QRectF(plot).adjusted(-0.5, -0.5, 0.5, 0.5);
        // The bars (fill and outline), the theory line and its markers, the curve.
        for (const QStringList& colors :
             {QStringList{"#ff0000", "#aa0000"}, QStringList{"#141414"}, QStringList{"#003caa"}}) {
            // The legend's swatches, in the bars' colours, stand right of the plot.
            const QList<QRectF> drawn = svg->boundsOf([&](const SvgShape& shape) {
                return (colors.contains(shape.fill) || colors.contains(shape.stroke)) &&
                    shape.bounds.left() <= plot.right();
            });
            QVERIFY2(!drawn.isEmpty(), qPrintable(colors.join(u' ')));
            for (const QRectF& bounds : drawn)
                QVERIFY2(frame.contains(bounds), qPrintable(colors.join(u' ')));
        }
    }

    // The focus shows on the screen, where the keys go, and stays out of pictures.
    void focusShowsOnScreenButNotInPictures()
    {
        RedBarsChart red;
        red.chart.show();
        red.chart.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&red.chart));
        const QImage unfocused = chartImage(red.chart, 1);
        red.chart.setFocus();
        QVERIFY(red.chart.hasFocus());
        const QColor text = red.chart.palette().color(QPalette::WindowText);
        const QImage screen = red.chart.grab().toImage();
        int marked = 0;
        for (int y = 0; y < screen.height(); ++y)
            marked += screen.pixelColor(1, y) == text;
        QVERIFY2(marked > screen.height() / 4, qPrintable(QString::number(marked)));
        QCOMPARE(chartImage(red.chart, 1), unfocused);
    }

    void refusesAChartOfNoSize_data()
    {
        QTest::addColumn<PictureFormat>("format");
        QTest::newRow("PNG") << PictureFormat::Png;
        QTest::newRow("SVG") << PictureFormat::Svg;
        QTest::newRow("PDF") << PictureFormat::Pdf;
    }

    void refusesAChartOfNoSize()
    {
        QFETCH(PictureFormat, format);
        HistogramChart chart;
        chart.resize(0, 0);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, writeChartPicture(chart, format, buffer));
    }

    // Copied or searched, a PDF's text reads as the chart shows it in the
    // window's font: the digits among Latin and Greek letters too, and 大 and
    // 自, whose glyphs Noto Sans CJK shares with radicals, as themselves.
    void pdfTextReadsAsShown()
    {
        RedBarsChart red;
        HistogramChart& chart = red.chart;
        const QFont font = platform::windowFont();
        chart.setFont(font);
        chart.setTitle(QStringLiteral("大數法則"));
        chart.setTextBox({QStringLiteral("投擲次數 1,000"), QStringLiteral("平均數 8.02（理論 8）"),
                          QStringLiteral("χ² = 12.34，自由度 10，p = 0.4321")});
        chart.setOverlayVisible(Overlay::Statistics, true);
        const QString text =
            QString::fromUtf8(outputOf(QStringLiteral("pdftotext"), {"-", "-"}, pictureOf(chart, PictureFormat::Pdf)));
        QVERIFY2(!text.isEmpty(), "pdftotext (poppler-utils) reads the PDF");
        for (const QString& line : QStringList{chart.title()} + chart.textBox())
            QVERIFY2(text.contains(line), qPrintable(text));
        QCOMPARE(chart.font(), font);
    }

    // Drawn by another program, librsvg here, an SVG's statistics stay in
    // their box: the text in the plot is the box's alone.
    void svgTextStaysInItsBoxElsewhere()
    {
        RedBarsChart red;
        HistogramChart& chart = red.chart;
        chart.setFont(platform::windowFont());
        chart.setTextBox({QStringLiteral("χ² = 12.34，自由度 10，p = 0.4321")});
        chart.setOverlayVisible(Overlay::Statistics, true);
        const QByteArray svg = pictureOf(chart, PictureFormat::Svg);
        const auto content = readSvg(svg);
        QVERIFY(content);
        const QRect plot = chart.plotRect();
        const QRectF insidePlot = QRectF(plot).adjusted(1, 1, -1, -1);
        // The grey frames are the plot's and, inside it, the box's.
        const QList<QRectF> boxes = content->boundsOf([&](const SvgShape& shape) {
            return shape.stroke.compare(u"#808080") == 0 && insidePlot.contains(shape.bounds);
        });
        QCOMPARE(boxes.size(), 1);
        const QImage image = QImage::fromData(
            outputOf(QStringLiteral("rsvg-convert"), {"--width", QString::number(chart.width())}, svg), "PNG");
        QVERIFY2(image.size() == chart.size(), "rsvg-convert (librsvg2-bin) draws the SVG at the chart's size");
        // Its frame, a pixel wide, spreads over two columns and rows.
        const QRect aroundBox = boxes.front().toAlignedRect().adjusted(-1, -1, 1, 1);
        // Dark as text, unlike the bars' reds and the grid's light grey.
        const auto inked = [](QRgb pixel) { return qRed(pixel) < 128 && qGreen(pixel) < 128 && qBlue(pixel) < 128; };
        int strayInk = 0;
        for (int y = plot.top() + 1; y < plot.bottom(); ++y)
            for (int x = plot.left() + 1; x < plot.right(); ++x)
                strayInk += !aroundBox.contains(x, y) && inked(image.pixel(x, y));
        QCOMPARE(strayInk, 0);
    }

    void pdfIsOneVectorPage()
    {
        RedBarsChart red;
        const QByteArray pdf = pictureOf(red.chart, PictureFormat::Pdf);
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);
        QVERIFY2(!pdf.contains("/Subtype /Image"), "no picture of pixels inside");
        // The chart's size at its resolution, in points, to the nearest.
        const QRegularExpressionMatch mediaBox =
            QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"))
                .match(QString::fromLatin1(pdf));
        QVERIFY(mediaBox.hasMatch());
        const double pointsPerPixel = 72.0 / red.chart.logicalDpiX();
        QVERIFY(std::abs(mediaBox.captured(1).toDouble() - red.chart.width() * pointsPerPixel) <= 0.5);
        QVERIFY(std::abs(mediaBox.captured(2).toDouble() - red.chart.height() * pointsPerPixel) <= 0.5);
    }
};

QTEST_MAIN(ChartPictureTest)
#include "ChartPictureTest.moc"
