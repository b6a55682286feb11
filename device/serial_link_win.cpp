// Windows backend of SerialLink: the Win32 serial-communication calls on one held handle,
// and the performance counter for the clock.
//
// Device names are opened as SplitPortSpec gives them, prefix and all (serial_link.h).
// Reads and writes are synchronous (no FILE_FLAG_OVERLAPPED).

#include "serial_link_win.h"
#include "serial_link.h"
#include "serial_link_detail.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace SerialLink {
namespace {

HANDLE PortHandle = INVALID_HANDLE_VALUE;
// Until StartTimeBase reads the real frequency: a counter of about 1.19 MHz.
double MsPerTick = 0.000838;
std::int64_t TimeBaseStart = 0;
bool TimeBaseStarted = false;

bool PortHeld() {
    return PortHandle != INVALID_HANDLE_VALUE;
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

// "Windows error 5: Access is denied."
std::string SystemMessage(DWORD error) {
    std::string text = "Windows error " + std::to_string(error);
    char buffer[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, buffer, sizeof buffer, nullptr);
    std::string message(buffer, length);
    // The reason is one line.
    for (char& c : message)
        if (c == '\r' || c == '\n')
            c = ' ';
    while (!message.empty() && (message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message.empty() ? text : text + ": " + message;
}

// The open may raise DTR and RTS; a board that resets on DTR must see them low at once.
void LowerModemLines() {
    detail::NotifyModemLine("DTR", false);
    detail::NotifyModemLine("RTS", false);
    EscapeCommFunction(PortHandle, CLRDTR);
    EscapeCommFunction(PortHandle, CLRRTS);
}

} // namespace

std::int32_t OpenPort(const std::string& spec) {
    ClosePort();
    const SplitSpec split = SplitPortSpec(spec);
    if (split.deviceName.empty()) {
        detail::SetOpenFailureReason(detail::UnnamedPortReason(split.deviceName));
        return 0;
    }
    // Share mode 0: the port is ours alone until ClosePort or the next OpenPort.
    PortHandle = CreateFileA(split.deviceName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (!PortHeld()) {
        detail::SetOpenFailureReason(ExplainOpenError(split.deviceName, GetLastError()));
        return 0;
    }
    // The driver may raise the lines as the port opens, as it did when last closed.
    LowerModemLines();

    std::string refused;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(PortHandle, &dcb);
    // A settings text that does not parse must not be reported as applied: the device would
    // keep whatever speed it had before.
    if (!BuildCommDCBA(split.settings.c_str(), &dcb)) {
        refused = "the line settings \"" + split.settings + "\" are no valid settings text";
    } else {
        SetLineFlags(dcb);
        if (!SetCommState(PortHandle, &dcb)) {
            const DWORD error = GetLastError();
            refused = "the port refused the line settings \"" + split.settings + "\"";
            if (error == ERROR_INVALID_PARAMETER)
                refused += ": it cannot run at " + std::to_string(dcb.BaudRate) + " baud";
            else
                refused += " (" + SystemMessage(error) + ")";
        }
    }
    LowerModemLines(); // whether or not the settings were taken
    detail::SetOpenFailureReason(refused.empty() ? std::string()
                                                 : split.deviceName + ": " + refused);
    SetPortTimeouts(DefaultTimeoutMs);
    return refused.empty() ? 1 : 0;
}

std::string ExplainOpenError(const std::string& device, unsigned long error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return device + ": " + detail::Cause("no such port", SystemMessage(error)) + "; " +
               detail::PresentPorts();
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return device + ": " + detail::Cause("", SystemMessage(error) + ", ") +
               "in use by another program; close it, then " + detail::TryAgain();
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_NOT_READY:
    case ERROR_DEVICE_NOT_CONNECTED:
        return device + ": the device does not answer (" + SystemMessage(error) +
               "): no serial hardware stands behind this port, or the adapter was unplugged; " +
               detail::PresentPorts();
    default:
        return device + ": " + SystemMessage(error);
    }
}

bool SetPortTimeouts(std::int32_t constantMs) {
    const detail::Timeouts wanted = detail::TimeoutsFor(constantMs);
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = static_cast<DWORD>(wanted.readIntervalMs);
    timeouts.ReadTotalTimeoutMultiplier = static_cast<DWORD>(wanted.readMultiplierMs);
    timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(wanted.readConstantMs);
    timeouts.WriteTotalTimeoutMultiplier = static_cast<DWORD>(wanted.writeMultiplierMs);
    timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(wanted.writeConstantMs);
    return PortHeld() && SetCommTimeouts(PortHandle, &timeouts);
}

void ClosePort() {
    if (!PortHeld())
        return;
    CloseHandle(PortHandle);
    PortHandle = INVALID_HANDLE_VALUE;
}

std::int32_t ReadByte() {
    if (!PortHeld())
        return -1;
    unsigned char byte = 0;
    DWORD got = 0;
    if (ReadFile(PortHandle, &byte, 1, &got, nullptr) && got == 1)
        return byte;
    return -1;
}

std::int32_t ReadAvailable(char* buffer, std::int32_t size, std::int32_t waitMs) {
    if (!PortHeld())
        return -1;
    const double deadline = ElapsedMs() + waitMs;
    for (;;) {
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(PortHandle, &errors, &status))
            return -1; // the adapter was unplugged
        if (status.cbInQue > 0) {
            const DWORD want = std::min<DWORD>(status.cbInQue, static_cast<DWORD>(size));
            DWORD got = 0;
            if (!ReadFile(PortHandle, buffer, want, &got, nullptr))
                return -1;
            return static_cast<std::int32_t>(got);
        }
        if (ElapsedMs() >= deadline)
            return 0;
        Sleep(1);
    }
}

bool SendText(const std::string& text) {
    if (!PortHeld())
        return false;
    const DWORD length = static_cast<DWORD>(std::strlen(text.c_str()));
    DWORD written = 0;
    // A write that timed out still succeeds on Windows; the bytes it left out make it fail.
    return WriteFile(PortHandle, text.data(), length, &written, nullptr) && written == length;
}

void PurgePort() {
    if (!PortHeld())
        return;
    PurgeComm(PortHandle, PURGE_TXCLEAR);
    PurgeComm(PortHandle, PURGE_RXCLEAR);
}

std::int32_t BytesWaiting() {
    if (!PortHeld())
        return 0;
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(PortHandle, &errors, &status))
        return 0;
    return static_cast<std::int32_t>(status.cbInQue);
}

bool SetDtr(bool on) {
    detail::NotifyModemLine("DTR", on);
    return PortHeld() && EscapeCommFunction(PortHandle, on ? SETDTR : CLRDTR);
}

bool SetRts(bool on) {
    detail::NotifyModemLine("RTS", on);
    return PortHeld() && EscapeCommFunction(PortHandle, on ? SETRTS : CLRRTS);
}

void StartTimeBase() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    MsPerTick = static_cast<double>(1000.0L / static_cast<long double>(frequency.QuadPart));
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    TimeBaseStart = now.QuadPart;
    TimeBaseStarted = true;
}

double ElapsedMs() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart - TimeBaseStart) * MsPerTick;
}

namespace detail {
// Sleep wakes on the system's timer tick, up to 15.6 ms late.
const double SpinMarginMs = 17;

void SleepMs(double ms) {
    // Before StartTimeBase the clock's factor is not the counter's: a millisecond of the
    // clock is no millisecond of Sleep, so the whole wait is spun.
    if (TimeBaseStarted)
        Sleep(static_cast<DWORD>(ms));
}
} // namespace detail

} // namespace SerialLink
