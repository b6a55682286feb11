#include "zoom.h"

#include "user_settings.h"

#include <QApplication>
#include <QHash>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QStatusBar>

#include <algorithm>
#include <cmath>

namespace {

const QString ZoomKey = QStringLiteral("view/zoom");

// A font as the layout gives it: one of the control's own, or the application's, which the
// platform may change after the window was made (the page sets its own).
struct LayoutFont {
    bool own = false;
    QFont font; // at 100 %, when own

    QFont at(const QWidget& widget, double factor) const {
        QFont f = own ? font : QApplication::font(&widget);
        scaleFont(f, factor);
        return f;
    }
    static void scaleFont(QFont& font, double factor) {
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * factor);
        else if (font.pixelSize() > 0)
            font.setPixelSize(
                std::max(1, static_cast<int>(std::lround(font.pixelSize() * factor))));
    }
};

// A window's layout at 100 %: the places and fonts every factor is taken from.
class StoredLayout : public QObject {
public:
    explicit StoredLayout(QWidget& window) : QObject(&window), window_(window) {
        setObjectName(Name);
        // The size the layout gives the window, before a menu or status bar is added.
        clientSize = window.size();
        learnFont(&window);
    }

    // The window's client area: a main window's central widget, else the window.
    static QWidget* clientOf(QWidget& window) {
        auto* main = qobject_cast<QMainWindow*>(&window);
        return main && main->centralWidget() ? main->centralWidget() : &window;
    }

    // A control not seen before joins at the place and font it has now, taken back to 100 %.
    void learn(QWidget* widget) {
        // Dialogs over the window keep their own sizes; its popup menus follow its font.
        if (widget->window() != &window_ && !qobject_cast<QMenu*>(widget))
            return;
        const bool known = seen.contains(widget);
        if (!known) {
            seen.insert(widget);
            connect(widget, &QObject::destroyed, this, [this, widget] {
                seen.remove(widget);
                geometries.remove(widget);
                fonts.remove(widget);
            });
        }
        const QWidget* parent = widget->parentWidget();
        if (!known && !widget->isWindow() && parent && !parent->layout() &&
            widget != clientOf(window_)) {
            const QRect g = widget->geometry();
            geometries.insert(widget, QRectF(g.x() / factor, g.y() / factor, g.width() / factor,
                                             g.height() / factor));
        }
        // A popup menu is a window of its own: it does not take the window's font.
        if (widget->testAttribute(Qt::WA_SetFont) || qobject_cast<QMenu*>(widget))
            learnFont(widget);
    }

    // Scales the fonts and places of the controls.
    void apply(double to) {
        factor = to;
        for (auto it = fonts.cbegin(); it != fonts.cend(); ++it) {
            // At 100 % a control without a font of its own takes the application's again.
            if (!it.value().own && factor == 1)
                it.key()->setFont(QFont());
            else
                it.key()->setFont(it.value().at(*it.key(), factor));
        }
        for (auto it = geometries.cbegin(); it != geometries.cend(); ++it)
            it.key()->setGeometry(scaled(it.value(), factor));
    }

    static constexpr const char* Name = "veltrixStoredLayout";
    QSize clientSize;
    double factor = 1; // the factor the window stands at

private:
    void learnFont(QWidget* widget) {
        if (fonts.contains(widget))
            return;
        LayoutFont font;
        font.own = widget->testAttribute(Qt::WA_SetFont);
        if (font.own) {
            font.font = widget->font();
            LayoutFont::scaleFont(font.font, 1 / factor);
        }
        fonts.insert(widget, font);
    }
    static QRect scaled(const QRectF& r, double factor);

    QWidget& window_;
    QSet<QWidget*> seen;
    QHash<QWidget*, QRectF> geometries;
    QHash<QWidget*, LayoutFont> fonts;
};

QRect StoredLayout::scaled(const QRectF& r, double factor) {
    // Edges rounded, not sizes: neighbours that touch in the layout still touch.
    const int left = static_cast<int>(std::lround(r.left() * factor));
    const int top = static_cast<int>(std::lround(r.top() * factor));
    const int right = static_cast<int>(std::lround((r.left() + r.width()) * factor));
    const int bottom = static_cast<int>(std::lround((r.top() + r.height()) * factor));
    return {left, top, right - left, bottom - top};
}

QSize scaled(QSize size, double factor) {
    return {static_cast<int>(std::lround(size.width() * factor)),
            static_cast<int>(std::lround(size.height() * factor))};
}

StoredLayout* storedLayout(QWidget& window) {
    // Not a QObject of its own kind for qobject_cast: found by its name.
    auto* layout = dynamic_cast<StoredLayout*>(
        window.findChild<QObject*>(StoredLayout::Name, Qt::FindDirectChildrenOnly));
    return layout ? layout : new StoredLayout(window);
}

int currentPercent = Zoom::ActualPercent;
struct Follower {
    QPointer<QWidget> window;
    std::function<void()> rescaled;
};
QList<Follower>& followers() {
    static QList<Follower> windows;
    return windows;
}

} // namespace

namespace Zoom {

void scaleWindow(QWidget& window, double factor) {
    StoredLayout& layout = *storedLayout(window);
    for (QWidget* widget : window.findChildren<QWidget*>())
        layout.learn(widget);
    layout.apply(factor);

    const QSize client = scaled(layout.clientSize, factor);
    QWidget* area = StoredLayout::clientOf(window);
    if (area != &window) {
        // The main window's layout puts the menu and status bars around the client area.
        area->setMinimumSize(client);
        area->setMaximumSize(client);
        window.setMinimumSize(0, 0);
        // A status bar takes the height of its new font only when asked to lay itself out;
        // asked now, the window has the height it is shown with.
        for (QStatusBar* bar : window.findChildren<QStatusBar*>()) {
            QEvent layoutRequest(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(bar, &layoutRequest);
        }
        if (QLayout* l = window.layout())
            l->activate();
        window.resize(window.sizeHint().expandedTo(window.minimumSizeHint()));
    } else {
        window.resize(client);
    }
}

void follow(QWidget& window, std::function<void()> rescaled) {
    followers().append({&window, rescaled});
    scaleWindow(window, currentPercent / 100.0);
    if (rescaled)
        rescaled();
}

int pixels(int layoutPixels) {
    return static_cast<int>(std::lround(layoutPixels * currentPercent / 100.0));
}

int percent() {
    return currentPercent;
}

void setPercent(int percent) {
    currentPercent = percent;
    QList<Follower>& windows = followers();
    windows.removeIf([](const Follower& f) { return !f.window; });
    for (const Follower& f : QList<Follower>(windows)) {
        scaleWindow(*f.window, percent / 100.0);
        if (f.rescaled)
            f.rescaled();
    }
}

QList<int> steps() {
    QList<int> all;
    for (int p = MinimumPercent; p <= MaximumPercent; p += StepPercent)
        all << p;
    return all;
}

QSize frameSizeAt(const QWidget& window, int percent) {
    auto& w = const_cast<QWidget&>(window);
    const StoredLayout& layout = *storedLayout(w);
    const double from = layout.factor;
    const double to = percent / 100.0;
    // Menu and status bar grow with their fonts: in proportion, rounded up, so that a step
    // offered is one that fits.
    QSize bars(0, 0);
    if (StoredLayout::clientOf(w) != &w)
        bars = (window.sizeHint() - scaled(layout.clientSize, from)).expandedTo(QSize(0, 0));
    const QSize frame = window.frameGeometry().size() - window.size();
    return scaled(layout.clientSize, to) +
           QSize(static_cast<int>(std::ceil(bars.width() * to / from)),
                 static_cast<int>(std::ceil(bars.height() * to / from))) +
           frame;
}

bool fits(const QWidget& window, int percent) {
    const QScreen* screen = window.screen();
    if (!screen)
        return true;
    const QSize available = screen->availableGeometry().size();
    const QSize frame = frameSizeAt(window, percent);
    return frame.width() <= available.width() && frame.height() <= available.height();
}

int largestFitting(const QWidget& window, int percent) {
    int best = MinimumPercent;
    for (int p : steps())
        if (p <= percent && fits(window, p))
            best = p;
    return best;
}

int savedPercent() {
    bool ok = false;
    const int saved = userSettings()->value(ZoomKey, ActualPercent).toInt(&ok);
    return ok && steps().contains(saved) ? saved : ActualPercent;
}

void savePercent(int percent) {
    userSettings()->setValue(ZoomKey, percent);
}

} // namespace Zoom
