#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace CatalogDemo {

// A manufacturer's logo: an emblem in the maker's colour with its initials
// and its short name beneath.
struct LogoRequest {
    QString initials;
    QString caption;
    QColor colour;
    int emblem = 0; // chooses the emblem's shape
};

class LogoPainter {
public:
    static QImage Render(const LogoRequest &request);
};

} // namespace CatalogDemo
