#pragma once
// The timeline window: the run's history drawn over simulated time, with the data memory
// and the return stack at the cursor, stepping through the run and its exports.

#include <QWidget>

#include <array>
#include <cstdint>

class QTimer;
class TForm2;
namespace Ui {
class TimelineWindow;
}

class TimelineWindow : public QWidget {
    Q_OBJECT

public:
    explicit TimelineWindow(TForm2& simulator, QWidget* parent = nullptr);
    ~TimelineWindow() override;

    Ui::TimelineWindow* ui;

    // Shows it beside the two windows where the screen has room, over them where not.
    void showBeside(const QWidget& mainWindow);
    // The cursor's values, the memory pane and the chart, from the history as it is now.
    void refresh();

    // The exports, each through the save dialog; false when cancelled or not written.
    bool exportVcd();
    bool exportCsv();
    bool exportPicture();

private:
    bool writeFile(const QString& suggested, const QByteArray& bytes);

    TForm2& simulator_;
    QTimer* refreshSoon_; // many steps, one repaint
    // What the memory pane shows (bit 8: marked), -1 before it shows anything.
    std::array<int, 256> shownMemory_ = filled(-1);
    std::array<int, 256> shownStack_ = filled(-1);
    int shownPointer_ = -1;
    static std::array<int, 256> filled(int value) {
        std::array<int, 256> cells;
        cells.fill(value);
        return cells;
    }
};
