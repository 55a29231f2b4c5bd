#pragma once
// The camera page of the settings window: the Wi-Fi and HTTP cameras'
// addresses, the HTTP camera's greeting and the USB camera's format in
// the window (Setup.ini [camera] and [usb_camera]), each network camera
// with a "try" button. A try runs on a thread of its own, bounded in time,
// so the window never waits on the network; its outcome is a tip, and why
// it failed goes to error.log. The examination window takes the settings
// up the next time it opens.

#include "settings/CameraLink.h"

#include <QWidget>
#include <atomic>
#include <thread>

class QComboBox;
class QLineEdit;
class QPushButton;

class CSetup_CameraDlg : public QWidget {
    Q_OBJECT
public:
    enum ControlId {
        IDC_WIFI_LABEL = 1270,
        IDC_WIFI = 1271,
        IDC_WIFI_TRY = 1272,
        IDC_HTTP_LABEL = 1273,
        IDC_HTTP = 1274,
        IDC_HTTP_TRY = 1275,
        IDC_GREETING_LABEL = 1276,
        IDC_GREETING = 1277,
        IDC_USB_LABEL = 1278,
        IDC_USB_FORMAT = 1279,
        IDC_SAVE = 1280,
        IDC_HINT = 1281,
    };

    // `cameras` outlives the page.
    explicit CSetup_CameraDlg(settings::CameraLink& cameras, QWidget* parent = nullptr);
    ~CSetup_CameraDlg() override;

    // What the fields say now.
    settings::CameraValues Values() const;
    void OnSave();
    // Tries the camera of `kind` at the address in its field; false when
    // no try started (a try under way, or the fields refused with a tip).
    bool OnTry(settings::CameraKind kind);
    bool Busy() const { return busy_; }

    QLineEdit* WifiField() const { return wifi_; }
    QLineEdit* HttpField() const { return http_; }
    QLineEdit* GreetingField() const { return greeting_; }
    QComboBox* UsbFormat() const { return usbFormat_; }
    QPushButton* TryButton(settings::CameraKind kind) const;

signals:
    // A try ended; `text` is what its tip said.
    void tried(bool answered, QString text);

private:
    // False (with its tip shown) when the fields cannot be used; the
    // greeting is checked only where it is needed.
    bool FieldsUsable(bool withGreeting);
    void SetBusy(bool busy);
    void Finish(settings::CameraAnswer answer, const QString& address, const QString& greeting);

    settings::CameraLink& cameras_;
    QLineEdit* wifi_ = nullptr;
    QLineEdit* http_ = nullptr;
    QLineEdit* greeting_ = nullptr;
    QComboBox* usbFormat_ = nullptr;
    QPushButton* wifiTry_ = nullptr;
    QPushButton* httpTry_ = nullptr;
    QPushButton* save_ = nullptr;
    std::atomic<bool> busy_{false};
    // Joined before the page goes, so no try outlives what it reports to.
    std::thread worker_;
};
