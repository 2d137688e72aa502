#pragma once

#include "platform/HeldWork.h"

#include <QTest>

// Work made on another thread (a long copy or save) ends with its object,
// a child of `owner`: waits for that, up to ten minutes; whether it ended.
[[nodiscard]] inline bool heldWorkEnded(const QObject& owner)
{
    return QTest::qWaitFor([&owner] { return owner.findChildren<platform::HeldWork*>().isEmpty(); }, 600'000);
}
