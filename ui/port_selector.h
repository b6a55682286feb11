#pragma once
// The port selector. Its list adds the serial ports present on the machine each time it
// opens: an adapter plugged in after start shows up, and start-up does not wait for the
// scan of the machine's serial devices. The scan opens no port (device/serial_ports.h).

#include <QComboBox>

class PortSelector : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    // Adds the present ports, under the port texts that open them, to those offered.
    void offerPresentPorts();
    void showPopup() override;
};
