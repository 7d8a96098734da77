/*
 * Sorts plug-ins by priority as they are added; Start and Stop then just walk the list.
 */
#include "PlexaPlugin.h"

TPlexaPlugin::~TPlexaPlugin() = default;

TPlexaPlugin *TPlexaPlugins::Add(std::unique_ptr<TPlexaPlugin> plugin)
{
    // Read once: a priority changed after Add does not move the plug-in.
    const qint32 priority = plugin->Priority();
    int index = 0;
    while (index < Count() && Items(index)->Priority() <= priority)
        ++index;
    return Insert(index, std::move(plugin));
}

void TPlexaPlugins::Start()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->Start();
}

void TPlexaPlugins::Stop()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->Stop();
}
