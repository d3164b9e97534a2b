#pragma once

// A UserPrompts for tests: answers come from queues the test fills beforehand, and every request
// is recorded so the test can check titles, texts and filters. A prompt that arrives with no
// answer queued fails loudly (it throws), because a window asked something the test did not expect.

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "widgets/user_prompts.h"

namespace gp::testing {

class ScriptedPrompts : public UserPrompts {
 public:
  // Queue answers, in the order the window will ask.
  void AnswerAsk(PromptButton button) { asks_.push_back(button); }
  void AnswerOpenFile(std::optional<QString> file) { openFiles_.push_back(std::move(file)); }
  void AnswerOpenFiles(QStringList files) { openFileLists_.push_back(std::move(files)); }
  void AnswerSaveFile(std::optional<QString> file) { saveFiles_.push_back(std::move(file)); }
  void AnswerChooseFolder(std::optional<QString> folder) { folders_.push_back(std::move(folder)); }
  // The index of the choice, -1 for Cancel.
  void AnswerChoose(int choice) { choices_.push_back(choice); }
  // Error reports and OK-only messages need no answer unless this is off.
  void SetAutoAcknowledge(bool on) { autoAcknowledge_ = on; }

  // What was asked, in order.
  std::vector<MessageRequest> messages;
  std::vector<FileRequest> fileRequests;
  std::vector<QString> folderRequests;
  std::vector<ChoiceRequest> choiceRequests;

  // The texts of the error reports shown so far.
  QStringList Errors() const {
    QStringList out;
    for (const MessageRequest& m : messages)
      if (m.icon == PromptIcon::Error) out << m.text;
    return out;
  }
  // True when every queued answer was used.
  bool AllAnswered() const {
    return asks_.empty() && openFiles_.empty() && openFileLists_.empty() && saveFiles_.empty() &&
           folders_.empty() && choices_.empty();
  }

  PromptButton Ask(const MessageRequest& request) override {
    messages.push_back(request);
    if (autoAcknowledge_ && request.buttons == kButtonOk) return kButtonOk;
    PromptButton b = Take(asks_, "message \"" + request.text.toStdString() + "\"");
    if (!(request.buttons & b))
      throw std::logic_error("scripted answer is not a button of the box");
    return b;
  }
  int Choose(const ChoiceRequest& request) override {
    choiceRequests.push_back(request);
    const int choice = Take(choices_, "question \"" + request.text.toStdString() + "\"");
    if (choice < -1 || choice >= request.choices.size())
      throw std::logic_error("scripted choice is not one of the question's");
    return choice;
  }
  std::optional<QString> OpenFile(const FileRequest& request) override {
    fileRequests.push_back(request);
    return Take(openFiles_, "open dialog \"" + request.title.toStdString() + "\"");
  }
  QStringList OpenFiles(const FileRequest& request) override {
    fileRequests.push_back(request);
    return Take(openFileLists_, "multi-open dialog \"" + request.title.toStdString() + "\"");
  }
  std::optional<QString> SaveFile(const FileRequest& request) override {
    fileRequests.push_back(request);
    return Take(saveFiles_, "save dialog \"" + request.title.toStdString() + "\"");
  }
  std::optional<QString> ChooseFolder(const QString& title) override {
    folderRequests.push_back(title);
    return Take(folders_, "folder dialog \"" + title.toStdString() + "\"");
  }

 private:
  template <class T>
  static T Take(std::deque<T>& queue, const std::string& what) {
    if (queue.empty()) throw std::logic_error("unexpected " + what + ": no answer scripted");
    T v = std::move(queue.front());
    queue.pop_front();
    return v;
  }

  std::deque<PromptButton> asks_;
  std::deque<int> choices_;
  std::deque<std::optional<QString>> openFiles_;
  std::deque<QStringList> openFileLists_;
  std::deque<std::optional<QString>> saveFiles_;
  std::deque<std::optional<QString>> folders_;
  bool autoAcknowledge_ = true;
};

}  // namespace gp::testing
