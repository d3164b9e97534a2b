#pragma once
// "Try a message": a one-line box under the record list whose text is shown as the client would
// show it with the open package, each replaced span as its record's picture (the animated GIF
// playing, else the static image) with the record's name as tooltip. Clicking a picture selects
// its record. A protocol drop-down limits the records to those without a protocol and the chosen
// one's.

#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/expression_set.h"
#include "analysis/replacement.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMovie;
class QScrollArea;

namespace gp {

class AnalysisSource;

inline constexpr char kAllProtocols[] = "All protocols";

class TryMessagePanel : public QWidget {
  Q_OBJECT

 public:
  TryMessagePanel(AnalysisSource& source, QWidget* parent = nullptr);
  ~TryMessagePanel() override;

  // Focuses the message box, as showing the panel does.
  void StartTyping();
  // The package, its records or its protocols changed: shown again when anything differs.
  void Refresh();
  // The spans of the shown line, and how often the expressions were compiled (for tests).
  const std::vector<analysis::Replacement>& Spans() const { return spans_; }
  const analysis::ExpressionSet& Expressions() const { return expressions_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Render();
  void FillProtocols();
  // `gifs`: the GIF bytes of every record that fires in the line, by row.
  void ShowLine(const std::string& line, const std::vector<analysis::Replacement>& spans,
                const std::map<int, std::string>& gifs);
  QLabel* PictureLabel(int row, const std::string& gif);
  QMovie* MovieFor(const void* key, const std::string& gif);

  AnalysisSource& source_;
  // The parts; their object names are in try_message_panel_parts.h.
  QLineEdit* messageField_ = nullptr;
  QComboBox* protocolBox_ = nullptr;
  QWidget* line_ = nullptr;  // the rendered line: text and picture labels, left to right
  QScrollArea* scroll_ = nullptr;
  QHBoxLayout* lineLayout_ = nullptr;
  analysis::ExpressionSet expressions_;
  std::vector<analysis::Replacement> spans_;
  std::string shownSignature_;
  struct Movie;
  std::map<const void*, std::unique_ptr<Movie>> movies_;  // one player per record's GIF
};

}  // namespace gp
