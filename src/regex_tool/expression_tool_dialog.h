#pragma once

// The regular-expression tool: the user edits a record's expression against a sample text of
// their own. Every change of either text searches again at once; the status line tells whether
// and how it matched, the matched span is selected in the sample, and four buttons step through
// the whole match (entry 0) and the text each sub-expression captured (entries 1 and up). Only
// the first occurrence in the sample is ever looked at.

#include <QColor>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "editing/expression_search.h"
#include "regex_tool/sample_text.h"
#include "widgets/yes_no_dialog.h"

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class XmlDataFile;

class ExpressionToolDialog : public YesNoDialog {
  Q_OBJECT
 public:
  explicit ExpressionToolDialog(QWidget* parent = nullptr);
  ~ExpressionToolDialog() override;

  // The expression the tool works on; setting it searches again at once.
  QString Expression() const;
  void SetExpression(const QString& expression);

  // The current entry of the last search: 0 the whole match, k the k-th sub-expression, -1 none.
  int MatchIndex() const { return search_->MatchIndex(); }
  // True only while the tool itself moves the selection in the sample box.
  bool Selecting() const { return selecting_; }
  const RegExpr& Engine() const { return search_->Engine(); }

  // The sample as the engine sees it and as it is stored: code-page bytes, lines joined by CR LF.
  std::string SampleBytes() const;
  // Puts a stored sample into the sample box; runs the sample handling when the text changes.
  void SetSampleBytes(std::string_view bytes);
  // The sample box's selection counted like the engine counts: from 0, a line break as two
  // characters.
  int SelStart() const;
  int SelLength() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Initialize();
  // Change handlers of the two boxes.
  void ExpressionEdited();
  void SampleEdited();
  // The four steps through the entries of the match.
  void ShowFirstMatch();
  void ShowPreviousMatch();
  void ShowNextMatch();
  void ShowLastMatch();
  // First and Prev: enabled while the current entry is not the first.
  void UpdateBackActions();
  // Next and Last: enabled while there is a current entry and it is not the last.
  void UpdateForwardActions();
  // The idle-time update of the four actions; run after every change of the search state.
  void UpdateActions();
  void UpdateStatus();
  void SelectMatch();
  // Searches the sample box's text; remembers how its positions map to the box.
  bool Search();

  // The parts; their object names are in expression_tool_dialog_parts.h.
  QLineEdit* expressionField_ = nullptr;
  QLabel* statusLine_ = nullptr;
  QPlainTextEdit* sampleBox_ = nullptr;
  QAction* firstAction_ = nullptr;
  QAction* previousAction_ = nullptr;
  QAction* nextAction_ = nullptr;
  QAction* lastAction_ = nullptr;

  // The search, its current entry and the status text; the dialog shows them.
  std::unique_ptr<gp::ExpressionSearch> search_;
  std::optional<gp::SampleText> searched_;
  QColor normalBase_;
  bool selecting_ = false;
};

namespace gp {

// The key of the stored sample in the application settings file.
inline constexpr char kRegExpTestKey[] = "RegExpTest";

// What the main window's command does with the tool, apart from the main window itself: opens the
// tool (owned by owner) on expression and the sample stored in settings, shows it modally and
// always stores the sample again (settings may be null: nothing is read or stored). Returns the
// tool's expression when it closed with OK, nothing otherwise.
std::optional<QString> RunRegExprTool(QWidget* owner, const QString& expression,
                                      XmlDataFile* settings);

}  // namespace gp
