// The try panel on a source the test makes up: how often it reads the records' GIFs while the
// user types.

#include "ui/try_message_panel.h"

#include <QLineEdit>
#include <QTest>

#include "ui/analysis_source.h"
#include "ui/try_message_panel_parts.h"
#include "widgets/testing/window_part.h"

namespace {

// One record, "Smile", firing on ":)"; counts the GIF reads.
class CountingSource : public gp::AnalysisSource {
 public:
  std::vector<gp::analysis::Record> AnalysedRecords(bool) const override {
    gp::analysis::Record smile;
    smile.key = this;
    smile.name = "Smile";
    smile.expression = ":\\)";
    return {smile};
  }
  QImage RecordStaticImage(int) const override { return {}; }
  std::string RecordGif(int) const override {
    ++gifReads;
    return {};
  }
  std::vector<std::string> Protocols() const override { return {}; }
  gp::analysis::PackageFacts Facts() const override { return {}; }
  void SelectRecord(int) override {}

  mutable int gifReads = 0;
};

}  // namespace

class TryMessagePanelTest : public QObject {
  Q_OBJECT

 private slots:
  // A record that fires three times in the line is read once for the whole line.
  void ReadsEachFiringRecordOnce() {
    CountingSource source;
    gp::TryMessagePanel panel(source);
    gp::testing::Part<QLineEdit>(panel, gp::try_message_panel_parts::kMessageField)
        ->setText("a :) b :) c :)");
    QCOMPARE(panel.Spans().size(), size_t{3});
    QCOMPARE(source.gifReads, 1);
  }
};

QTEST_MAIN(TryMessagePanelTest)
#include "try_message_panel_test.moc"
