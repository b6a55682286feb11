#include "application.h"

#include "app_errors.h"

#include <QIcon>
#include <QIconEngine>

#include <memory>
#include <utility>

namespace {

// An icon read from its file when first drawn or asked for its sizes, not when made: the
// page shows no icon with the main window, so its start does not wait for the decoding.
class IconReadWhenUsed : public QIconEngine {
public:
    explicit IconReadWhenUsed(QString path) : path_(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    // An engine's sizes are in the device's pixels: the read icon is asked at a ratio of 1,
    // or at `scale` for the size before scaling, so that it scales no second time.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new IconReadWhenUsed(*this); }
    QString key() const override { return QStringLiteral("IconReadWhenUsed"); }
    // The file is one of the program's own resources.
    bool isNull() override { return false; }

private:
    const QIcon& icon() {
        if (read_->isNull())
            *read_ = QIcon(path_);
        return *read_;
    }

    QString path_;
    std::shared_ptr<QIcon> read_ = std::make_shared<QIcon>(); // shared by the copies Qt makes
};

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The drawing of the installed desktop entry's icon, as pixels: an SVG icon would load
    // Qt's SVG support at start. The desktop entry's id is set here, and the name that X11
    // gives the windows as their class (its StartupWMClass), so that the desktop groups the
    // windows under that entry whatever name the program was started by.
    setWindowIcon(QIcon(new IconReadWhenUsed(QStringLiteral(":/veltrix/veltrix.png"))));
    setApplicationName(QStringLiteral("veltrix"));
    setDesktopFileName(QStringLiteral("io.github.veltrix.Veltrix"));
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportHandlerError(e);
        return false;
    }
}
