/*
 * Turns a listing into a PDF held in memory. The program's lines are first collected with their
 * addresses, then the page is measured in the writer's own units, and last the lines are drawn
 * page by page between a heading and a page number. The page count has to be known before drawing
 * starts, since the foot of the first page already names it.
 */
#include "handout.h"

#include "program/listing.h"
#include "program/program_line.h"
#include "simulator/loader.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

// QLocale's UK imperial system gets A4, like the metric one.
QPageSize handoutPageSize(QLocale::MeasurementSystem system) {
    return QPageSize(system == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4);
}

QByteArray handoutPdf(const veltrix::Listing& listing, const QString& title, QDate date,
                      const QPageSize& pageSize) {
    // Each line as "AA  line": the address in hexadecimal, as the jumps' operands show it.
    QStringList lines;
    const std::vector<int> addresses = veltrix::programAddresses(listing);
    for (int i = veltrix::Listing::FirstProgramIndex; i <= listing.lastProgramIndex(); ++i) {
        const std::string line = listing.line(i);
        if (line == veltrix::StartMarker || line == veltrix::EndMarker)
            continue;
        const int address = addresses[static_cast<std::size_t>(i - 1)];
        const QString column = address < 0
                                   ? QStringLiteral("  ")
                                   : QStringLiteral("%1").arg(address, 2, 16, QChar('0')).toUpper();
        lines << column + QStringLiteral("  ") + QString::fromStdString(line);
    }

    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Set before the painter begins, so that the first page has them too. At 300 dots per inch,
    // A4's 210 mm less two margins of 20 mm is about 2008 units wide (170 / 25.4 * 300).
    writer.setPageSize(pageSize);
    writer.setPageMargins(QMarginsF(20, 15, 20, 15), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Veltrix"));

    QPainter painter(&writer);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    mono.setPointSize(11);
    QFont heading = mono;
    heading.setPointSize(14);
    heading.setBold(true);
    QFont small = mono;
    small.setPointSize(9);

    const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
    // Measured on the writer: the height of a font in units depends on its resolution, not on the
    // screen's.
    const qreal lineHeight = QFontMetricsF(mono, &writer).lineSpacing();
    const qreal headHeight = QFontMetricsF(heading, &writer).lineSpacing() * 2;
    const qreal footHeight = QFontMetricsF(small, &writer).lineSpacing() * 2;
    const int perPage =
        std::max(1, static_cast<int>((page.height() - headHeight - footHeight) / lineHeight));
    // Rounded up: 100 lines at 56 a page give (100 + 55) / 56 = 2 pages. An empty program still
    // gets one page.
    const int pages = std::max<int>(1, static_cast<int>((lines.size() + perPage - 1) / perPage));
    const QString day = QLocale().toString(date, QLocale::LongFormat);

    for (int p = 0; p < pages; ++p) {
        // The painter opens the first page itself when it begins.
        if (p > 0)
            writer.newPage();
        painter.setFont(heading);
        painter.drawText(QRectF(page.left(), page.top(), page.width(), headHeight),
                         Qt::AlignLeft | Qt::AlignTop, title);
        painter.setFont(small);
        painter.drawText(QRectF(page.left(), page.top(), page.width(), headHeight),
                         Qt::AlignRight | Qt::AlignTop, day);
        painter.setFont(mono);
        qreal y = page.top() + headHeight;
        for (qsizetype i = qsizetype(p) * perPage;
             i < std::min<qsizetype>(lines.size(), qsizetype(p + 1) * perPage); ++i) {
            // A line too long for the page runs on to the right; wrapped, it would cover the next
            // one.
            painter.drawText(QRectF(page.left(), y, page.width(), lineHeight),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, lines[i]);
            y += lineHeight;
        }
        painter.setFont(small);
        painter.drawText(
            QRectF(page.left(), page.bottom() - footHeight / 2, page.width(), footHeight / 2),
            Qt::AlignHCenter | Qt::AlignBottom,
            QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages));
    }
    // Completes the document in the buffer. Left to the destructor, that could come after `pdf`
    // was copied for the caller.
    painter.end();
    return pdf;
}
