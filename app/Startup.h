#pragma once
// Start-up and its one error report: whatever goes wrong while the main
// window is made or the message loop runs is shown in an error box, and the
// program then ends with a failure status so that a launcher or script knows.

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace hexhive {

using MainWindowFactory = std::function<std::unique_ptr<QWidget>()>;
using ErrorReporter = std::function<void(const QString& message)>;

inline constexpr int kStartupFailed = 1;

// The error's text with a full stop added when it does not end with one.
[[nodiscard]] QString StartupErrorText(const QString& what);

// Shows the error in a critical message box under the application's title.
void ShowStartupError(const QString& message);

// Tunes the process for a long-running game (helper threads, large pictures),
// makes the main window, shows it and runs the message loop. Returns the
// loop's status, or kStartupFailed after reporting an error.
int RunMainWindow(const MainWindowFactory& makeWindow, const ErrorReporter& report);

} // namespace hexhive
