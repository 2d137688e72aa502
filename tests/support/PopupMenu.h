#pragma once

#include <QAction>
#include <QApplication>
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
    // Looks until a menu is open: `open` may let events run before it opens one.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        for (const QAction* action : menu->actions())
            texts.append(action->text());
        inMenu(*menu);
        menu->close();
    });
    poll.start(5);
    open();
    return texts;
}
