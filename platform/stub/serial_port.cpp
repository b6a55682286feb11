// A serial port that never opens, over the standard library's clock: the least a platform
// gives before it has serial ports of its own.

#include "platform/serial_port.h"

#include <chrono>
#include <thread>

namespace SerialLink::platform {

const bool DevicesAreFiles = false;

std::string devicePath(const std::string& deviceName, const std::string&) {
    return deviceName;
}

std::intptr_t openDevice(const std::string&, unsigned long& error) {
    error = 1;
    return NoHandle;
}

unsigned long lockDevice(std::intptr_t) {
    return 0;
}

void closeDevice(std::intptr_t) {}

void closeUnlocked(std::intptr_t) {}

std::string configureLine(std::intptr_t, const std::string&, const ReasonWords&) {
    return {};
}

std::string explainOpenError(const std::string& path, unsigned long, const ReasonWords&) {
    return path + ": this system has no serial ports in this program yet";
}

bool setModemLine(std::intptr_t, bool, bool) {
    return false;
}

bool applyTimeouts(std::intptr_t, const Timeouts&) {
    return false;
}

std::int32_t readByte(std::intptr_t, const Timeouts&) {
    return -1;
}

std::int32_t readAvailable(std::intptr_t, char*, std::int32_t, std::int32_t) {
    return -1;
}

bool write(std::intptr_t, const char*, std::size_t, const Timeouts&, unsigned long& error) {
    error = 1;
    return false;
}

std::string writeErrorReason(unsigned long) {
    return "the port is gone";
}

void purge(std::intptr_t) {}

void purgeTransmit(std::intptr_t) {}

std::int32_t bytesWaiting(std::intptr_t) {
    return 0;
}

std::uint64_t takeBytesLost(std::intptr_t) {
    return 0; // nothing is received
}

std::int64_t counter() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double msPerTick() {
    return 1e-6;
}

const double InitialMsPerTick = 1e-6;
const bool SleepsBeforeTimeBase = true;
const double SpinMarginMs = 2; // a guess at how late a sleep of the standard library wakes

void sleepMs(double ms) {
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

} // namespace SerialLink::platform
