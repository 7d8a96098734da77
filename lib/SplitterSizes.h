// The size of a splitter's first pane, as views restore it from a setting.
#pragma once

class QSplitter;

// Gives the first of the splitter's two panes size pixels and the second
// the rest of the splitter (at least one pixel). Before the splitter is laid
// out, the rest is what its panes and its own extent allow.
void SetFirstSize(QSplitter *splitter, int size);
