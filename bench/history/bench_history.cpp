// Undo and Redo in the main window on a package of 2,000 records, each with an animated image,
// and a strip of 100 images: the time of undoing and redoing Remove (one record, and all of them),
// and the heap a history of 100 edits holds (the heap in use with the history, less the heap once
// it is cleared). Prints one line per figure.
//   bench_history [RECORDS]
#include <malloc.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gif_maker.h"
#include "storage/package_format.h"
#include "storage/xml_data_file.h"
#include "ui/document_history.h"
#include "ui/main_window.h"
#include "ui/main_window_parts.h"
#include "widgets/package_options_dialog.h"
#include "widgets/package_options_dialog_parts.h"
#include "widgets/testing/scripted_prompts.h"
#include "widgets/testing/window_part.h"
#include "widgets/yes_no_dialog_parts.h"

namespace parts = gp::main_window_parts;
using gp::testing::Part;

namespace {

namespace options = gp::package_options_dialog_parts;
namespace yes_no = gp::yes_no_dialog_parts;
using gp::testing::Part;

using Clock = std::chrono::steady_clock;

// Record i points at image i % 100, so the 100 images of the strip below cover every index
// written. The picture side runs from 16 to 32, and the two frames use neighbouring palette
// entries, so they always differ: record 20 gets a 19 x 19 picture with frames of colours 2 and 0.
void WritePackage(const std::string& file, int records) {
  XmlDataFile db(file);
  for (int i = 0; i < records; ++i) {
    XmlNode* record =
        db.DataRoot()->AddChild(std::string(gp::kRecordElement), "Smiley " + std::to_string(i));
    WriteAttribute(*record, gp::kImageIndexAttribute, i % 100);
    GetOrAddChild(*record, gp::kExpressionElement)->SetValue(":-?\\)|<" + std::to_string(i) + ">");
    GetOrAddChild(*record, gp::kPasteTextElement)->SetValue(":-) " + std::to_string(i));
    GetOrAddChild(*record, gp::kProtoElement);
    const int side = 16 + i % 17;
    gp::WriteBinaryValue(
        *GetOrAddChild(*record, gp::kImageElement),
        gp::testing::MakeGif(side, side, {0x00FF00, 0xFF0000, 0x0000FF},
                             {gp::testing::SolidFrame(side, side, uint8_t(i % 3)),
                              gp::testing::SolidFrame(side, side, uint8_t((i + 1) % 3))}));
  }
  ImageList strip(25, 25, ImageList::ilcColor32 | ImageList::ilcMask);
  // Red is i * 2, at most 198, so it fits a byte and no two of the 100 images are alike.
  for (int i = 0; i < 100; ++i)
    strip.AddWithAlpha(gp::PixelImage(25, 25, gp::MakeArgb(255, i * 2, 40, 100)));
  WriteImageStrip(strip, *GetOrAddChild(*db.Lists(), gp::kImagesElement));
  // Must agree with the 25 x 25 the strip was built with.
  db.WriteSetting(gp::kImageWidthKey, 25);
  db.WriteSetting(gp::kImageHeightKey, 25);
  db.WriteSetting(gp::k32BitIconsKey, true);
  db.Save();
}

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// uordblks counts the bytes in allocated blocks, not the free ones malloc keeps, so the figure
// falls when memory is freed even if the process does not shrink. mallinfo2 is glibc's own.
std::size_t HeapInUse() { return mallinfo2().uordblks; }

// The mean time of `runs` undo-and-redo pairs of the command on top of the stack.
void TimeUndoRedo(MainWindow& w, const char* what, int runs) {
  QAction* undoAction = Part<QAction>(w, parts::kUndoAction);
  QAction* redoAction = Part<QAction>(w, parts::kRedoAction);
  Clock::duration undo{}, redo{};
  // Each pass ends with the command done again, so the next pass finds it on top of the stack and
  // the document as before. The loop does not run the event loop itself, so repaints posted to it
  // are not in the times.
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Clock::now();
    undoAction->trigger();
    const auto t1 = Clock::now();
    redoAction->trigger();
    undo += t1 - t0;
    redo += Clock::now() - t1;
  }
  std::printf("%-34s undo %8.2f ms   redo %8.2f ms   (mean of %d)\n", what,
              Milliseconds(undo) / runs, Milliseconds(redo) / runs, runs);
}

void Select(MainWindow& w, int row) {
  QListView* list = Part<QListView>(w, parts::kRecordList);
  list->setCurrentIndex(list->model()->index(row, 0));
}

}  // namespace

int main(int argc, char** argv) {
  // The platform plugin is chosen in QApplication's constructor, so this has to come first. A
  // value set by the user wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int records = 2000;
  // Text that is not a number gives 0 and leaves the default.
  if (argc > 1 && std::atoi(argv[1]) > 0) records = std::atoi(argv[1]);
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string package = QDir(dir.path()).filePath("big.xgp").toStdString();
  WritePackage(package, records);

  // Declared before the window, which holds a pointer to it, so it is destroyed after the window;
  // the same order keeps the temporary folder until the window is gone.
  gp::testing::ScriptedPrompts prompts;
  prompts.SetAutoAcknowledge(true);
  auto w = gp::CreateWindow<MainWindow>(
      gp::WindowEnvironment{&prompts, QDir(dir.path()).filePath("settings.xdb")}, nullptr,
      dir.path().toStdString());
  // Set before the clock starts, so the time covers show() and the events it posts. The row count
  // printed with it tells whether the package was loaded by then.
  w->Document().SetLastOpened(package);
  const auto openStart = Clock::now();
  w->show();
  QCoreApplication::processEvents();
  std::printf("%-34s %8.2f ms, %d rows\n", "open the package",
              Milliseconds(Clock::now() - openStart), w->Document().RowCount());

  Select(*w, records / 2);
  // The answer is queued before the action is triggered, because Remove asks within the call.
  prompts.AnswerAsk(gp::kButtonYes);
  Part<QAction>(*w, parts::kRemoveRecordsAction)->trigger();
  TimeUndoRedo(*w, "Remove one record", 20);

  Part<QListView>(*w, parts::kRecordList)->selectAll();
  prompts.AnswerAsk(gp::kButtonYes);
  Part<QAction>(*w, parts::kRemoveRecordsAction)->trigger();
  TimeUndoRedo(*w, "Remove every record", 5);
  // The timing leaves every record removed; this brings them back for the edits below. The single
  // record removed first stays out, so 2,000 records leave 1,999 rows.
  Part<QAction>(*w, parts::kUndoAction)->trigger();

  // A history of 100 edits: renames, moves, removes and adds, in turn.
  w->History().Stack().clear();
  // The stack's own count ends the loop, not i, so a pass that pushes no command or several still
  // leads to a history of about the same length.
  for (int i = 0; w->History().Stack().count() < 100; ++i) {
    Select(*w, 10 + i);
    switch (i % 4) {
      case 0:
        Part<QLineEdit>(*w, parts::kNameField)->setText("Renamed " + QString::number(i));
        // setText() emits textChanged but not editingFinished; the selection then moves off the
        // renamed row, as when a user goes on to the next record.
        Select(*w, 11 + i);
        break;
      case 1:
        Part<QAction>(*w, parts::kMoveUpAction)->trigger();
        break;
      case 2:
        prompts.AnswerAsk(gp::kButtonYes);
        Part<QAction>(*w, parts::kRemoveRecordsAction)->trigger();
        break;
      case 3:
        Part<QAction>(*w, parts::kAddRecordAction)->trigger();
        break;
    }
    // What the event loop does between two user actions: the animator's old players go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  const int commands = w->History().Stack().count();
  // Read before clear(), which deletes the commands without undoing them: the edits stay in the
  // document, and the drop in the heap is the history's share.
  const std::size_t heapWith = HeapInUse();
  w->History().Stack().clear();
  std::printf("%-34s %8.1f KiB (%d commands)\n", "history of 100 edits holds",
              (double(heapWith) - double(HeapInUse())) / 1024, commands);

  // A size change keeps the whole strip it emptied.
  w->RunOptionsDialog = [](PackageOptionsDialog& d) {
    Part<QLineEdit>(d, options::kWidthField)->setText("32");
    return int(QDialog::Accepted);
  };
  Part<QAction>(*w, parts::kPackageSettingsAction)->trigger();
  // The stack was cleared above, so it holds just the size change. The timing ends with that
  // change redone, which keeps the document in the same state for the second reading.
  const std::size_t heapSettings = HeapInUse();
  TimeUndoRedo(*w, "DataBase Settings (size change)", 5);
  w->History().Stack().clear();
  std::printf("%-34s %8.1f KiB\n", "history of one size change holds",
              (double(heapSettings) - double(HeapInUse())) / 1024);
  // Leaves no unsaved changes for the window to ask about as it closes.
  w->Document().SetModified(false);
  return 0;
}
