#pragma once
// Driving modal boxes from a test: a test cannot click a box that blocks
// its own thread, so a watcher polls for boxes while they run and records
// or answers them.

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

class ModalDriver : public QObject {
public:
    ModalDriver();
    ~ModalDriver() override;

    // Every tip box seen, in order. Tip boxes are closed at once.
    const std::vector<QString>& Tips() const { return tips_; }
    // Every confirmation box seen, in order.
    const std::vector<QString>& Confirms() const { return confirms_; }

    // Each confirmation box is answered with the next answer (1 = OK,
    // 2 = Cancel); without one left it is answered 2.
    void AnswerConfirms(std::vector<int> answers);

    // Called for every other modal window; return true when it was handled
    // (the handler is then dropped). Handlers are tried in order.
    void OnModal(std::function<bool(QWidget*)> handler);

private:
    void Poll();

    QTimer timer_;
    std::vector<QString> tips_;
    std::vector<QString> confirms_;
    std::deque<int> answers_;
    std::vector<std::function<bool(QWidget*)>> handlers_;
};

// Catches what a window asks the desktop to open, in place of the desktop:
//   UrlCatcher catcher;
//   QDesktopServices::setUrlHandler("file", &catcher, "Open");
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls.push_back(url); }
};

// Runs the event loop until `done` returns true or `timeoutMs` passed.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);
