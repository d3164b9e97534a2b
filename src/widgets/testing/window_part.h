#pragma once
// Tests reach a window's widgets and actions by their object names, as a user's tools and the
// window's own settings do: the widgets themselves are private to their window.

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace gp::testing {

// The one descendant of `window` of type T named `name`; a test that asks for a part the window
// does not have stops at once, naming it.
template <class T>
T* Part(const QObject& window, const char* name) {
  const QList<T*> found = window.findChildren<T*>(QString::fromLatin1(name));
  if (found.size() != 1)
    qFatal("%s has %d parts named \"%s\" of the type asked for", qPrintable(window.objectName()),
           int(found.size()), name);
  return found.front();
}

}  // namespace gp::testing
