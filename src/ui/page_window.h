#pragma once

// A window of the program's own that shows a page, for when the desktop has nothing that opens
// the page's address (no browser, no URL handler).

#include <QUrl>

class QTextBrowser;
class QWidget;

namespace gp {

// The object name of the page window's browser, for tests and style sheets.
inline constexpr char kPageBrowserName[] = "PageBrowser";

// Shows url in a new window owned by parent and returns its browser. The window is deleted when
// it is closed, or with parent; owned by a modal dialog, it still takes the user's input. A local
// page is shown with its pictures and links; an address on the network, which the window cannot
// fetch, is shown as a line that names it.
QTextBrowser* ShowPageWindow(const QUrl& url, QWidget* parent);

}  // namespace gp
