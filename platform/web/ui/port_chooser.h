#pragma once
// The port selector's first entry, "Choose a port…", opens the browser's chooser of serial
// ports; the port the user grants is opened.

class PortSelector;

void addPortChooser(PortSelector& selector);
