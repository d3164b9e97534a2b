#pragma once
// "Check Package": every problem of the open package in a list, each line taking the user to its
// record, with a switch per kind of problem. The window keeps one and checks again each time it is
// shown.

#include <QDialog>
#include <map>
#include <vector>

#include "inspect/expression_set.h"
#include "inspect/package_check.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace gp {

class InspectionSource;

inline constexpr char kCheckCaption[] = "Check Package";

class TfrmCheck : public QDialog {
  Q_OBJECT

 public:
  TfrmCheck(InspectionSource& source, QWidget* parent = nullptr);

  QLabel* lblSummary = nullptr;
  QListWidget* lstProblems = nullptr;
  QPushButton* btnCheckAgain = nullptr;
  // One switch per kind, named "chk" and the kind's id ("chkgif-size").
  std::map<inspect::ProblemKind, QCheckBox*> KindSwitches;

  // Checks the package as it is now and lists what was found.
  void RunCheck();
  const std::vector<inspect::Problem>& Problems() const { return problems_; }

 private:
  void ShowProblems();
  void ProblemActivated(QListWidgetItem* item);

  InspectionSource& source_;
  inspect::ExpressionSet expressions_;
  std::vector<inspect::Problem> problems_;
};

}  // namespace gp
