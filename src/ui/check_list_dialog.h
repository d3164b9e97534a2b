#pragma once
// "Check Package": every problem of the open package in a list, each line taking the user to its
// record, with a switch per kind of problem. The window keeps one and checks again each time it is
// shown.

#include <QDialog>
#include <map>
#include <string>
#include <vector>

#include "analysis/expression_set.h"
#include "analysis/package_check.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

namespace gp {

class AnalysisSource;

inline constexpr char kCheckCaption[] = "Check Package";

// The object name of the switch of a kind of problem: "chk" and the kind's id ("chkgif-size").
std::string KindSwitchName(analysis::ProblemKind kind);

class CheckListDialog : public QDialog {
  Q_OBJECT

 public:
  CheckListDialog(AnalysisSource& source, QWidget* parent = nullptr);

  // Checks the package as it is now and lists what was found.
  void RunCheck();
  const std::vector<analysis::Problem>& Problems() const { return problems_; }

 private:
  void ShowProblems();
  void ProblemActivated(QListWidgetItem* item);

  // The parts; their object names are in check_list_dialog_parts.h.
  QLabel* summary_ = nullptr;
  QListWidget* problemList_ = nullptr;
  std::map<analysis::ProblemKind, QCheckBox*> kindSwitches_;  // one per kind

  AnalysisSource& source_;
  analysis::ExpressionSet expressions_;
  std::vector<analysis::Problem> problems_;
};

}  // namespace gp
