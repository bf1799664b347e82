#pragma once
// The score commands answer from a thread of their own: tests that read what
// they wrote wait for the answers, to a deadline.

#include "host/TForm1.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace hexhive::test {

// True once every score command sent has written its answer into the scene.
inline bool SettleScoreWork(const TForm1& form, int deadlineMs = 10000) {
    QElapsedTimer waited;
    waited.start();
    while (form.ScoreWorkPending() > 0 && waited.elapsed() < deadlineMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return form.ScoreWorkPending() == 0;
}

} // namespace hexhive::test
