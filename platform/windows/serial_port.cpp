// The serial port's primitives on Windows: the Win32 serial-communication calls on one
// handle, and the performance counter for the clock.
//
// Device names are opened as SplitPortSpec gives them, prefix and all (serial_link.h). Why
// an open failed: open_failure.cpp.
// Reads and writes are synchronous (no FILE_FLAG_OVERLAPPED).

#include "platform/serial_port.h"
#include "system_reason.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace SerialLink {
namespace {

HANDLE win(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The board protocol needs every byte unchanged and the modem lines under our control
// alone: the flag word of the control block becomes exactly 1 (fBinary only).
void SetLineFlags(DCB& dcb) {
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fAbortOnError = FALSE;
    dcb.fDummy2 = 0;
}

double nowMs() {
    return static_cast<double>(platform::counter()) * platform::msPerTick();
}

} // namespace

namespace platform {

const bool DevicesAreFiles = false;

std::string devicePath(const std::string& deviceName, const std::string&) {
    return deviceName;
}

std::intptr_t openDevice(const std::string& path, unsigned long& error) {
    // Share mode 0: the port is ours alone until it is closed.
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return NoHandle;
    }
    return reinterpret_cast<std::intptr_t>(handle);
}

unsigned long lockDevice(std::intptr_t) {
    return 0; // share mode 0 has locked it
}

void closeDevice(std::intptr_t handle) {
    CloseHandle(win(handle));
}

void closeUnlocked(std::intptr_t handle) {
    CloseHandle(win(handle));
}

std::string configureLine(std::intptr_t handle, const std::string& settings, const ReasonWords&) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(win(handle), &dcb);
    // A settings text that does not parse must not be reported as applied: the device would
    // keep whatever speed it had before.
    if (!BuildCommDCBA(settings.c_str(), &dcb))
        return "the line settings \"" + settings + "\" are no valid settings text";
    SetLineFlags(dcb);
    if (SetCommState(win(handle), &dcb))
        return {};
    const DWORD error = GetLastError();
    const std::string refused = "the port refused the line settings \"" + settings + "\"";
    if (error == ERROR_INVALID_PARAMETER)
        return refused + ": it cannot run at " + std::to_string(dcb.BaudRate) + " baud";
    return refused + " (" + veltrix::windowsReason(error) + ")";
}

bool setModemLine(std::intptr_t handle, bool dtr, bool on) {
    const DWORD function = dtr ? (on ? SETDTR : CLRDTR) : (on ? SETRTS : CLRRTS);
    return EscapeCommFunction(win(handle), function);
}

bool applyTimeouts(std::intptr_t handle, const Timeouts& wanted) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = static_cast<DWORD>(wanted.readIntervalMs);
    timeouts.ReadTotalTimeoutMultiplier = static_cast<DWORD>(wanted.readMultiplierMs);
    timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(wanted.readConstantMs);
    timeouts.WriteTotalTimeoutMultiplier = static_cast<DWORD>(wanted.writeMultiplierMs);
    timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(wanted.writeConstantMs);
    return SetCommTimeouts(win(handle), &timeouts);
}

std::int32_t readByte(std::intptr_t handle, const Timeouts&) {
    unsigned char byte = 0;
    DWORD got = 0;
    if (ReadFile(win(handle), &byte, 1, &got, nullptr) && got == 1)
        return byte;
    return -1;
}

std::int32_t readAvailable(std::intptr_t handle, char* buffer, std::int32_t size,
                           std::int32_t waitMs) {
    const double deadline = nowMs() + waitMs;
    for (;;) {
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(win(handle), &errors, &status))
            return -1; // the adapter was unplugged
        if (status.cbInQue > 0) {
            const DWORD want = std::min<DWORD>(status.cbInQue, static_cast<DWORD>(size));
            DWORD got = 0;
            if (!ReadFile(win(handle), buffer, want, &got, nullptr))
                return -1;
            return static_cast<std::int32_t>(got);
        }
        if (nowMs() >= deadline)
            return 0;
        Sleep(1);
    }
}

bool write(std::intptr_t handle, const char* bytes, std::size_t length, const Timeouts&,
           unsigned long& error) {
    DWORD written = 0;
    error = 0;
    if (!WriteFile(win(handle), bytes, static_cast<DWORD>(length), &written, nullptr)) {
        error = GetLastError();
        return false;
    }
    // A write that timed out still succeeds on Windows; the bytes it left out make it fail.
    return written == length;
}

std::string writeErrorReason(unsigned long error) {
    return veltrix::windowsReason(error); // a serial port refuses a write only when it is gone
}

void purge(std::intptr_t handle) {
    PurgeComm(win(handle), PURGE_TXCLEAR);
    PurgeComm(win(handle), PURGE_RXCLEAR);
}

void purgeTransmit(std::intptr_t handle) {
    PurgeComm(win(handle), PURGE_TXCLEAR);
}

std::int32_t bytesWaiting(std::intptr_t handle) {
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(win(handle), &errors, &status))
        return 0;
    return static_cast<std::int32_t>(status.cbInQue);
}

std::uint64_t takeBytesLost(std::intptr_t) {
    return 0; // the driver drops without a count
}

std::int64_t counter() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double msPerTick() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(1000.0L / static_cast<long double>(frequency.QuadPart));
}

// Until StartTimeBase reads the real frequency: a counter of about 1.19 MHz. A millisecond
// of that guess is no millisecond of Sleep, so waits before it are spun.
const double InitialMsPerTick = 0.000838;
const bool SleepsBeforeTimeBase = false;

// Sleep wakes on the system's timer tick, up to 15.6 ms late.
const double SpinMarginMs = 17;

void sleepMs(double ms) {
    Sleep(static_cast<DWORD>(ms));
}

} // namespace platform

} // namespace SerialLink
