#pragma once
// The monitor: the conversation of the board, or the values the simulator printed, as text
// with a time column and as a plot; search, copy, save, clear; and a line to send a number,
// Stop and Go, sent as the main window's controls send them. Made at its first use.

#include <QWidget>

#include <functional>

class QTimer;
class TForm1;
class TForm2;
namespace Ui {
class MonitorWindow;
}
namespace veltrix {
class MonitorSource;
}

class MonitorWindow : public QWidget {
    Q_OBJECT

public:
    // What the monitor's controls do in the main window.
    struct Actions {
        std::function<void(const QString&)> sendNumber;
        std::function<void()> stop;
        std::function<void()> go;
    };
    MonitorWindow(veltrix::MonitorSource& board, veltrix::MonitorSource& simulator, Actions actions,
                  QWidget* parent = nullptr);
    ~MonitorWindow() override;

    Ui::MonitorWindow* ui;

    // The source chosen in the window.
    veltrix::MonitorSource& source();
    // Takes in what the chosen source got: every 50 ms while the window shows.
    void refresh();

    void find();
    void save();
    void exportCsv();
    void exportPicture();

    static constexpr int RefreshMs = 50;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void chooseSource();
    void sendLine();
    void applyPlotSettings();

    veltrix::MonitorSource& board_;
    veltrix::MonitorSource& simulator_;
    Actions actions_;
    QTimer* refreshTimer_;
};

// The View menu's "Monitor" (Ctrl+M) of `main`, with the values `simulator` prints as the
// monitor's second source.
void setUpMonitor(TForm1& main, TForm2& simulator);
// The monitor of `main`, shown and raised; made when first asked for.
MonitorWindow& showMonitor(TForm1& main);
