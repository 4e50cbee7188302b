#pragma once
// The one application object of a test program, made on first use: the
// serial port's notifiers and the event loops of the Qt adapters want one,
// and a second would be a fault whichever test made the first.
#include <QCoreApplication>

namespace zt::test {

inline QCoreApplication& testApp() {
    static int argc = 1;
    static char name[] = "zt640hn-tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

} // namespace zt::test
