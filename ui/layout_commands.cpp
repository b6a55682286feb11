/*
 * Collects the push buttons at any depth of a window, has them compared with the command table,
 * and reports the faults as one message.
 */
#include "layout_commands.h"

#include <QPushButton>
#include <QtGlobal>

std::vector<veltrix::CommandButton> layoutCommandButtons(const QWidget& window) {
    std::vector<veltrix::CommandButton> buttons;
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        // A property that was never set reads as an invalid QVariant. The flag passed on with the
        // number tells a Tag of 0 from a missing Tag, as toInt() gives 0 for both.
        const QVariant tag = button->property("Tag");
        const QString command = button->property(CommandProperty).toString();
        if (!tag.isValid() && command.isEmpty())
            continue;
        buttons.push_back({button->objectName().toStdString(), tag.isValid(), tag.toInt(),
                           command.toStdString()});
    }
    return buttons;
}

QStringList layoutCommandFaults(const QWidget& window) {
    QStringList faults;
    for (const std::string& fault : veltrix::commandButtonFaults(layoutCommandButtons(window)))
        faults << QString::fromStdString(fault);
    return faults;
}

void checkLayoutCommands(const QWidget& window) {
    const QStringList faults = layoutCommandFaults(window);
    if (faults.isEmpty())
        return;
#ifdef NDEBUG
    // Passed through "%s", so that a percent sign in a fault is printed as it is.
    qWarning("The command buttons disagree with the command table: %s",
             qPrintable(faults.join("; ")));
#else
    qFatal("The command buttons disagree with the command table: %s",
           qPrintable(faults.join("; ")));
#endif
}
