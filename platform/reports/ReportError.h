// The one error type of the report engine: a message for the user.
#pragma once

#include <QString>

#include <stdexcept>

class EReportError : public std::runtime_error {
public:
    explicit EReportError(const QString &message) : std::runtime_error(message.toStdString()) { }
    QString Message() const { return QString::fromStdString(what()); }
};
