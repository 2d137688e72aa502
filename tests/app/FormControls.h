#pragma once

#include <QWidget>
#include <QtGlobal>

// The window's control called `name`, of the expected kind.
template <class Control = QWidget>
Control* controlOf(const QWidget& form, const char* name)
{
    auto* control = form.findChild<Control*>(QString::fromLatin1(name));
    if (!control)
        qFatal("no control %s of the expected kind", name);
    return control;
}
