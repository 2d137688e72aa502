/*
 * Makes Return and Enter click a button, through an event filter that is the button's child and is
 * deleted with it.
 */
#include "platform/ReturnKeyClick.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace platform {
namespace {

class ReturnKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool returnKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // A held key clicks once, as its repeats are passed on. The keypad's Enter carries
        // KeypadModifier, so that one is allowed.
        if (!returnKey || key->isAutoRepeat() || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The cast holds because clickOnReturnKey() installs the filter on buttons only.
        static_cast<QAbstractButton*>(watched)->click();
        return true;
    }
};

} // namespace

void clickOnReturnKey(QAbstractButton& button)
{
    button.installEventFilter(new ReturnKeyFilter(&button));
}

} // namespace platform
