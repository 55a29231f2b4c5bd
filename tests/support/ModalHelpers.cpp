/*
 * Watches for modal boxes with a timer that keeps firing inside the nested event loop of a
 * blocking box. Poll records and closes tip and confirmation boxes first, then offers another
 * active modal window to the queued handlers. Answers and handlers must be queued before the box
 * opens, or the defaults apply. WaitFor keeps the event loop turning, and with it the timer, until
 * a condition holds.
 */
#include "tests/support/ModalHelpers.h"

#include "shell/MessageBoxDlg.h"
#include "shell/TipDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <algorithm>

ModalDriver::ModalDriver() {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &ModalDriver::Poll);
    timer_.start();
}

ModalDriver::~ModalDriver() = default;

void ModalDriver::AnswerConfirms(std::vector<int> answers) {
    // Appended, so answers from an earlier call are used up first.
    answers_.insert(answers_.end(), answers.begin(), answers.end());
}

void ModalDriver::OnModal(std::function<bool(QWidget*)> handler) {
    handlers_.push_back(std::move(handler));
}

void ModalDriver::Poll() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        if (auto* tip = qobject_cast<CTipDlg*>(w)) {
            // Closing hides it at once, so a box is only ever seen once.
            tips_.push_back(tip->Text());
            tip->reject();
            continue;
        }
        if (auto* box = qobject_cast<CMessageBoxDLg*>(w)) {
            confirms_.push_back(box->Text());
            int answer = 2;
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
            box->done(answer);
            continue;
        }
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // Tip and confirmation boxes belong to the loop above and are not passed to handlers.
        if (qobject_cast<CTipDlg*>(modal) || qobject_cast<CMessageBoxDLg*>(modal))
            return;
        for (size_t i = 0; i < handlers_.size(); ++i) {
            if (handlers_[i](modal)) {
                handlers_.erase(handlers_.begin() + static_cast<long>(i));
                // The erase has shifted the later handlers, and the window is dealt with, so the
                // search ends here.
                break;
            }
        }
    }
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // Tested before the clock, so a condition that already holds succeeds even with a timeout of
    // 0.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}
