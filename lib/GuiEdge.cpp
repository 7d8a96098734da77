#include "GuiEdge.h"

#include "KDialogs.h"

#include <QtDebug>

QString ErrorMessage(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        if (!message.isEmpty())
            return message;
    } catch (...) {
        // An exception of no class of ours carries no text: the general one.
    }
    return QStringLiteral("Неизвестная ошибка");
}

void ShowCurrentError() noexcept
{
    try {
        ShowErrMessage(ErrorMessage(std::current_exception()));
    } catch (...) {
        // Out of memory while showing the message: the action stays undone
        // and the window usable.
    }
}

void LogCurrentError(const char *what) noexcept
{
    try {
        qWarning().noquote() << what << ErrorMessage(std::current_exception());
    } catch (...) {
        // Out of memory while writing the log: nothing more can be done.
    }
}
