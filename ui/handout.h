#pragma once
// The program on paper, for a worksheet: a PDF with the program's name, the date and every
// line of the listing's program range with the address the simulator loads it at, in a
// monospaced font, and the page numbers.

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QPageSize>
#include <QString>

namespace veltrix {
class Listing;
}

// The paper of the locale: Letter where it measures in inches as in the US, else A4.
QPageSize handoutPageSize(QLocale::MeasurementSystem system);

// The PDF of `listing`'s program; `title` is the program's name (its file name), `date` the
// day it is printed.
QByteArray handoutPdf(const veltrix::Listing& listing, const QString& title, QDate date,
                      const QPageSize& pageSize);
