#pragma once

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QStringList>
#include <QTimer>

#include <functional>

// Runs `open`, which may open a pop-up menu and wait in it; `inMenu` is
// given the menu while it is open, then the menu closes. Returns the texts of
// the menu's items, none when no menu opened.
inline QStringList menuOpenedBy(
    const std::function<void()>& open, const std::function<void(QMenu&)>& inMenu = [](QMenu&) {})
{
    QStringList texts;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (const QAction* action : menu->actions())
            texts.append(action->text());
        inMenu(*menu);
        menu->close();
    });
    open();
    QCoreApplication::processEvents(); // lets the timer go when no menu opened
    return texts;
}
