#include "app/Startup.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace hexhive {

QString StartupErrorText(const QString& what) {
    return what.endsWith('.') ? what : what + '.';
}

void ShowStartupError(const QString& message) {
    QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), message);
}

int RunMainWindow(const MainWindowFactory& makeWindow, const ErrorReporter& report) {
    try {
        const std::unique_ptr<QWidget> window = makeWindow();
        window->show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        report(StartupErrorText(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        report(StartupErrorText("An unknown error stopped the game"));
    }
    return kStartupFailed;
}

} // namespace hexhive
