#pragma once
// The conversation with the board: the connection that follows the board and port
// selectors, the transfer of the listing, the run control, the input value and the receive
// poll. It works on the listing, the output line Edit8 and the serial port it is handed;
// the main window only forwards its events here.

#include "monitor_source.h"
#include "receive_buffer.h"
#include "serial_link.h"

#include "program/listing.h"
#include "program/text_field.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace veltrix {

// The boards, as the board selector offers them and --board takes them; the first is the
// default. Only a Pico needs DTR raised (the name must match exactly, case and all).
inline constexpr std::array<std::string_view, 3> BoardNames = {"Pico", "Nano", "Tiny"};
constexpr bool RaisesDtr(std::string_view board) {
    return board == BoardNames[0];
}

// 1,000,000 baud, no parity, 8 data bits, 1 stop bit.
inline const std::string LineSettings = "1000000,N,8,1";
inline const std::string SettingsFileName = "Corvel.ini";
// Run and EEPROM differ only in these; the waits are the protocol's whole flow control.
struct TransferParameters {
    char commandLetter;
    double headerWaitMs;  // after the header
    double displayWaitMs; // between showing a word in Edit8 and sending it
    double wordWaitMs;    // after each word
};
inline constexpr TransferParameters RunParameters{'p', 1, 1, 1};
inline constexpr TransferParameters EepromParameters{'e', 20, 0, 10};

class DeviceLink {
public:
    DeviceLink(Listing& listing, TextField& edit8, SerialLink::SerialPort& port)
        : listing_(listing), edit8_(edit8), port_(port) {}

    // The connection state.
    std::string PortName;  // the port selector's text as last taken, e.g. "COM4:"
    std::string BoardName; // the board selector's text as last taken; see RaisesDtr
    std::string PortSpec;  // PortName followed by LineSettings
    bool PortOk = false;   // the latest open succeeded, with the line settings applied
    // Set by every Run and EEPROM press; the next poll tick purges and clears Edit8.
    bool FlushPending = false;
    // The trace of the last transfer as far as its bytes went out: what Edit8 showed of
    // the header and the words that were written whole. Edit8 itself shows "COM error"
    // when a write failed.
    std::string SentTrace;

    // Every byte the board sent, with the marks of what was sent to it: the monitor's.
    MonitorSource monitor;

    // Where the settings live; the current directory unless a test says otherwise.
    std::string settingsFile = SettingsFileName;

    // The port and board texts the connection uses from now on; opens nothing. The next
    // transfer, or Open, opens that port.
    void SetConnection(const std::string& portText, const std::string& boardText);
    // Opens the connection's port and sets DTR as its board needs: PortOk.
    bool Open();

    // Start, first step: the remembered port and board texts. A missing file leaves them
    // as they are; a read error throws FileError.
    void ReadSettings();
    // Start, once the selectors show their texts: the time base, the port, DTR.
    void OpenAtStart(const std::string& boardText);
    // Either selector changed: reopen with the new texts, "COM open" or "COM error".
    void SelectorChange(const std::string& portText, const std::string& boardText);
    // The window closes: close the port, then remember the texts (FileError on failure).
    void Close(const std::string& portText, const std::string& boardText);

    // The port the connection opens: the port text's device, or this device path when it
    // is not empty (the command line's --port /dev/serial/by-id/...).
    std::string DevicePath;

    // Asked once, just before a transfer's first byte: true ends the transfer with nothing
    // sent (the command line's signal). Unset, every transfer goes out.
    std::function<bool()> CancelBeforeFirstByte;
    // The last transfer ended so.
    bool TransferCancelled = false;

    // Run or EEPROM: reopen the port and send the listing's instruction words. A word
    // that is no number throws ConversionError before anything is sent; a program of more
    // instructions than the board has addresses throws ProgramTooLongError before the port
    // is touched.
    //
    // A write that fails or times out, here and in Stop, Go and the input value, ends what
    // is being sent at once: Edit8 shows "COM error", the port's FailureReason says why,
    // and the port is closed (PortOk false) until it is opened again.
    void TransferProgram(const TransferParameters& parameters);
    void Stop(); // "I"
    void Go();   // "J"
    // Enter in Edit9: sends the number, blanks and line ends around it ignored, and returns
    // its low 8 bits for InputValue, also when the write failed; empty, with nothing sent,
    // when the text is a broken hexadecimal number.
    std::optional<std::uint8_t> SendInputValue(const std::string& edit9Text);
    // Edit9 changed: a text ending in CR is mirrored into Edit8.
    void Edit9Change(const std::string& edit9Text);
    // Every 10 ms: the flush after a transfer, then at most four received bytes. What the
    // board sent faster waits in a bounded buffer (ReceiveBuffer); where its oldest bytes
    // made room, Edit8 shows LostBytesText before the bytes that follow.
    void Timer1Timer();
    // The bytes from the board that wait to be shown.
    std::size_t BytesWaitingToBeShown() const { return received_.Size(); }
    // The flush of Timer1Timer alone: after a transfer, purge, wait a second, clear Edit8.
    void FlushIfPending();
    // Every byte from the board enters the program here: what the port holds goes into the
    // monitor and, with `forEdit8`, into the bounded buffer of bytes waiting to be shown.
    // The board is never left waiting on the receive poll.
    void TakeReceived(bool forEdit8);
    // The received bytes that Edit8 has not shown yet, taken away (a command line shows
    // them itself).
    std::string TakeUnshown();

private:
    void openPort();
    // Sends `text`; false, with "COM error" in Edit8, when the write failed.
    bool send(const std::string& text);
    void setDtrForBoard();
    // Shows Edit8 at once and waits `ms` counted from the call.
    void showDuringWait(double ms);
    // DelayMs that takes the received bytes meanwhile, for the monitor alone: the flush
    // after a transfer would purge them.
    void waitTakingReceived(double ms, bool forEdit8 = false);
    double seconds() const { return port_.ElapsedMs() / 1000.0; }
    void mark(const std::string& text) { monitor.conversation.mark(text, seconds()); }

    Listing& listing_;
    TextField& edit8_;
    SerialLink::SerialPort& port_;
    bool goneNoted_ = false; // the monitor said the board went away
    ReceiveBuffer received_;
};

// What Edit8 shows where `count` received bytes were lost.
std::string LostBytesText(std::uint64_t count);

// How a received byte is shown: the character with that code, in UTF-8.
std::string CharacterForByte(std::uint8_t byte);

} // namespace veltrix
