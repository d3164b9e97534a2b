#pragma once
// "Check Package": every problem of the open package in a list, each line taking the user to its
// record, with a switch per kind of problem. The window keeps one and checks again each time it is
// shown.

#include <QDialog>
#include <map>
#include <vector>

#include "analysis/expression_set.h"
#include "analysis/package_check.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace gp {

class AnalysisSource;

inline constexpr char kCheckCaption[] = "Check Package";

class CheckListDialog : public QDialog {
  Q_OBJECT

 public:
  CheckListDialog(AnalysisSource& source, QWidget* parent = nullptr);

  QLabel* lblSummary = nullptr;
  QListWidget* lstProblems = nullptr;
  QPushButton* btnCheckAgain = nullptr;
  // One switch per kind, named "chk" and the kind's id ("chkgif-size").
  std::map<analysis::ProblemKind, QCheckBox*> KindSwitches;

  // Checks the package as it is now and lists what was found.
  void RunCheck();
  const std::vector<analysis::Problem>& Problems() const { return problems_; }

 private:
  void ShowProblems();
  void ProblemActivated(QListWidgetItem* item);

  AnalysisSource& source_;
  analysis::ExpressionSet expressions_;
  std::vector<analysis::Problem> problems_;
};

}  // namespace gp
