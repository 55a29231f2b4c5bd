#pragma once
// Follows video devices coming and going: a udev monitor on the
// video4linux subsystem, or, where no udev daemon sends events (containers,
// sandboxes), inotify on the device folder for video nodes. Lives on the
// thread that creates it (the user-interface thread) and tells through a
// signal from there.

#include "capture/usb/UsbLog.h"

#include <QObject>

#include <memory>
#include <string>

class QSocketNotifier;
struct udev;
struct udev_monitor;

class UsbDeviceMonitor : public QObject {
    Q_OBJECT
public:
    enum class Source { None, Udev, Inotify };

    struct Options {
        // Watched for names beginning with "video" when udev cannot be used.
        std::string fallbackDirectory = "/dev";
        // False: use the fallback even where udev runs.
        bool useUdev = true;
    };

    explicit UsbDeviceMonitor(UsbLogSink log, QObject* parent = nullptr);
    UsbDeviceMonitor(UsbLogSink log, const Options& options, QObject* parent = nullptr);
    ~UsbDeviceMonitor() override;

    Source Watching() const { return source_; }

signals:
    // One or more video devices came or went (or changed); sent once for
    // the events read together.
    void devicesChanged();

private:
    bool StartUdev();
    bool StartInotify(const std::string& directory);
    void ReadUdevEvents();
    void ReadInotifyEvents();

    UsbLogSink log_;
    Source source_ = Source::None;
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    int inotifyFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};
