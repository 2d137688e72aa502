/*
 * Scales a window and its direct child widgets together, either in fixed steps or to fit whatever
 * size the window has. Positions, sizes and fonts taken at construction are the base for every
 * scaling, so rounding does not add up over repeated zooming. Stepping scales the content first
 * and then resizes the window to match, while fitting leaves the window's size alone and follows
 * its resize events through an event filter. Choosing a step while fitting ends the fit.
 */
#include "platform/WindowZoom.h"

#include <QEvent>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

int scaled(int length, qreal factor)
{
    return int(std::lround(length * factor));
}

QFont scaledFont(QFont font, qreal factor)
{
    // A font sized in pixels reports a point size of -1, so its pixel size is scaled instead.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(scaled(font.pixelSize(), factor));
    return font;
}

} // namespace

WindowZoom::WindowZoom(QWidget& window)
    : QObject(&window)
    , m_window(window)
    , m_size(window.size())
{
    for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        m_controls.push_back({control, control->geometry(), control->font(), {}});
    const auto shortcut = [&window, this](QKeyCombination keys, void (WindowZoom::*act)()) {
        connect(new QShortcut(QKeySequence(keys), &window), &QShortcut::activated, this, act);
    };
    shortcut(Qt::CTRL | Qt::Key_Equal, &WindowZoom::zoomIn);
    shortcut(Qt::CTRL | Qt::Key_Plus, &WindowZoom::zoomIn);
    shortcut(Qt::CTRL | Qt::Key_Minus, &WindowZoom::zoomOut);
    shortcut(Qt::CTRL | Qt::Key_0, &WindowZoom::resetZoom);
    window.installEventFilter(this);
}

void WindowZoom::drawsItsOwnScale(QWidget& control, std::function<void(qreal factor)> scale)
{
    const auto found = std::find_if(m_controls.begin(), m_controls.end(),
                                    [&control](const Control& known) { return known.widget == &control; });
    // A widget not recorded at construction is ignored; the callback first runs at the next
    // scaling, in place of the font change.
    if (found != m_controls.end())
        found->scale = std::move(scale);
}

void WindowZoom::zoomIn()
{
    goToStep(std::min(m_step + 1, steps.size() - 1));
}

void WindowZoom::zoomOut()
{
    goToStep(m_step > 0 ? m_step - 1 : 0);
}

void WindowZoom::resetZoom()
{
    goToStep(0);
}

void WindowZoom::setFitToWindow(bool on)
{
    if (on == m_fitToWindow)
        return;
    m_fitToWindow = on;
    if (on)
        fitContent();
    else
        showStep();
    emit fitToWindowChanged(on);
}

void WindowZoom::goToStep(std::size_t step)
{
    m_step = step;
    // Leaving the fit shows the step just stored and emits the signal, so m_step must be set
    // before.
    if (m_fitToWindow)
        setFitToWindow(false);
    else
        showStep();
}

void WindowZoom::showStep()
{
    scaleContent(steps[m_step], QPoint());
    // Taken before the resize and keepOnScreen can move the window, and only when none is held, so
    // that step 0 can put it back.
    if (m_step > 0 && !m_placeAtFirst)
        m_placeAtFirst = m_window.pos();
    m_window.resize(scaled(m_size.width(), m_factor), scaled(m_size.height(), m_factor));
    if (m_step == 0 && m_placeAtFirst) {
        m_window.move(*m_placeAtFirst);
        m_placeAtFirst.reset();
    } else if (m_step > 0) {
        keepOnScreen();
    }
}

// Up and left as far as the window must go to show whole, or from the screen's top left where it is larger.
void WindowZoom::keepOnScreen()
{
    const QScreen* screen = m_window.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = m_window.frameGeometry();
    // QRect::right() is left + width - 1, hence the + 1: on a screen 1920 wide from 0, a frame 600
    // wide at 1500 goes to 1320.
    const int left = std::max(available.left(), std::min(frame.left(), available.right() + 1 - frame.width()));
    const int top = std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - frame.height()));
    m_window.move(m_window.pos() + QPoint(left - frame.left(), top - frame.top()));
}

void WindowZoom::fitContent()
{
    // The smaller ratio keeps the whole content in view: a 400 x 300 base in an 800 x 450 window
    // gives 1.5 and a left offset of 100.
    const qreal factor = std::min(qreal(m_window.width()) / m_size.width(), qreal(m_window.height()) / m_size.height());
    if (!(factor > 0)) // a window of no size shows nothing to fit
        return;
    const QPoint offset((m_window.width() - scaled(m_size.width(), factor)) / 2,
                        (m_window.height() - scaled(m_size.height(), factor)) / 2);
    scaleContent(factor, offset);
}

void WindowZoom::scaleContent(qreal factor, QPoint offset)
{
    m_factor = factor;
    for (const Control& control : m_controls) {
        if (!control.widget)
            continue;
        const QRect& at = control.geometry;
        control.widget->setGeometry(offset.x() + scaled(at.x(), factor), offset.y() + scaled(at.y(), factor),
                                    scaled(at.width(), factor), scaled(at.height(), factor));
        if (control.scale)
            control.scale(factor);
        else
            control.widget->setFont(scaledFont(control.font, factor));
    }
}

bool WindowZoom::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Resize && m_fitToWindow)
        fitContent();
    return QObject::eventFilter(watched, event);
}

} // namespace platform
