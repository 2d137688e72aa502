#pragma once

#include <QString>

#include <functional>

class QIODevice;

namespace platform {

// Saves a file whole or not at all: `write` gives the content to a device
// that fills a new file beside `path`, and that file replaces whatever
// stands at `path` only once it is complete.
//
// A save that fails leaves everything as it was, no temporary file
// included, and is refused with InvalidInput "Cannot save '<path>': <the
// system's reason>", the path as given (in native separators) and quoted
// whole. An exception from `write` discards the new file and goes on, unless
// the device had failed first: then the device's failure is the one reported.
void saveFile(const QString& path, const std::function<void(QIODevice&)>& write);

} // namespace platform
