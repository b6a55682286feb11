// Bytes from the board through the receive poll: a fake board on a pseudo-terminal sends
// the input, the 10 ms poll runs until it has taken every byte, and Edit8 must show each
// byte as its character (a carriage return as " \r"); the monitor keeps them exactly, in
// lines that read back as the same bytes.
#include "fuzz_targets.h"

#include "device/device_link.h"
#include "device/serial_link.h"
#include "fake_port.h"

#include <string>

namespace veltrix::fuzz {
namespace {

constexpr std::size_t MaxBytes = 512; // well inside the terminal's input queue
constexpr int BytesPerTick = 4;

struct Connection {
    FakePort port;
    VectorListing listing;
    MemoryTextField edit8;
    DeviceLink link{listing, edit8, port.serial};

    Connection() {
        link.SelectorChange("COM4:", "Nano");
        VELTRIX_FUZZ_CHECK(link.PortOk);
    }
};

// The code point of one UTF-8 character at `text[at]`, which is moved past it; -1 if the
// bytes there are no well-formed character.
long decodeUtf8(const std::string& text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    if ((lead & 0xE0) != 0xC0 || at + 1 >= text.size() || (byte(at + 1) & 0xC0) != 0x80)
        return -1;
    const long code = ((lead & 0x1F) << 6) | (byte(at + 1) & 0x3F);
    at += 2;
    return code < 0x80 ? -1 : code; // an overlong form is not well formed
}

} // namespace

int receive(const std::uint8_t* data, std::size_t size) {
    if (size > MaxBytes)
        return 0;
    // One board for the whole run: a pseudo-terminal per input would cost more than the poll.
    static Connection* c = new Connection;
    c->port.serial.PurgePort();
    c->edit8.setText("");
    c->link.monitor.clear();

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    c->port.board.send(bytes);
    VELTRIX_FUZZ_CHECK(waitForBytesWaiting(c->port.serial, static_cast<std::int32_t>(size)));
    const int ticks = static_cast<int>(size) / BytesPerTick + 1;
    for (int i = 0; i < ticks; ++i)
        c->link.Timer1Timer();
    VELTRIX_FUZZ_CHECK(c->port.serial.BytesWaiting() == 0);

    // Every byte in order, each shown as the character of that code.
    const std::string shown = c->edit8.text();
    std::size_t at = 0;
    for (const char sent : bytes) {
        const auto code = static_cast<unsigned char>(sent);
        if (code == '\r') {
            VELTRIX_FUZZ_CHECK(shown.compare(at, 2, " \r") == 0);
            at += 2;
            continue;
        }
        VELTRIX_FUZZ_CHECK(at < shown.size() && decodeUtf8(shown, at) == code);
    }
    VELTRIX_FUZZ_CHECK(at == shown.size());

    const Conversation& kept = c->link.monitor.conversation;
    VELTRIX_FUZZ_CHECK(kept.receivedBytes() == bytes);
    for (std::size_t i = 0; i < kept.size(); ++i)
        VELTRIX_FUZZ_CHECK(kept.shown(i).size() <= 4 * Conversation::LineBound);
    return 0;
}

} // namespace veltrix::fuzz
