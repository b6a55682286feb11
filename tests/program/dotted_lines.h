#pragma once
// Listing lines as the tests write them: · for one blank, as they read in the listing.

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

inline std::string L(const QString& dotted) {
    return QString(dotted).replace(u'·', u' ').toStdString();
}

inline QStringList dotted(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& l : lines)
        out << QString::fromStdString(l).replace(u' ', u'·');
    return out;
}

inline const QString Start = "········<<<";
inline const QString End = "········>>>";
