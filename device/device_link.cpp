#include "device_link.h"

#include "serial_link.h"
#include "settings_file.h"

#include "program/errors.h"
#include "program/parse_number.h"
#include "program/program_line.h"
#include "program/text.h"

#include <vector>

namespace veltrix {

namespace {
constexpr double FlushWaitMs = 1000;
constexpr double SettleWaitMs = 200; // after the modem lines, before the header
constexpr int BytesPerTick = 4;
const std::string CR = "\r";
} // namespace

std::string CharacterForByte(std::uint8_t byte) {
    return latin1ToUtf8(std::string(1, static_cast<char>(byte)));
}

void DeviceLink::openPort() {
    PortOk = SerialLink::OpenPort(PortSpec);
}

void DeviceLink::setDtrForBoard() {
    SerialLink::SetDtr(RaisesDtr(BoardName));
}

void DeviceLink::ReadSettings() {
    if (const auto settings = ReadSettingsFile(settingsFile)) {
        PortName = settings->port;
        BoardName = settings->board;
    }
}

void DeviceLink::OpenAtStart(const std::string& boardText) {
    SerialLink::StartTimeBase();
    BoardName = boardText;
    PortSpec = PortName + LineSettings;
    openPort();
    if (PortOk == 0)
        edit8_.setText("COM error");
    setDtrForBoard();
}

void DeviceLink::SelectorChange(const std::string& portText, const std::string& boardText) {
    PortName = portText;
    BoardName = boardText;
    PortSpec = PortName + LineSettings;
    openPort();
    edit8_.setText(PortOk != 0 ? "COM open" : "COM error");
    setDtrForBoard();
}

void DeviceLink::Close(const std::string& portText, const std::string& boardText) {
    SerialLink::ClosePort();
    PortName = portText;
    BoardName = boardText;
    WriteSettingsFile(settingsFile, {PortName, BoardName});
}

void DeviceLink::TransferProgram(const TransferParameters& parameters) {
    openPort();
    if (PortOk == 0) {
        edit8_.setText("COM error");
        FlushPending = 1;
        return;
    }
    setDtrForBoard();
    SerialLink::SetRts(false);
    SerialLink::DelayMs(SettleWaitMs);

    // Every word is read before the header goes out, so a broken line stops the transfer
    // before the board hears anything, and the header always counts exactly the words
    // that follow.
    std::vector<std::int32_t> words;
    const int last = listing_.lastProgramIndex();
    for (int i = Listing::FirstProgramIndex; i <= last; ++i) {
        if (const auto word = instructionWord(listing_.line(i)))
            words.push_back(*word);
    }
    InstructionCount = static_cast<std::int32_t>(words.size());

    const std::string letter(1, parameters.commandLetter);
    const std::string count = std::to_string(InstructionCount);
    edit8_.setText(letter + count + "  ");
    SerialLink::SendText(letter + count + CR);
    showDuringWait(parameters.headerWaitMs);

    for (const std::int32_t word : words) {
        const std::string decimal = std::to_string(word);
        edit8_.append(decimal + " ");
        SerialLink::DelayMs(parameters.displayWaitMs);
        SerialLink::SendText(decimal + CR);
        showDuringWait(parameters.wordWaitMs);
    }
    FlushPending = 1;
}

void DeviceLink::showDuringWait(double ms) {
    // The transfer keeps the window from painting; the trace is painted here, inside the
    // wait, so that it grows on screen while the pacing stays as it is.
    const double start = SerialLink::ElapsedMs();
    edit8_.showNow();
    SerialLink::DelayMs(ms - (SerialLink::ElapsedMs() - start));
}

void DeviceLink::Stop() {
    SerialLink::SendText("I");
}

void DeviceLink::Go() {
    SerialLink::SendText("J");
}

std::optional<std::uint8_t> DeviceLink::SendInputValue(const std::string& edit9Text) {
    std::int32_t value = 0;
    try {
        value = ParseNumber(edit9Text);
    } catch (const ConversionError&) {
        return std::nullopt; // a broken hexadecimal number is ignored without a message
    }
    SerialLink::SendText(std::to_string(value) + CR);
    return static_cast<std::uint8_t>(value & 0xFF);
}

void DeviceLink::Edit9Change(const std::string& edit9Text) {
    if (!edit9Text.empty() && edit9Text.back() == '\r')
        edit8_.setText(edit9Text);
}

void DeviceLink::FlushIfPending() {
    if (FlushPending != 1)
        return;
    SerialLink::PurgePort();
    SerialLink::DelayMs(FlushWaitMs);
    edit8_.setText("");
    FlushPending = 0;
}

void DeviceLink::Timer1Timer() {
    FlushIfPending();
    // The tick's bytes go into Edit8 in one append: the field is redrawn once per tick.
    std::string shown;
    for (int pass = 0; pass < BytesPerTick; ++pass) {
        if (SerialLink::BytesWaiting() <= 0)
            continue;
        const std::int32_t byte = SerialLink::ReadByte();
        if (byte < 0)
            continue; // the count promised a byte that the read did not deliver
        const auto b = static_cast<std::uint8_t>(byte);
        shown += b == '\r' ? " \r" : CharacterForByte(b);
    }
    if (!shown.empty())
        edit8_.append(shown);
}

} // namespace veltrix
