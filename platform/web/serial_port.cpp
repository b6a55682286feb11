// The serial port's primitives in a browser: Web Serial, through the functions of
// web_serial.js. The clock is the page's high-resolution clock.
//
// A write waits until the port's stream has taken its bytes, within the write's time-out;
// each wait of the transfer yields to the page until its end (a pacing wait is a minimum
// here too). A read takes what the page's read loop has collected, without waiting. Opening,
// closing, the modem lines and the waits suspend the program until the browser is done (Asyncify);
// when another suspension is in flight (a modal dialog's), they fall back to what needs no waiting.

#include "web_serial.h"

#include "platform/serial_port.h"

#include "device/line_mode.h"
#include "device/serial_link.h"

#include "suspending_js.h"

#include <emscripten.h>
#include <emscripten/em_js.h>

#include <cstring>

EM_JS(int, veltrix_serial_available, (), { return Module.veltrixSerial.available ? 1 : 0; });
EM_JS(int, veltrix_serial_port_count, (), { return Module.veltrixSerial.ports.length; });
EM_JS(int, veltrix_serial_waiting, (), { return Module.veltrixSerial.waiting > 0 ? 1 : 0; });
EM_JS(void, veltrix_serial_reason, (char* buffer, int size),
      { stringToUTF8(Module.veltrixSerial.lastReason, buffer, size); });
VELTRIX_SUSPENDING_JS(int, veltrix_serial_open,
                      (int index, int baud, int dataBits, int parity, int stopBits),
                      "{ return Module.veltrixSerial.open(index, baud, dataBits, "
                      "['none', 'even', 'odd'][parity], stopBits); }");
VELTRIX_SUSPENDING_JS(int, veltrix_serial_close, (), "{ return Module.veltrixSerial.close(); }");
VELTRIX_SUSPENDING_JS(int, veltrix_serial_set_line, (int dtr, int on),
                      "{ return Module.veltrixSerial.setLine(dtr !== 0, on !== 0); }");
VELTRIX_SUSPENDING_JS(int, veltrix_serial_sleep, (double ms),
                      "{ return Module.veltrixSerial.sleep(ms); }");
VELTRIX_SUSPENDING_JS(int, veltrix_serial_request, (),
                      "{ return Module.veltrixSerial.request(); }");
VELTRIX_SUSPENDING_JS(int, veltrix_serial_write, (const char* bytes, int length, int timeoutMs),
                      "{ return Module.veltrixSerial.write(HEAPU8.slice(bytes, bytes + length), "
                      "timeoutMs); }");
EM_JS(int, veltrix_serial_bytes_waiting, (), { return Module.veltrixSerial.waitingBytes(); });
EM_JS(int, veltrix_serial_take, (), { return Module.veltrixSerial.take(); });
EM_JS(int, veltrix_serial_take_into, (char* buffer, int size),
      { return Module.veltrixSerial.takeInto(HEAPU8, buffer, size); });
EM_JS(double, veltrix_serial_take_lost, (), { return Module.veltrixSerial.takeLost(); });
EM_JS(int, veltrix_serial_broken, (), { return Module.veltrixSerial.broken ? 1 : 0; });
EM_JS(void, veltrix_serial_purge, (), { Module.veltrixSerial.purge(); });

namespace SerialLink {
namespace {

// Why an open failed, as the platform's error number.
enum OpenError : unsigned long { NoWebSerial = 1, NoPortOfThePage = 2 };

std::string lastReason() {
    char buffer[512] = {};
    veltrix_serial_reason(buffer, sizeof buffer);
    return buffer;
}

// 1 for "WEB1", 0 for a name that names no granted port's place.
int portNumber(const std::string& name) {
    if (name.size() < 4 || name.compare(0, 3, "WEB") != 0 || name[3] == '0')
        return 0;
    int number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || number > 999)
            return 0;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

} // namespace

bool WebSerialAvailable() {
    return veltrix_serial_available() != 0;
}

std::string WebSerialMissingReason() {
    if (WebSerialAvailable())
        return {};
    return "this browser has no Web Serial, so the page cannot reach a board from here: "
           "upload from Chrome or Edge (on a computer or a Chromebook), over https or from "
           "localhost; the simulator works in every browser";
}

std::vector<std::string> GrantedWebSerialPorts() {
    std::vector<std::string> names;
    for (int i = 1; i <= veltrix_serial_port_count(); ++i)
        names.push_back("WEB" + std::to_string(i));
    return names;
}

std::string RequestWebSerialPort() {
    const int number = veltrix_serial_request();
    return number > 0 ? "WEB" + std::to_string(number) + ":" : std::string();
}

bool WebSerialWaiting() {
    return veltrix_serial_waiting() != 0;
}

namespace platform {

const bool DevicesAreFiles = false;

std::string devicePath(const std::string& deviceName, const std::string&) {
    if (!WebSerialAvailable())
        return "this browser";
    // "WEB10:" and above come with Windows' device prefix (SplitPortSpec).
    const std::size_t prefix = std::strlen(DevicePrefix);
    const std::string name =
        deviceName.compare(0, prefix, DevicePrefix) == 0 ? deviceName.substr(prefix) : deviceName;
    // Any other name reaches openDevice, whose reason tells how a page gets its ports.
    return name;
}

std::intptr_t openDevice(const std::string& path, unsigned long& error) {
    if (!WebSerialAvailable()) {
        error = NoWebSerial;
        return NoHandle;
    }
    if (portNumber(path) == 0) {
        error = NoPortOfThePage;
        return NoHandle;
    }
    // Web Serial opens a port together with its line settings: configureLine opens it, and
    // finds out whether the page holds a grant for it.
    return portNumber(path);
}

unsigned long lockDevice(std::intptr_t) {
    return 0; // the browser gives a port to one page at a time
}

void closeDevice(std::intptr_t) {
    veltrix_serial_close();
}

void closeUnlocked(std::intptr_t) {} // lockDevice never refuses

std::string configureLine(std::intptr_t handle, const std::string& settings,
                          const ReasonWords& words) {
    const auto mode = veltrix::ParseLineMode(settings);
    if (!mode)
        return "the line settings \"" + settings + "\" are no valid settings text";
    using Parity = veltrix::LineMode::Parity;
    using StopBits = veltrix::LineMode::StopBits;
    // Web Serial knows 7 and 8 data bits, 1 and 2 stop bits, no, even and odd parity.
    if (mode->dataBits < 7 || mode->stopBits == StopBits::OnePointFive ||
        mode->parity == Parity::Mark || mode->parity == Parity::Space)
        return "the browser cannot take the line settings \"" + settings + "\"";
    const int parity = mode->parity == Parity::None ? 0 : mode->parity == Parity::Even ? 1 : 2;
    const int stopBits = mode->stopBits == StopBits::Two ? 2 : 1;
    switch (veltrix_serial_open(static_cast<int>(handle), static_cast<int>(mode->baud),
                                mode->dataBits, parity, stopBits)) {
    case 0:
        return {};
    case 2:
        return "no port is granted to this page under this name: choose \"" +
               std::string(ChooserEntry) + "\" in the port selector and pick the board's port; " +
               words.ports();
    default:
        return lastReason();
    }
}

std::string explainOpenError(const std::string& path, unsigned long error,
                             const ReasonWords& words) {
    if (error == NoWebSerial)
        return WebSerialMissingReason();
    return "\"" + path +
           "\" names no port of this page: a page reaches the ports granted to it, "
           "\"WEB1:\" and on; choose \"" +
           std::string(ChooserEntry) + "\" in the port selector to grant one; " + words.ports();
}

bool setModemLine(std::intptr_t, bool dtr, bool on) {
    return veltrix_serial_set_line(dtr ? 1 : 0, on ? 1 : 0) != 0;
}

bool applyTimeouts(std::intptr_t, const Timeouts&) {
    return true; // reads never wait; each write gets its time-out
}

std::int32_t readByte(std::intptr_t, const Timeouts&) {
    return veltrix_serial_take();
}

std::int32_t readAvailable(std::intptr_t, char* buffer, std::int32_t size, std::int32_t) {
    const std::int32_t count = veltrix_serial_take_into(buffer, size);
    return count == 0 && veltrix_serial_broken() ? -1 : count;
}

bool write(std::intptr_t, const char* bytes, std::size_t length, const Timeouts& timeouts,
           unsigned long& error) {
    const int timeoutMs =
        timeouts.writeConstantMs + timeouts.writeMultiplierMs * static_cast<int>(length);
    switch (veltrix_serial_write(bytes, static_cast<int>(length), timeoutMs)) {
    case 0:
        return true;
    case 2:
        error = 0; // the stream took nothing within the time-out
        return false;
    default:
        error = 1; // the stream refused the bytes: the port is gone, its reason in lastReason
        return false;
    }
}

std::string writeErrorReason(unsigned long) {
    // The browser's words end in a full stop of their own ("The device has been lost.").
    std::string reason = lastReason();
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' '))
        reason.pop_back();
    return reason;
}

void purge(std::intptr_t) {
    veltrix_serial_purge();
}

void purgeTransmit(std::intptr_t) {} // the page's writes leave at once

std::int32_t bytesWaiting(std::intptr_t) {
    return veltrix_serial_bytes_waiting();
}

std::uint64_t takeBytesLost(std::intptr_t) {
    return static_cast<std::uint64_t>(veltrix_serial_take_lost());
}

std::int64_t counter() {
    return static_cast<std::int64_t>(emscripten_get_now() * 1000.0); // microseconds
}

double msPerTick() {
    return 0.001;
}

const double InitialMsPerTick = 0.001;
const bool SleepsBeforeTimeBase = true;

// The page's sleep yields to its tasks until the very end; what is left is a task's length.
const double SpinMarginMs = 0.05;

void sleepMs(double ms) {
    veltrix_serial_sleep(ms);
}

} // namespace platform

} // namespace SerialLink
