// HexHive: the entry. No command line or environment is read; the player's
// settings are the desktop's usual settings file.

#include "app/Startup.h"
#include "host/TForm1.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The name gives the window class "hexhive", which the desktop entry names,
    // so that task bars group the window with its launcher and show its icon.
    QApplication::setApplicationName("hexhive");
    // Qt's own files of the program go under this name.
    QApplication::setOrganizationName("hexhive");
    QApplication::setApplicationDisplayName("HexHive");
    QApplication::setDesktopFileName("io.github.hexhive.HexHive");
    QApplication::setWindowIcon(QIcon(":/icon/io.github.hexhive.HexHive.svg"));
    return hexhive::RunMainWindow([] { return std::make_unique<hexhive::TForm1>(); },
                                  hexhive::ShowStartupError);
}
