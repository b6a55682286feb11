#pragma once
// The platform's own settings of the program (the zoom, the recent files), beside the
// settings file of the board and port: ~/.config/veltrix/veltrix.conf on Linux, the registry
// under Software\veltrix on Windows, the page's storage in a browser.

// Named after the application ("veltrix"), so that a test program that names itself
// otherwise keeps settings of its own, also where they are in the registry.

#include <QCoreApplication>
#include <QSettings>

#include <memory>

inline std::unique_ptr<QSettings> userSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("veltrix"),
                                       QCoreApplication::applicationName());
}
