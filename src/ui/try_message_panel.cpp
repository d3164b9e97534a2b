/*
 * Previews a typed message with the records' pictures in place of their expressions. Render
 * converts the text to the package's code page, finds the replacements for the chosen protocol and
 * compares a signature of the result with the one last shown; only a difference reaches ShowLine,
 * which rebuilds the row of text and picture labels. GIF players are kept in movies_ between
 * rebuilds and shared by labels, so a label must let go of its player before that player is
 * destroyed. A click on a picture selects its record through the source.
 */
#include "ui/try_message_panel.h"

#include <QBuffer>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMovie>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"
#include "ui/analysis_source.h"
#include "ui/try_message_panel_parts.h"
#include "widgets/code_page_input.h"

namespace gp {

namespace {
// Carries the record's row on a picture label, where eventFilter finds it; text labels do not have
// it.
constexpr char kRowProperty[] = "tryRow";
// Room for the largest animated image (64 pixels) and a scroll bar.
constexpr int kLineHeight = 64 + 24;
namespace parts = try_message_panel_parts;
}  // namespace

QString PackageText(const std::string& bytes) {
  return QString::fromStdString(ActiveCodePage().ToUtf8(bytes));
}

// A GIF played from the record's bytes; shared by every place the record fires in the line.
struct TryMessagePanel::Movie {
  // Kept so that MovieFor can tell whether the record's GIF has changed since.
  std::string gif;
  QByteArray data;
  QBuffer buffer;
  QMovie movie;
  explicit Movie(const std::string& bytes)
      : gif(bytes), data(QByteArray::fromStdString(bytes)), buffer(&data) {
    buffer.open(QIODevice::ReadOnly);
    movie.setDevice(&buffer);
    // Decoded frames are kept, so later loops need not decode them again.
    movie.setCacheMode(QMovie::CacheAll);
  }
};

TryMessagePanel::TryMessagePanel(AnalysisSource& source, QWidget* parent)
    : QWidget(parent), source_(source), expressions_(RegExpr::DefaultWordChars()) {
  setObjectName(parts::kPanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  auto* row = new QHBoxLayout;
  messageField_ = new QLineEdit(this);
  messageField_->setObjectName(parts::kMessageField);
  messageField_->setPlaceholderText("Try a message");
  messageField_->setToolTip("Type a message to see it as the chat program shows it");
  MakePackageTextField(messageField_);
  row->addWidget(messageField_, 1);
  protocolBox_ = new QComboBox(this);
  protocolBox_->setObjectName(parts::kProtocolBox);
  protocolBox_->setToolTip("The records of this protocol and those without one");
  // This entry stays at index 0, which Render takes to mean that no protocol is chosen.
  protocolBox_->addItem(kAllProtocols);
  row->addWidget(protocolBox_);
  layout->addLayout(row);

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(parts::kLineArea);
  scroll_->setFixedHeight(kLineHeight);
  scroll_->setWidgetResizable(true);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  line_ = new QWidget(scroll_);
  line_->setObjectName(parts::kLine);
  lineLayout_ = new QHBoxLayout(line_);
  lineLayout_->setContentsMargins(2, 0, 2, 0);
  lineLayout_->setSpacing(0);
  lineLayout_->addStretch(1);
  scroll_->setWidget(line_);
  layout->addWidget(scroll_);

  // Connected last, as adding the first item to the box above changes its current index and would
  // run Render before the line exists.
  connect(messageField_, &QLineEdit::textChanged, this, &TryMessagePanel::Render);
  connect(protocolBox_, &QComboBox::currentIndexChanged, this, &TryMessagePanel::Render);
}

// Members are destroyed before the QWidget base deletes its children, so without this the labels
// would outlive the players they show.
TryMessagePanel::~TryMessagePanel() {
  // The labels let go of the players before the players go.
  for (QLabel* label : line_->findChildren<QLabel*>()) label->clear();
}

void TryMessagePanel::StartTyping() { messageField_->setFocus(); }

// The protocols come first because Render reads the choice from the box.
void TryMessagePanel::Refresh() {
  FillProtocols();
  Render();
}

void TryMessagePanel::FillProtocols() {
  QStringList items{kAllProtocols};
  for (const std::string& proto : source_.Protocols()) items << PackageText(proto);
  QStringList shown;
  for (int i = 0; i < protocolBox_->count(); ++i) shown << protocolBox_->itemText(i);
  // An unchanged list leaves the box alone, along with the user's choice in it.
  if (items == shown) return;
  const QString current = protocolBox_->currentText();
  // Clearing and filling would each change the current index and run Render halfway through. The
  // caller renders once afterwards.
  const QSignalBlocker blocker(protocolBox_);
  protocolBox_->clear();
  protocolBox_->addItems(items);
  // When the chosen protocol is gone, indexOf gives -1 and the choice falls back to entry 0.
  protocolBox_->setCurrentIndex(std::max(0, static_cast<int>(items.indexOf(current))));
}

void TryMessagePanel::Render() {
  const CodePage& page = ActiveCodePage();
  const std::vector<analysis::Record> records = source_.AnalysedRecords(false);
  expressions_.SetWordChars(RegExpr::DefaultWordChars());
  expressions_.Update(records);
  const std::string line = page.FromUtf8(messageField_->text().toStdString());
  const std::string proto = protocolBox_->currentIndex() <= 0
                                ? std::string()
                                : page.FromUtf8(protocolBox_->currentText().toStdString());
  // The spans count bytes of the converted line, not characters of the field's text.
  spans_ = analysis::FindReplacements(line, expressions_,
                                      analysis::RecordsForProtocol(expressions_, proto, page));
  // Each record that fires is read once, however often it fires in the line.
  std::map<int, std::string> gifs;
  for (const analysis::Replacement& span : spans_)
    if (!gifs.count(span.record)) gifs.emplace(span.record, source_.RecordGif(span.record));
  // Typing that changes nothing shown (and every refresh after an unrelated command) keeps the
  // labels, and the GIFs play on undisturbed.
  std::string signature = line + '\0' + std::to_string(page.Number());
  for (const analysis::Replacement& span : spans_) {
    const analysis::Record& r = records[static_cast<size_t>(span.record)];
    // A span at byte 6, 2 bytes long, for record 3 with image 5 adds "6,2,3," then the name, "5,"
    // and the hash of the GIF, so a new name or picture alone also rebuilds the line.
    signature += '\0' + std::to_string(span.start) + ',' + std::to_string(span.length) + ',' +
                 std::to_string(span.record) + ',' + r.name + ',' + std::to_string(r.imageIndex) +
                 ',' + std::to_string(std::hash<std::string>()(gifs[span.record]));
  }
  if (signature == shownSignature_) return;
  shownSignature_ = std::move(signature);
  ShowLine(line, spans_, gifs);
}

void TryMessagePanel::ShowLine(const std::string& line,
                               const std::vector<analysis::Replacement>& spans,
                               const std::map<int, std::string>& gifs) {
  for (QLabel* old : line_->findChildren<QLabel*>()) {
    old->clear();
    // deleteLater waits for the event loop; until then the old label would still be visible among
    // the new ones.
    old->hide();
    old->deleteLater();  // a click on it may be what brought us here
  }
  while (lineLayout_->count() > 0) delete lineLayout_->takeAt(0);
  // Keyed like movies_, by the entry's key and not its row number.
  std::map<const void*, bool> used;

  // Cuts the bytes first and converts the piece afterwards, since the offsets do not fit the UTF-8
  // text. An empty piece, as between two adjoining pictures, gets no label.
  auto addText = [&](size_t from, size_t to) {
    if (to <= from) return;
    auto* label = new QLabel(line_);
    label->setObjectName(parts::kTextPiece);
    label->setTextFormat(Qt::PlainText);
    label->setText(PackageText(line.substr(from, to - from)));
    lineLayout_->addWidget(label);
  };
  // For "hi :) you" with a span at 3 of length 2, the pieces are "hi ", the picture, and " you"
  // from byte 5 on.
  size_t at = 0;
  for (const analysis::Replacement& span : spans) {
    addText(at, static_cast<size_t>(span.start));
    QLabel* picture = PictureLabel(span.record, gifs.at(span.record));
    lineLayout_->addWidget(picture);
    used[expressions_.At(span.record).key] = true;
    at = static_cast<size_t>(span.start + span.length);
  }
  addText(at, line.size());
  lineLayout_->addStretch(1);
  // Players of records no longer in the line go; their labels were cleared above.
  for (auto it = movies_.begin(); it != movies_.end();)
    it = used.count(it->first) ? std::next(it) : movies_.erase(it);
}

// Tries the GIF first, then the static image, then the name in brackets, so a record that fires
// always leaves something to see and click.
QLabel* TryMessagePanel::PictureLabel(int row, const std::string& gif) {
  const analysis::ExpressionSet::Entry& entry = expressions_.At(row);
  auto* label = new QLabel(line_);
  label->setObjectName(parts::kPicturePiece);
  label->setToolTip(PackageText(entry.name));
  label->setProperty(kRowProperty, row);
  label->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so the panel watches the label's mouse events itself.
  label->installEventFilter(this);
  QMovie* movie = gif.empty() ? nullptr : MovieFor(entry.key, gif);
  if (movie != nullptr && movie->isValid()) {
    label->setMovie(movie);
    movie->start();
    return label;
  }
  const QImage image = source_.RecordStaticImage(row);
  if (!image.isNull()) {
    label->setPixmap(QPixmap::fromImage(image));
  } else {
    // Nothing to show: the client would show an empty place; the name says whose it is.
    label->setText("[" + PackageText(entry.name) + "]");
  }
  return label;
}

// The returned player belongs to movies_ and lasts until its GIF changes here or ShowLine drops it
// as unused.
QMovie* TryMessagePanel::MovieFor(const void* key, const std::string& gif) {
  auto& slot = movies_[key];
  if (!slot || slot->gif != gif) {
    if (slot) {
      // Assigning the new player destroys the old one, so labels still showing it are cleared
      // first.
      for (QLabel* label : line_->findChildren<QLabel*>())
        if (label->movie() == &slot->movie) label->clear();
    }
    slot = std::make_unique<Movie>(gif);
  }
  return &slot->movie;
}

bool TryMessagePanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    const QVariant row = watched->property(kRowProperty);
    if (row.isValid()) {
      // After the click has been handled: selecting may change the line and replace this label.
      QTimer::singleShot(0, this, [this, r = row.toInt()] { source_.SelectRecord(r); });
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace gp
