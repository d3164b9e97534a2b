/*
 * Builds a top-level window around a single text browser, fills it with the local page or the
 * address as text, and shows it without waiting for it to close.
 */
#include "ui/page_window.h"

#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

namespace gp {

QTextBrowser* ShowPageWindow(const QUrl& url, QWidget* parent) {
  auto* window = new QWidget(parent, Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setObjectName(QStringLiteral("PageWindow"));
  window->resize(640, 560);
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* browser = new QTextBrowser(window);
  browser->setObjectName(QString::fromLatin1(kPageBrowserName));
  browser->setOpenExternalLinks(true);
  layout->addWidget(browser);
  if (url.isLocalFile()) {
    browser->setSource(url);
  } else {
    browser->setPlainText(url.toDisplayString());
  }
  // Read after the content is set, because the title comes from the loaded page; a page without
  // one gets its address.
  window->setWindowTitle(browser->documentTitle().isEmpty() ? url.toDisplayString()
                                                            : browser->documentTitle());
  window->show();
  return browser;
}

}  // namespace gp
