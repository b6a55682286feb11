/*
 * Stands in for the window's input fields so that editor code can run without widgets: the editor
 * goes through Edit, while a test reads or sets the same objects in edits directly.
 */
#pragma once
// The operand fields Edit1..Edit7 in memory, holding the window layout's defaults.

#include "program/editor.h"

#include <QStringList>

namespace editor_test {

struct LayoutFields : veltrix::OperandFields {
    veltrix::MemoryTextField edits[7] = {
        veltrix::MemoryTextField("1"),   veltrix::MemoryTextField("255"),
        veltrix::MemoryTextField("1"),   veltrix::MemoryTextField("250"),
        veltrix::MemoryTextField("0"),   veltrix::MemoryTextField("1"),
        veltrix::MemoryTextField("Name")};
    // Numbers count from 1 and must stay within 1 to 7: Edit(5) is edits[4].
    veltrix::TextField& Edit(int number) override { return edits[number - 1]; }
    // A snapshot in field order; later changes to the fields do not reach it.
    QStringList texts() const {
        QStringList t;
        for (const auto& e : edits)
            t << QString::fromStdString(e.text());
        return t;
    }
};

} // namespace editor_test
