/*
 * Refuses to start when no display variable is set, otherwise applies font and Qt texts before
 * building the window and running its event loop.
 */
#include "Unit1.h"

#include "platform/QtTranslations.h"
#include "platform/WindowFont.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    // Without a display Qt would abort with a long message; say it plainly.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "binomial: no display to open the window on; run it under Xvfb: xvfb-run -a %s\n",
                     argv[0]);
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setFont(platform::windowFont());
    platform::useTraditionalChineseQtTexts(application);
    // Declared after the application, so it is destroyed first: widgets must not outlive
    // QApplication.
    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
