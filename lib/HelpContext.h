// Help contexts of widgets and the F1 key.
//
// A widget that has a help topic carries its context number; F1 opens the
// topic of the focused widget or of its nearest parent that has one:
//
//     SetHelpContext(dialog, 10);
//     InstallHelpKey();   // once, after the application object exists
#pragma once

class QWidget;

// Context 0 means none.
void SetHelpContext(QWidget *widget, int context);
int HelpContext(const QWidget *widget);
// The context of widget or of the nearest of its parents that has one; 0
// when none has.
int FindHelpContext(const QWidget *widget);

// Opens the help topic for widget (FindHelpContext), or the table of contents
// when it has none; whether a help viewer took the request.
bool ShowHelpFor(const QWidget *widget);

// Makes F1 in any window of the application run ShowHelpFor on the widget
// that receives the key. Installing twice has no further effect.
void InstallHelpKey();
