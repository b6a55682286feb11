#pragma once
// veltrix-cli driven through its entry point, in the test's own process, with the real cores;
// and the program files the cases are written to.

#include "cli/cli.h"
#include "device/serial_link.h"

#include <QStringList>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct Outcome {
    int code;
    std::string out, err;
};

// `input` is what a FILE of "-" reads; upload and monitor use `port`.
inline Outcome cli(const QStringList& args, const std::string& input,
                   SerialLink::SerialPort& port) {
    std::vector<std::string> list;
    for (const QString& a : args)
        list.push_back(a.toStdString());
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = veltrix::cli::RunCommandLine(list, in, out, err, port);
    return {code, out.str(), err.str()};
}
inline Outcome cli(const QStringList& args, const std::string& input = {}) {
    SerialLink::SerialPort port;
    return cli(args, input, port);
}

// Files in a folder of the test's own, with CR LF line ends as Save writes them.
struct CaseFiles {
    QTemporaryDir dir;

    QString file(const QString& name, const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        return bytesFile(name, text);
    }
    QString bytesFile(const QString& name, const std::string& bytes) {
        const QString path = dir.filePath(name);
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
        return path;
    }
};
