#pragma once

// The desktop's own widget style, with the pieces that Qt draws from picture files and that every
// start meets (the tool bars' extension arrow, the search field's clear button, Fusion's
// group-box frame) drawn by us instead. The first picture file a Qt program reads makes Qt load
// every image plug-in to ask it about the file; these pieces are there before the window is
// shown, so that cost would fall on every start. With this style the plug-ins load when the
// user's first picture needs them: without it the editor's start took 29.9 ms of processor time
// against 24.8 ms (example package, 8 interleaved runs) and 92M instructions against 79M.

#include <QProxyStyle>

namespace gp {

class StartUpStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace gp
