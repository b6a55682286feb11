#pragma once
// What the browser adds to the serial port (platform/serial_port.h): Web Serial's ports,
// which the user grants to the page one by one in the browser's own chooser.
//
// A granted port's port text is "WEBn:", n counting the browser's list of the ports granted
// to this page from 1 ("WEB1:"); the list keeps its order from visit to visit, so the
// settings' port text names the same port again.

#include <string>
#include <vector>

namespace SerialLink {

// Whether the browser offers Web Serial (Chrome, Edge and Chromebooks do; Firefox and
// Safari do not).
bool WebSerialAvailable();

// Why the browser cannot upload, for the user; empty when it can.
std::string WebSerialMissingReason();

// The device names of the granted ports: "WEB1", "WEB2", ...
std::vector<std::string> GrantedWebSerialPorts();

// The port selector's entry that opens the browser's chooser.
constexpr char ChooserEntry[] = "Choose a port\u2026";

// Opens the browser's chooser, which needs the user's click just before. The port text of
// the port chosen ("WEB2:"), or empty when the user chose none.
std::string RequestWebSerialPort();

// True while a serial operation waits for the browser. Meanwhile the page goes on serving
// its events, which the program on the desktop would only see after the operation: the
// window holds them back as long as this is true.
bool WebSerialWaiting();

} // namespace SerialLink
