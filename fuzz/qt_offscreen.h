#pragma once
// The picture readers need a QGuiApplication; the fuzz targets make one, on the offscreen
// platform, before the first input and keep it for the life of the process.
#include <QGuiApplication>
#include <cstdlib>

namespace gp::fuzz {

inline void EnsureGuiApplication() {
  if (QGuiApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

}  // namespace gp::fuzz
