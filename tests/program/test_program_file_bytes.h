#pragma once
// Files as bytes, for the tests of New, Open and Save.

#include <QtTest>

namespace program_file_test {

// The program of four instructions and a label, saved after New.
inline const QByteArray ExampleBytes = "              L1:\r\n"
                                       "0x2800  A = A + 1\r\n"
                                       "0x0102  A = 2\r\n"
                                       "0x2000  Goto L1:\r\n"
                                       "0x4900  End\r\n";

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace program_file_test
