// HexHive: the entry. No command line, environment or settings are read.

#include "app/Startup.h"
#include "host/TForm1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("hexhive");
    QApplication::setApplicationDisplayName("HexHive");
    return hexhive::RunMainWindow([] { return std::make_unique<hexhive::TForm1>(); },
                                  hexhive::ShowStartupError);
}
