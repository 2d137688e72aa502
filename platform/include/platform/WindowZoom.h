#pragma once

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace platform {

// Scales a window's content so that a room can read it from afar: the place,
// size and font of each of its controls by one factor. Either in steps from
// 100% to 300% (Ctrl+= or Ctrl++, Ctrl+-, Ctrl+0), the window's size
// following, moved as far as it must to stay on its screen and back to its
// place at 100%; or fitted to the window, by the largest factor at which the
// content fits it, proportions kept, centred. At 100% every control is as the
// window was laid out. A control that draws itself at a scale (a chart) is
// told the factor instead of being given a larger font.
class WindowZoom : public QObject {
    Q_OBJECT

public:
    static constexpr std::array<qreal, 7> steps{1, 1.25, 1.5, 1.75, 2, 2.5, 3};

    // The window's direct children as they are now make the content at 100%.
    explicit WindowZoom(QWidget& window);

    void drawsItsOwnScale(QWidget& control, std::function<void(qreal factor)> scale);

    [[nodiscard]] qreal factor() const noexcept { return m_factor; }
    // Each leaves the fit to the window for the step it goes to.
    void zoomIn();
    void zoomOut();
    void resetZoom();

    [[nodiscard]] bool fitsToWindow() const noexcept { return m_fitToWindow; }
    // Off, the content and the window go back to the step's size.
    void setFitToWindow(bool on);

signals:
    void fitToWindowChanged(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Control {
        QPointer<QWidget> widget;
        QRect geometry;
        QFont font;
        std::function<void(qreal)> scale; // none: the font is scaled
    };

    void goToStep(std::size_t step);
    void showStep();
    void keepOnScreen();
    void fitContent();
    void scaleContent(qreal factor, QPoint offset);

    QWidget& m_window;
    QSize m_size;
    std::vector<Control> m_controls;
    std::size_t m_step = 0;
    bool m_fitToWindow = false;
    qreal m_factor = 1;
    std::optional<QPoint> m_placeAtFirst; // where the window stood at 100%, while zoomed
};

} // namespace platform
