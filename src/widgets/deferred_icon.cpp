#include "widgets/deferred_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <memory>
#include <optional>

namespace gp {
namespace {

// The icon made on demand, shared by every copy of the engine (QIcon copies share one engine,
// but a detached copy clones it).
struct MadeIcon {
  std::function<QIcon()> make;
  std::optional<QIcon> icon;
  const QIcon& Get() {
    if (!icon) {
      icon = make();
      make = nullptr;
    }
    return *icon;
  }
};

// Answers as the made icon's own engine would. The sizes it is asked for are in device pixels, so
// the made icon is asked at a device pixel ratio of 1, never the application's.
class DeferredIconEngine : public QIconEngine {
 public:
  explicit DeferredIconEngine(std::shared_ptr<MadeIcon> made) : made_(std::move(made)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    made_->Get().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return made_->Get().pixmap(size, 1.0, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    const QPixmap picture = pixmap(size, mode, state);
    return picture.isNull() ? QSize() : picture.size();
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return made_->Get().availableSizes(mode, state);
  }
  // Asking must not make the pictures: an icon not made yet counts as one with pictures.
  bool isNull() override { return made_->icon && made_->icon->isNull(); }
  QString key() const override { return QStringLiteral("gp-deferred"); }
  QIconEngine* clone() const override { return new DeferredIconEngine(made_); }

 private:
  std::shared_ptr<MadeIcon> made_;
};

}  // namespace

QIcon DeferredIcon(std::function<QIcon()> make) {
  auto made = std::make_shared<MadeIcon>();
  made->make = std::move(make);
  return QIcon(new DeferredIconEngine(std::move(made)));
}

}  // namespace gp
