#pragma once
// The main window's listing as texts, and its marker lines, for the window tests.

#include "program/program_line.h"

#include <QListWidget>
#include <QStringList>

namespace window_test {

inline const QString Start =
    QString::fromUtf8(veltrix::StartMarker.data(), veltrix::StartMarker.size());
inline const QString End = QString::fromUtf8(veltrix::EndMarker.data(), veltrix::EndMarker.size());

inline QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace window_test
