#pragma once
// A window and a person for the document, both scripted: the view keeps the panel's fields,
// counts what the document asked of it and hears what it changed; the prompts answer from queues
// and fail loudly when the document asks something the test did not expect.

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "editing/document_seams.h"
#include "editing/package_document.h"
#include "list_selection.h"
#include "storage/xml_data_file.h"

namespace gp::testing {

class FakeView : public DocumentView, public DocumentListener {
 public:
  PanelValues panel;
  std::string recordTitle;
  std::string caption = kNewDataBaseCaption;
  bool allExpressionsVisible = false;
  std::string memo;
  int showTimerStarts = 0;
  int hideTimerStarts = 0;
  int stripRecreated = 0;
  // The image selector holds one entry per strip image unless a test says otherwise.
  const PackageDocument* document = nullptr;
  std::optional<int> selectorCount;

  PanelValues ReadPanel() const override { return panel; }
  void WritePanel(const PanelValues& values) override {
    if (!document || !document->ChangesSuppressed())
      throw std::logic_error("the panel was filled without SuppressChanges");
    panel = values;
  }
  int ImageSelectorCount() const override {
    if (selectorCount) return *selectorCount;
    return document ? document->Strip().Count() : 0;
  }
  void ShowPanelSoon() override { ++showTimerStarts; }
  void HidePanelSoon() override { ++hideTimerStarts; }
  void ClearRecordDisplay() override { recordTitle.clear(); }
  void ShowRecordTitle(const std::string& text) override { recordTitle = text; }
  // The list's selection, following the document's rows as a list control's does.
  ListSelection selection;
  std::vector<int> SelectedRows() const override { return selection.Selected(); }
  int CurrentRow() const override { return selection.Current(); }
  void SelectRows(const std::vector<int>& rows) override { selection.SelectRows(rows); }
  void ScrollToRow(int) override {}
  void SetAllExpressionsView(bool visible, const std::string& text) override {
    allExpressionsVisible = visible;
    memo = text;
  }

  // DocumentListener
  void CaptionChanged() override { caption = document->Caption(); }
  void StripRecreated() override { ++stripRecreated; }
};

class FakePrompts : public DocumentPrompts {
 public:
  std::deque<PromptAnswer> saveAnswers;
  std::deque<bool> removeAnswers;
  std::deque<std::optional<std::string>> openAnswers;
  std::deque<std::optional<std::string>> saveFileAnswers;
  // Each entry edits the options and says OK (true) or Cancel (false).
  std::deque<std::function<bool(PackageOptions&)>> optionsAnswers;
  // Open (true) or Cancel (false) for a file that looks damaged.
  std::deque<bool> damagedAnswers;
  // Replace (true) or Cancel (false) for an export target that looks damaged.
  std::deque<bool> replaceDamagedAnswers;
  // Yes (true) or Cancel (false) for a package file someone else has written meanwhile.
  std::deque<bool> changedAnswers;
  // Yes (true) or Cancel (false) for a save that can only write over the file in place.
  std::deque<bool> inPlaceAnswers;

  // "save-changes", "remove", "open", "save-file", "options", "damaged", "replace-damaged",
  // "changed-on-disk", "in-place", "save-notes"
  std::vector<std::string> asked;
  std::vector<FileDialogState> dialogsShown;
  std::vector<PackageOptions> optionsShown;
  std::vector<PackageDamage> damageShown;
  // File name and backup name of each changed-on-disk question.
  std::vector<std::pair<std::string, std::string>> changedShown;
  // File name and copy name of each in-place question; the notes of each save that had some.
  std::vector<std::pair<std::string, std::string>> inPlaceShown;
  std::vector<std::vector<std::string>> notesShown;

  PromptAnswer AskSaveChanges() override { return Take(saveAnswers, "save-changes"); }
  bool ConfirmRemove() override { return Take(removeAnswers, "remove"); }
  std::optional<std::string> ChooseOpenFile(FileDialogState& state) override {
    dialogsShown.push_back(state);
    return Take(openAnswers, "open");
  }
  std::optional<std::string> ChooseSaveFile(FileDialogState& state) override {
    dialogsShown.push_back(state);
    return Take(saveFileAnswers, "save-file");
  }
  bool EditOptions(PackageOptions& options) override {
    optionsShown.push_back(options);
    return Take(optionsAnswers, "options")(options);
  }
  bool ConfirmOpenDamaged(const PackageDamage& damage) override {
    damageShown.push_back(damage);
    return Take(damagedAnswers, "damaged");
  }
  bool ConfirmReplaceDamaged(const PackageDamage& damage) override {
    damageShown.push_back(damage);
    return Take(replaceDamagedAnswers, "replace-damaged");
  }
  bool ConfirmSaveOverChanged(const std::string& fileName, const std::string& backup) override {
    changedShown.push_back({fileName, backup});
    return Take(changedAnswers, "changed-on-disk");
  }
  bool ConfirmWriteInPlace(const std::string& fileName, const std::string& copy) override {
    inPlaceShown.push_back({fileName, copy});
    return Take(inPlaceAnswers, "in-place");
  }
  void ShowSaveNotes(const std::vector<std::string>& notes) override {
    asked.push_back("save-notes");
    notesShown.push_back(notes);
  }
  bool AllAnswered() const {
    return saveAnswers.empty() && removeAnswers.empty() && openAnswers.empty() &&
           saveFileAnswers.empty() && optionsAnswers.empty() && damagedAnswers.empty() &&
           replaceDamagedAnswers.empty() && changedAnswers.empty() && inPlaceAnswers.empty();
  }

 private:
  template <class T>
  T Take(std::deque<T>& queue, const char* what) {
    asked.push_back(what);
    if (queue.empty()) throw std::logic_error(std::string("unexpected prompt: ") + what);
    T answer = std::move(queue.front());
    queue.pop_front();
    return answer;
  }
};

// A document with its fake window, started as the window starts it.
struct DocumentFixture {
  FakeView view;
  FakePrompts prompts;
  PackageDocument doc;

  explicit DocumentFixture(std::string programDir = GP_TEST_TMP)
      : doc(view, prompts, std::move(programDir)) {
    view.document = &doc;
    doc.AddListener(view.selection);
    doc.AddListener(view);
  }
  ~DocumentFixture() {
    doc.RemoveListener(view);
    doc.RemoveListener(view.selection);
  }

  // Opens a package whose dataroot holds what `build` puts there. It goes through a file, as the
  // user's packages do: the document's own tree changes only by the document's operations.
  void LoadBuilt(const std::function<void(XmlNode& dataRoot)>& build) {
    const std::string path = std::string(GP_TEST_TMP) + "/built.xgp";
    std::filesystem::remove(path);
    XmlDataFile package(path);
    build(*package.DataRoot());
    package.Save();
    doc.LoadPackage(path);
  }

  // The user clicks one row: the old one is deselected, the new one selected and focused.
  void Click(int row) {
    for (int i = 0; i < doc.RowCount(); ++i) {
      if (i != row && view.selection.IsSelected(i)) {
        view.selection.Select(i, false);
        view.selection.SetCurrent(row);
        doc.CurrentRowChanged(i);
      }
    }
    view.selection.Select(row, true);
    view.selection.SetCurrent(row);
    doc.CurrentRowChanged(row);
  }
  // Ctrl+click: one more row selected.
  void CtrlClick(int row) {
    view.selection.Select(row, true);
    view.selection.SetCurrent(row);
    doc.CurrentRowChanged(row);
  }
  // Typing into fields runs their change handlers as the widgets would.
  void TypeName(const std::string& text) {
    view.panel.Name = text;
    doc.NameEdited(text);
  }
  void TypeExpression(const std::string& text) {
    view.panel.Expression = text;
    doc.ExpressionEdited(text);
  }
  void TypeProto(const std::string& text) {
    view.panel.Proto = text;
    doc.ProtocolEdited();
  }
};

}  // namespace gp::testing
