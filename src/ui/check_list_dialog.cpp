/*
 * Shows what the package check found and leads from a problem to its record. RunCheck asks the
 * source for the records, lets CheckPackage examine them and keeps the full result in problems_;
 * ShowProblems fills the list from there, leaving out the kinds whose box is unchecked. Toggling a
 * box therefore only filters again. Each line carries the record's row from the last check, which
 * a click hands back to the source. The list stays empty until RunCheck is called.
 */
#include "ui/check_list_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "pictures/gif_image.h"
#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"
#include "ui/analysis_source.h"
#include "ui/check_list_dialog_parts.h"

namespace gp {
namespace {

// The window reads a GIF as Add GIF does, pixels included, so what it calls unreadable is what
// the animator could not show.
class DecodingGifReader : public analysis::GifReader {
 public:
  Size Read(std::string_view gif) const override {
    GifImage image;
    image.LoadFromBytes(gif);
    // Having no frames counts as a failure to read, although loading went through.
    if (image.Empty()) throw EGifError("The GIF holds no frames");
    return {image.Width(), image.Height()};
  }
};

constexpr int kRowRole = Qt::UserRole;

namespace parts = check_list_dialog_parts;

}  // namespace

std::string KindSwitchName(analysis::ProblemKind kind) {
  return parts::kKindSwitchPrefix + std::string(analysis::KindId(kind));
}

// The source is kept by reference and has to outlive the dialog.
CheckListDialog::CheckListDialog(AnalysisSource& source, QWidget* parent)
    : QDialog(parent), source_(source), expressions_(RegExpr::DefaultWordChars()) {
  setObjectName(parts::kWindow);
  setWindowTitle(kCheckCaption);
  resize(560, 420);
  auto* layout = new QVBoxLayout(this);
  auto* switches = new QGridLayout;
  int n = 0;
  for (analysis::ProblemKind kind : analysis::AllProblemKinds()) {
    auto* box =
        new QCheckBox(QString::fromUtf8(analysis::KindCaption(kind).data(),
                                        static_cast<int>(analysis::KindCaption(kind).size())),
                      this);
    box->setObjectName(QString::fromStdString(KindSwitchName(kind)));
    // Checked before the signal is connected: ShowProblems would otherwise run while problemList_
    // and summary_ are still null.
    box->setChecked(true);
    connect(box, &QCheckBox::toggled, this, &CheckListDialog::ShowProblems);
    kindSwitches_[kind] = box;
    // Two columns: boxes 0 and 1 share the first row, box 2 starts the second.
    switches->addWidget(box, n / 2, n % 2);
    ++n;
  }
  layout->addLayout(switches);
  summary_ = new QLabel(this);
  summary_->setObjectName(parts::kSummary);
  layout->addWidget(summary_);
  problemList_ = new QListWidget(this);
  problemList_->setObjectName(parts::kProblemList);
  problemList_->setToolTip("Click a problem to go to its record");
  connect(problemList_, &QListWidget::itemClicked, this, &CheckListDialog::ProblemActivated);
  connect(problemList_, &QListWidget::itemActivated, this, &CheckListDialog::ProblemActivated);
  layout->addWidget(problemList_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QPushButton* checkAgain = buttons->addButton("Check Again", QDialogButtonBox::ActionRole);
  checkAgain->setObjectName(parts::kCheckAgainButton);
  connect(checkAgain, &QPushButton::clicked, this, &CheckListDialog::RunCheck);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void CheckListDialog::RunCheck() {
  // The options hold only a pointer to this reader, so it has to live until CheckPackage returns.
  const DecodingGifReader gifs;
  analysis::CheckOptions options;
  options.gifs = &gifs;
  // Set anew at each run, so that a default changed since the last check counts.
  expressions_.SetWordChars(RegExpr::DefaultWordChars());
  problems_ = analysis::CheckPackage(source_.AnalysedRecords(true), expressions_, source_.Facts(),
                                     ActiveCodePage(), options);
  ShowProblems();
}

void CheckListDialog::ShowProblems() {
  problemList_->clear();
  int shown = 0;
  for (const analysis::Problem& problem : problems_) {
    // Relies on the constructor having made a box for every kind that can be reported: for a
    // missing key, [] would insert a null pointer.
    if (!kindSwitches_[problem.kind]->isChecked()) continue;
    // A negative record marks a problem that belongs to no single record. Either form takes at
    // least three characters: "  -" or, for record 7, "  7".
    const QString number =
        problem.record < 0 ? QString("  -") : QString("%1").arg(problem.record, 3);
    auto* item = new QListWidgetItem(number + "  " + PackageText(problem.text), problemList_);
    const std::string_view caption = analysis::KindCaption(problem.kind);
    // The whole line, however long, and what kind of problem it is.
    item->setToolTip(QString::fromUtf8(caption.data(), static_cast<int>(caption.size())) + ": " +
                     PackageText(problem.text));
    item->setData(kRowRole, problem.record);
    ++shown;
  }
  // With five problems and three of them listed, the summary reads "5 problems, 2 of them switched
  // off".
  const int hidden = static_cast<int>(problems_.size()) - shown;
  const int count = static_cast<int>(problems_.size());
  QString summary = count == 0   ? QString("No problems found")
                    : count == 1 ? QString("1 problem")
                                 : QString("%1 problems").arg(count);
  if (hidden > 0) summary += QString(", %1 of them switched off").arg(hidden);
  summary_->setText(summary);
}

void CheckListDialog::ProblemActivated(QListWidgetItem* item) {
  const int row = item->data(kRowRole).toInt();
  // Lines without a record have nowhere to go, so a click on them does nothing.
  if (row >= 0) source_.SelectRecord(row);
}

}  // namespace gp
