#pragma once

// An icon whose pictures are made the first time something needs one of them: its sizes, a
// picture, or a painting. Until then it costs nothing. A window's icon is such a case: under
// some platforms nothing ever draws it, and where the desktop shows it, that happens after the
// window's first painting.

#include <QIcon>
#include <functional>

namespace gp {

// `make` runs at most once, on the first use of the icon or of any copy of it. Until then the
// icon counts as not null.
QIcon DeferredIcon(std::function<QIcon()> make);

}  // namespace gp
