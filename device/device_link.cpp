#include "device_link.h"

#include "settings_file.h"

#include "program/errors.h"
#include "program/parse_number.h"
#include "program/program_line.h"
#include "program/program_size.h"
#include "program/text.h"

#include <algorithm>
#include <vector>

namespace veltrix {

namespace {
constexpr double FlushWaitMs = 1000;
constexpr double SettleWaitMs = 200; // after the modem lines, before the header
constexpr int BytesPerTick = 4;
const std::string CR = "\r";
} // namespace

std::string LostBytesText(std::uint64_t count) {
    // The ellipsis is no character of a byte (CharacterForByte): it cannot come from the board.
    return "\u2026(" + std::to_string(count) + (count == 1 ? " byte" : " bytes") + " lost)\u2026";
}

std::string CharacterForByte(std::uint8_t byte) {
    return latin1ToUtf8(std::string(1, static_cast<char>(byte)));
}

void DeviceLink::openPort() {
    goneNoted_ = false;
    PortOk = (DevicePath.empty() ? port_.OpenPort(PortSpec)
                                 : port_.OpenDevice(DevicePath, LineSettings)) != 0;
}

bool DeviceLink::send(const std::string& text) {
    if (port_.SendText(text) || !port_.WriteFailed())
        return true; // sent, or no port held: nothing to show, as ever
    PortOk = false;
    edit8_.setText("COM error");
    monitor.conversation.note(port_.FailureReason(), seconds());
    return false;
}

void DeviceLink::SetConnection(const std::string& portText, const std::string& boardText) {
    PortName = portText;
    BoardName = boardText;
    PortSpec = PortName + LineSettings;
}

bool DeviceLink::Open() {
    openPort();
    setDtrForBoard();
    return PortOk;
}

void DeviceLink::setDtrForBoard() {
    port_.SetDtr(RaisesDtr(BoardName));
}

void DeviceLink::ReadSettings() {
    if (const auto settings = ReadSettingsFile(settingsFile)) {
        PortName = settings->port;
        BoardName = settings->board;
    }
}

void DeviceLink::OpenAtStart(const std::string& boardText) {
    port_.StartTimeBase();
    SetConnection(PortName, boardText);
    openPort();
    if (!PortOk)
        edit8_.setText("COM error");
    setDtrForBoard();
}

void DeviceLink::SelectorChange(const std::string& portText, const std::string& boardText) {
    SetConnection(portText, boardText);
    openPort();
    edit8_.setText(PortOk ? "COM open" : "COM error");
    setDtrForBoard();
}

void DeviceLink::Close(const std::string& portText, const std::string& boardText) {
    port_.ClosePort();
    PortName = portText;
    BoardName = boardText;
    WriteSettingsFile(settingsFile, {PortName, BoardName});
}

void DeviceLink::TransferProgram(const TransferParameters& parameters) {
    // The words beyond the board's last address would land on its first ones.
    checkProgramFits(listing_);
    openPort();
    SentTrace.clear();
    TransferCancelled = false;
    if (!PortOk) {
        edit8_.setText("COM error");
        FlushPending = true;
        return;
    }
    setDtrForBoard();
    port_.SetRts(false);
    waitTakingReceived(SettleWaitMs);

    // Every word is read before the header goes out, so a broken line stops the transfer
    // before the board hears anything, and the header always counts exactly the words
    // that follow.
    std::vector<std::int32_t> words;
    const int last = listing_.lastProgramIndex();
    for (int i = Listing::FirstProgramIndex; i <= last; ++i) {
        if (const auto word = instructionWord(listing_.line(i)))
            words.push_back(*word);
    }
    if (CancelBeforeFirstByte && CancelBeforeFirstByte()) {
        TransferCancelled = true;
        return;
    }
    const std::string letter(1, parameters.commandLetter);
    const std::string count = std::to_string(words.size()); // the instruction count
    edit8_.setText(letter + count + "  ");
    mark((parameters.commandLetter == RunParameters.commandLetter ? "Run: " : "EEPROM: ") + count +
         (words.size() == 1 ? " word" : " words"));
    if (!send(letter + count + CR))
        return; // the port is closed: no flush, and "COM error" stays in view
    SentTrace = letter + count + "  ";
    showDuringWait(parameters.headerWaitMs);

    for (const std::int32_t word : words) {
        const std::string decimal = std::to_string(word);
        edit8_.append(decimal + " ");
        waitTakingReceived(parameters.displayWaitMs);
        if (!send(decimal + CR))
            return;
        SentTrace += decimal + " ";
        showDuringWait(parameters.wordWaitMs);
    }
    FlushPending = true;
}

void DeviceLink::showDuringWait(double ms) {
    // The transfer keeps the window from painting; the trace is painted here, inside the
    // wait, so that it grows on screen while the pacing stays as it is.
    const double start = port_.ElapsedMs();
    edit8_.showNow();
    waitTakingReceived(ms - (port_.ElapsedMs() - start));
}

void DeviceLink::waitTakingReceived(double ms, bool forEdit8) {
    // A driver's buffer holds some tens of milliseconds of a board at 1,000,000 baud (a
    // pseudo-terminal's more): 10 ms steps take it in time and leave the processor idle.
    constexpr double StepMs = 10;
    const double start = port_.ElapsedMs();
    for (;;) {
        TakeReceived(forEdit8);
        const double left = ms - (port_.ElapsedMs() - start);
        if (!(left > StepMs)) {
            port_.DelayMs(left); // the wait ends on time, not after one more read
            return;
        }
        port_.DelayMs(StepMs);
    }
}

void DeviceLink::TakeReceived(bool forEdit8) {
    // Bytes the port itself dropped (the page's queue) were lost for Edit8 as well.
    if (const std::uint64_t lost = port_.TakeBytesLost(); lost > 0 && forEdit8)
        received_.NoteLost(lost);
    char block[1 << 14];
    for (int reads = 0; reads < 64; ++reads) {
        const std::int32_t n = port_.ReadAvailable(block, sizeof block, 0);
        if (n < 0 && PortOk && !goneNoted_) {
            goneNoted_ = true;
            const std::string& name = DevicePath.empty() ? PortName : DevicePath;
            monitor.conversation.note(name + ": the board went away in the middle of what it "
                                             "sent (unplugged?); plug it in, then choose the "
                                             "port again",
                                      seconds());
        }
        if (n <= 0)
            return;
        const std::string_view got(block, static_cast<std::size_t>(n));
        monitor.conversation.received(got, seconds());
        if (forEdit8)
            received_.Add(got);
    }
}

std::string DeviceLink::TakeUnshown() {
    std::string unshown;
    for (ReceiveBuffer::Next next = received_.Take(); next.byte >= 0; next = received_.Take())
        unshown += static_cast<char>(next.byte);
    return unshown;
}

void DeviceLink::Stop() {
    mark("Stop");
    send("I");
}

void DeviceLink::Go() {
    mark("Go");
    send("J");
}

std::optional<std::uint8_t> DeviceLink::SendInputValue(const std::string& edit9Text) {
    // A pasted value brings its line end along, and blanks around it are no part of it.
    const char* const around = " \t\r\n";
    const std::size_t first = edit9Text.find_first_not_of(around);
    const std::string number =
        first == std::string::npos
            ? std::string()
            : edit9Text.substr(first, edit9Text.find_last_not_of(around) - first + 1);
    std::int32_t value = 0;
    try {
        value = ParseNumber(number);
    } catch (const ConversionError&) {
        return std::nullopt; // a broken hexadecimal number is ignored without a message
    }
    mark("Input value " + std::to_string(value));
    send(std::to_string(value) + CR);
    return static_cast<std::uint8_t>(value & 0xFF);
}

void DeviceLink::Edit9Change(const std::string& edit9Text) {
    if (!edit9Text.empty() && edit9Text.back() == '\r')
        edit8_.setText(edit9Text);
}

void DeviceLink::FlushIfPending() {
    if (!FlushPending)
        return;
    // What the purge would throw away goes to the monitor, not to Edit8.
    TakeReceived(false);
    received_.Clear();
    port_.TakeBytesLost();
    port_.PurgeTransmit();
    waitTakingReceived(FlushWaitMs, true);
    edit8_.setText("");
    FlushPending = false;
}

void DeviceLink::Timer1Timer() {
    FlushIfPending();
    TakeReceived(true);
    // The tick's bytes go into Edit8 in one append: the field is redrawn once per tick.
    std::string shown;
    for (int pass = 0; pass < BytesPerTick; ++pass) {
        const ReceiveBuffer::Next next = received_.Take();
        if (next.lostBefore > 0)
            shown += LostBytesText(next.lostBefore);
        if (next.byte < 0)
            break;
        const auto b = static_cast<std::uint8_t>(next.byte);
        shown += b == '\r' ? " \r" : CharacterForByte(b);
    }
    if (!shown.empty())
        edit8_.append(shown);
}

} // namespace veltrix
