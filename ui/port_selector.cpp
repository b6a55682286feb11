#include "port_selector.h"

#include "device/port_names.h"

#include <QSerialPortInfo>
#include <QSignalBlocker>

void PortSelector::offerPresentPorts() {
    // Offering more ports is no change of the chosen port.
    const QSignalBlocker blocker(this);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString text =
            QString::fromStdString(veltrix::PortTextForSystemPort(info.portName().toStdString()));
        if (!text.isEmpty() && findText(text) < 0)
            addItem(text);
    }
}

void PortSelector::showPopup() {
    offerPresentPorts();
    QComboBox::showPopup();
}
