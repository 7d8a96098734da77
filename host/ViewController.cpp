/*
 * Finds a view class by class name, by view name or as the main one, and hands it to ShowView,
 * which a subclass implements. The three look-ups follow one pattern: without an application
 * object they quietly return null, and a class that is not found gives an error box and null.
 */
#include "ViewController.h"

#include "PlexaUnit.h"

#include <KDialogs.h>

namespace {

const QString ViewNotFound = QStringLiteral("Требуемый вид не найден");

} // namespace

TViewController::~TViewController()
{
    // The application would otherwise keep a pointer to a destroyed controller.
    if (FApp)
        FApp->SetViewController(nullptr);
}

TPlexaView *TViewController::CreateView(const TPlexaViewClass &viewClass)
{
    return FApp ? viewClass.GetInstance(*FApp) : nullptr;
}

TPlexaView *TViewController::ShowByClass(const QString &className)
{
    if (!FApp)
        return nullptr;
    if (TPlexaViewClass *viewClass = FApp->ViewClasses().FindByClass(className))
        return ShowView(*viewClass);
    Error(ViewNotFound, className);
    return nullptr;
}

TPlexaView *TViewController::ShowByName(const QString &viewName)
{
    if (!FApp)
        return nullptr;
    if (TPlexaViewClass *viewClass = FApp->ViewClasses().FindByName(viewName))
        return ShowView(*viewClass);
    Error(ViewNotFound, viewName);
    return nullptr;
}

TPlexaView *TViewController::ShowMain()
{
    if (!FApp)
        return nullptr;
    if (TPlexaViewClass *viewClass = FApp->ViewClasses().GetMain())
        return ShowView(*viewClass);
    // No name was asked for, so the detail is empty and Error leaves out the parentheses.
    Error(QStringLiteral("Не доступно ни одного вида"), QString());
    return nullptr;
}

void TViewController::Error(const QString &message, const QString &detail)
{
    ShowErrMessage(detail.isEmpty() ? message
                                    : QString(message + QLatin1Char('(') + detail + QLatin1Char(')')));
}
