// The places of the main window's action tree that modules put their
// actions in. A path is the place, "\", then the item with its options:
//
//     show->Paths() << ViewMenuPaths(QStringLiteral("Поиск(priority=2000;image=PartsSearch.Show)"));
#pragma once

#include <QString>
#include <QStringList>

namespace PlexaMenu {

// The top-level nodes the main window builds its menu bar and tool bar from.
inline QString MainMenu()
{
    return QStringLiteral("Главное меню");
}
inline QString ViewToolBar()
{
    return QStringLiteral("Вид");
}

// The main menu's "Вид" and "Справка" menus, with their places in the menu bar.
inline QString ViewMenu()
{
    return MainMenu() + QStringLiteral("\\Вид(priority=100)");
}
inline QString HelpMenu()
{
    return MainMenu() + QStringLiteral("\\Справка(priority=10000)");
}

} // namespace PlexaMenu

// item in the main menu's "Вид" menu and on the "Вид" tool bar.
inline QStringList ViewMenuPaths(const QString &item)
{
    return {PlexaMenu::ViewMenu() + u'\\' + item, PlexaMenu::ViewToolBar() + u'\\' + item};
}

// item in the main menu's "Справка" menu.
inline QString HelpMenuPath(const QString &item)
{
    return PlexaMenu::HelpMenu() + u'\\' + item;
}
