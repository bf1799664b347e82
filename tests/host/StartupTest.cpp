/*
 * Passes RunMainWindow a function that makes the window and another that takes an error message,
 * then checks the status it returns. A maker that throws must lead to a message and
 * kStartupFailed, and a window that closes to 0 and no message. The program's own main supplies
 * the QApplication that both tests run under.
 */
#include "app/Startup.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <stdexcept>

namespace hexhive::test {
namespace {

TEST(Startup, AFailureIsReportedWithAFullStopAndEndsWithAFailureStatus) {
    const struct {
        const char* what;
        const char* shown;
    } cases[] = {{"cannot load the artwork", "cannot load the artwork."},
                 {"cannot load the artwork.", "cannot load the artwork."}};
    for (const auto& c : cases) {
        QString reported;
        const int status =
            RunMainWindow([&]() -> std::unique_ptr<QWidget> { throw std::runtime_error(c.what); },
                          [&](const QString& message) { reported = message; });
        EXPECT_EQ(status, kStartupFailed);
        EXPECT_NE(status, 0);
        EXPECT_EQ(reported, QString(c.shown));
    }
}

TEST(Startup, AWindowThatClosesEndsTheLoopWithStatusZero) {
    bool reported = false;
    const int status = RunMainWindow(
        [] {
            auto window = std::make_unique<QWidget>();
            window->setAttribute(Qt::WA_QuitOnClose);
            // Queued, so the close waits for the event loop; a direct call would come before
            // RunMainWindow has the window.
            QMetaObject::invokeMethod(window.get(), &QWidget::close, Qt::QueuedConnection);
            return window;
        },
        [&](const QString&) { reported = true; });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(reported);
}

} // namespace
} // namespace hexhive::test

int main(int argc, char** argv) {
    // Set before the QApplication, which chooses its platform plugin while it is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
