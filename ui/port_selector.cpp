#include "port_selector.h"

#include "device/serial_ports.h"

#include <QSignalBlocker>

void PortSelector::offerPresentPorts() {
    // Offering more ports is no change of the chosen port.
    const QSignalBlocker blocker(this);
    for (const std::string& port : veltrix::PresentPortTexts()) {
        const QString text = QString::fromStdString(port);
        if (findText(text) < 0)
            addItem(text);
    }
}

void PortSelector::showPopup() {
    offerPresentPorts();
    QComboBox::showPopup();
}
