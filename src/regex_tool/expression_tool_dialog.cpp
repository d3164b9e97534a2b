/*
 * Lets the user try a regular expression on a sample text and step through its matches, each shown
 * as the selection in the sample box. An edit of either field runs a new search through search_,
 * and the four actions then move its current entry; after each step the selection, status line and
 * enabled actions are refreshed from it. The search works on bytes in the active code page while
 * the box counts characters, so searched_ keeps the text last searched to translate between the
 * two. selecting_ marks cursor moves made by the dialog itself. RunRegExprTool is the way in: it
 * fills the fields, runs the dialog, stores the sample and returns the expression if it was
 * accepted.
 */
#include "regex_tool/expression_tool_dialog.h"

#include <QAction>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "platform/codepage/code_page.h"
#include "platform/regexpr/reg_expr.h"
#include "regex_tool/expression_tool_dialog_parts.h"
#include "storage/xml_data_file.h"
#include "widgets/code_page_input.h"
#include "widgets/gray_image.h"
#include "widgets/theme_icon.h"

namespace {

// Every text of the dialog, in one place.
constexpr char kCaption[] = "RegExp Tool";
constexpr char kExpressionLabel[] = "Expression";
constexpr char kSampleLabel[] = "Sample Text";

const QColor kErrorColour(255, 240, 240);

namespace parts = gp::expression_tool_dialog_parts;

// One step button: its action, its button, the hint, and the picture, taken from the icon theme
// or, where that has none, from the widget style.
struct ActionDesign {
  const char* name;
  const char* buttonName;
  const char* hint;
  const char* themeIcon;
  QStyle::StandardPixmap fallback;
};

// The order matters: the constructor pairs row i with the i-th action member and puts its button
// at place i of the row.
constexpr ActionDesign kActions[] = {
    {parts::kFirstAction, parts::kFirstButton, "First Match", "go-first",
     QStyle::SP_MediaSkipBackward},
    {parts::kPreviousAction, parts::kPreviousButton, "Prev Match", "go-previous",
     QStyle::SP_ArrowLeft},
    {parts::kNextAction, parts::kNextButton, "Next Match", "go-next", QStyle::SP_ArrowRight},
    {parts::kLastAction, parts::kLastButton, "Last Match", "go-last", QStyle::SP_MediaSkipForward},
};

// The style hint makes Qt choose another monospaced font where the named one is absent. The size
// is in pixels, like the fixed sizes of the two fields that use it.
QFont FixedPitchFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPixelSize(13);
  return font;
}

// A glyph and its grey twin, made by the same rule as every other disabled glyph.
QIcon GlyphWithGray(const QImage& glyph) {
  // Both images share their pixels until AddGrayGlyph changes one, so normal stays untouched. The
  // grey twin is then read from the right of the glyph: for a 16 by 16 picture, columns 16 to 31.
  const QImage normal = glyph.convertToFormat(QImage::Format_ARGB32);
  QImage both = normal;
  gp::AddGrayGlyph(both);
  return gp::IconWithDisabled(normal,
                              both.copy(normal.width(), 0, normal.width(), normal.height()));
}

// The box's text with line breaks as "\n". Not toPlainText(): that turns every no-break space,
// a character of each ANSI page, into a plain space.
QString BoxText(const QPlainTextEdit* box) {
  // Each separator is replaced by exactly one character, so an index into this text is also a
  // cursor position in the box. SelStart, SelLength and SelectMatch depend on that; a
  // two-character line break would shift every position after it.
  QString text = box->document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

// Sets the colour for the active, inactive and disabled states alike, so the error background does
// not vanish when the field loses the focus.
void SetBase(QWidget* widget, const QColor& colour) {
  QPalette p = widget->palette();
  p.setColor(QPalette::Base, colour);
  widget->setPalette(p);
}

}  // namespace

// The slots connected here use search_, which exists only once Initialize has run at the end.
// Setting a text between the connections and that call would run them on a null pointer.
ExpressionToolDialog::ExpressionToolDialog(QWidget* parent) : YesNoDialog(parent) {
  setObjectName(parts::kWindow);
  setWindowTitle(QString::fromLatin1(kCaption));

  auto* expressionLabel = new QLabel(QString::fromLatin1(kExpressionLabel), body_);
  expressionLabel->setObjectName(parts::kExpressionLabel);

  expressionField_ = new QLineEdit(body_);
  expressionField_->setObjectName(parts::kExpressionField);
  expressionField_->setFont(FixedPitchFont());
  expressionField_->setFixedWidth(329);
  gp::MakePackageTextField(expressionField_);
  // Read while the field still has its ordinary background; ExpressionEdited puts this colour back
  // once an expression compiles again.
  normalBase_ = expressionField_->palette().color(QPalette::Active, QPalette::Base);

  auto* sampleLabel = new QLabel(QString::fromLatin1(kSampleLabel), body_);
  sampleLabel->setObjectName(parts::kSampleLabel);

  statusLine_ = new QLabel(body_);
  statusLine_->setObjectName(parts::kStatusLine);
  statusLine_->setFixedSize(241, 29);
  statusLine_->setAlignment(Qt::AlignCenter);
  statusLine_->setWordWrap(true);

  sampleBox_ = new gp::CodePageTextEdit(body_);
  sampleBox_->setObjectName(parts::kSampleBox);
  sampleBox_->setFont(FixedPitchFont());
  sampleBox_->setFixedSize(329, 150);
  sampleBox_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  {
    // The matched span stays as visible when the focus is elsewhere (on the buttons, say).
    QPalette p = sampleBox_->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    sampleBox_->setPalette(p);
  }

  auto* statusRow = new QHBoxLayout;
  statusRow->setContentsMargins(0, 0, 0, 0);
  statusRow->addWidget(sampleLabel, 0, Qt::AlignBottom);
  statusRow->addStretch(1);
  statusRow->addWidget(statusLine_);
  auto* body = new QVBoxLayout(body_);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(2);
  body->addWidget(expressionLabel);
  body->addWidget(expressionField_);
  body->addLayout(statusRow);
  body->addWidget(sampleBox_);
  body_->setMinimumSize(0, 0);

  // Pointers to the members, so that the loop can fill them; they stand in the order of kActions.
  QAction** actions[] = {&firstAction_, &previousAction_, &nextAction_, &lastAction_};
  for (int i = 0; i < 4; ++i) {
    const ActionDesign& design = kActions[i];
    QImage glyph = gp::ThemeIcon(QString::fromLatin1(design.themeIcon));
    if (glyph.isNull()) {
      // The ratio of 1.0 keeps the picture at 16 real pixels on a scaled screen too, matching the
      // buttons' icon size.
      glyph = style()->standardIcon(design.fallback).pixmap(QSize(16, 16), 1.0).toImage();
    }
    auto* action = new QAction(GlyphWithGray(glyph), QString(), this);
    action->setObjectName(QString::fromLatin1(design.name));
    action->setToolTip(QString::fromLatin1(design.hint));
    action->setEnabled(false);
    *actions[i] = action;

    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(design.buttonName));
    // The button takes its icon, tooltip and enabled state from the action, so the rest of the
    // dialog switches only actions. The tooltip that comes along is what the event filter holds
    // back.
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(23, 22);
    // A click leaves the focus in the field where it was, and the buttons stay out of the Tab
    // order set below.
    button->setFocusPolicy(Qt::NoFocus);
    // No tooltips in this dialog.
    button->installEventFilter(this);
    buttonRow_->insertWidget(i, button);
  }
  connect(firstAction_, &QAction::triggered, this, &ExpressionToolDialog::ShowFirstMatch);
  connect(previousAction_, &QAction::triggered, this, &ExpressionToolDialog::ShowPreviousMatch);
  connect(nextAction_, &QAction::triggered, this, &ExpressionToolDialog::ShowNextMatch);
  connect(lastAction_, &QAction::triggered, this, &ExpressionToolDialog::ShowLastMatch);

  connect(expressionField_, &QLineEdit::textChanged, this, &ExpressionToolDialog::ExpressionEdited);
  connect(sampleBox_, &QPlainTextEdit::textChanged, this, &ExpressionToolDialog::SampleEdited);

  setTabOrder(expressionField_, sampleBox_);
  setTabOrder(sampleBox_, okButton_);
  setTabOrder(okButton_, cancelButton_);
  expressionField_->setFocus();

  Initialize();
}

ExpressionToolDialog::~ExpressionToolDialog() =
    default;  // Finalize: the engine goes with the dialog

void ExpressionToolDialog::Initialize() {
  search_ = std::make_unique<gp::ExpressionSearch>();
  selecting_ = false;
  // The speed buttons show their actions' icons, which carry their grey pictures already; any
  // other glyph button gets its own here.
  gp::PrepareDisabledGlyphs(this, true);
  UpdateActions();
}

// Returning true ends the handling of the event, so the tooltip never opens; other events take the
// base class's course.
bool ExpressionToolDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip) return true;
  return YesNoDialog::eventFilter(watched, event);
}

QString ExpressionToolDialog::Expression() const { return expressionField_->text(); }

// A text that differs from the present one triggers ExpressionEdited and with it a search; setting
// the same text does nothing.
void ExpressionToolDialog::SetExpression(const QString& expression) {
  expressionField_->setText(expression);
}

std::string ExpressionToolDialog::SampleBytes() const {
  return gp::SampleText(BoxText(sampleBox_), gp::ActiveCodePage()).Bytes();
}

void ExpressionToolDialog::SetSampleBytes(std::string_view bytes) {
  const QString text = gp::SampleFromStored(bytes, gp::ActiveCodePage());
  // The box's change handling runs only for a text that differs, as it does for the expression.
  if (text != BoxText(sampleBox_)) sampleBox_->setPlainText(text);
}

// The result counts bytes in the active code page, not characters, as the search does.
int ExpressionToolDialog::SelStart() const {
  const gp::SampleText sample(BoxText(sampleBox_), gp::ActiveCodePage());
  return sample.ByteOffset(sampleBox_->textCursor().selectionStart());
}

int ExpressionToolDialog::SelLength() const {
  const gp::SampleText sample(BoxText(sampleBox_), gp::ActiveCodePage());
  const QTextCursor cursor = sampleBox_->textCursor();
  // The length is the difference of two byte offsets, so a selected character that takes two bytes
  // in the code page counts as 2.
  return sample.ByteOffset(cursor.selectionEnd()) - sample.ByteOffset(cursor.selectionStart());
}

// The snapshot is replaced before the search, so the positions found refer to exactly this text.
// May throw when the expression does not compile; both callers catch that.
bool ExpressionToolDialog::Search() {
  searched_.emplace(BoxText(sampleBox_), gp::ActiveCodePage());
  return search_->Search(searched_->Bytes());
}

void ExpressionToolDialog::ExpressionEdited() {
  const QByteArray utf8 = expressionField_->text().toUtf8();
  try {
    search_->SetExpression(
        gp::ActiveCodePage().FromUtf8(std::string_view(utf8.data(), utf8.size())));
    // The normal look is restored before the search runs; if the search still throws, the handler
    // below sets the error colour and disables OK again.
    SetBase(expressionField_, normalBase_);
    okButton_->setEnabled(true);
    if (Search()) {
      ShowFirstMatch();
    } else {
      UpdateStatus();
    }
  } catch (const std::exception&) {
    SetBase(expressionField_, kErrorColour);
    search_->DropEntry();
    okButton_->setEnabled(false);
    // Collapses the selection to its start, since it may show a match of the earlier expression:
    // with 4 to 9 selected the caret ends at 4. Without KeepAnchor, setPosition moves the anchor
    // as well.
    QTextCursor cursor = sampleBox_->textCursor();
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    selecting_ = true;
    sampleBox_->setTextCursor(cursor);
    selecting_ = false;
    UpdateStatus();  // the error's message
  }
  UpdateActions();
}

void ExpressionToolDialog::SampleEdited() {
  // A change reported while the dialog moves the cursor itself is not an edit by the user and must
  // not start a search.
  if (selecting_) return;
  // Done before the check for an empty expression, so that the match of the old text is dropped on
  // that way out too.
  search_->DropEntry();
  if (search_->Expression().empty()) {
    UpdateActions();
    return;
  }
  try {
    const bool found = Search();
    UpdateStatus();
    // While the user types, the caret stays where the user put it.
    if (found && !sampleBox_->hasFocus()) SelectMatch();
  } catch (const std::exception&) {
    // An expression that does not compile fails every search of a new sample the same way: the
    // status line says so, as it did when the expression was typed, instead of a message box at
    // every keystroke.
    UpdateStatus();
  }
  UpdateActions();
}

// Also called by ExpressionEdited after a successful search. As in the three methods below, the
// engine must move first, because the selection, the status and the actions are all read from its
// current entry.
void ExpressionToolDialog::ShowFirstMatch() {
  search_->First();
  SelectMatch();
  UpdateStatus();
  UpdateActions();
}

void ExpressionToolDialog::ShowPreviousMatch() {
  search_->Prev();
  SelectMatch();
  UpdateStatus();
  UpdateActions();
}

void ExpressionToolDialog::ShowNextMatch() {
  search_->Next();
  SelectMatch();
  UpdateStatus();
  UpdateActions();
}

void ExpressionToolDialog::ShowLastMatch() {
  search_->Last();
  SelectMatch();
  UpdateStatus();
  UpdateActions();
}

// First and Previous share one condition: if there is nothing to step back to, neither has a
// target. Next and Last are paired the same way.
void ExpressionToolDialog::UpdateBackActions() {
  const bool enabled = search_->CanStepBack();
  firstAction_->setEnabled(enabled);
  previousAction_->setEnabled(enabled);
}

void ExpressionToolDialog::UpdateForwardActions() {
  const bool enabled = search_->CanStepForward();
  nextAction_->setEnabled(enabled);
  lastAction_->setEnabled(enabled);
}

void ExpressionToolDialog::UpdateActions() {
  UpdateBackActions();
  UpdateForwardActions();
}

// The status text is in the active code page, as the expression and sample given to the engine
// are, so it is converted to UTF-8 for the label.
void ExpressionToolDialog::UpdateStatus() {
  statusLine_->setText(QString::fromStdString(gp::ActiveCodePage().ToUtf8(search_->StatusText())));
}

// Translates the current entry's byte span into cursor positions through searched_, so it has to
// run after a search of the text now in the box.
void ExpressionToolDialog::SelectMatch() {
  selecting_ = true;
  QTextCursor cursor = sampleBox_->textCursor();
  const gp::MatchEntry entry = search_->Current();
  const int pos = entry.pos;
  const int len = entry.len;
  if (pos < 1 || len < 0 || !searched_) {
    // An entry that took no part in the match has no span: the caret goes to the start.
    cursor.setPosition(0);
  } else {
    // Entry positions count from 1, the snapshot's from 0: pos 3 with len 2 asks for the start at
    // byte 2 and the end at byte 4, which in a single-byte text without line breaks selects
    // characters 2 to 4. An empty match uses the start twice and shows only a caret.
    const int from = searched_->WidgetStart(pos - 1);
    const int to = len == 0 ? from : searched_->WidgetEnd(pos - 1 + len);
    cursor.setPosition(from);
    // The first call placed both ends at the start; keeping the anchor here stretches the
    // selection to the end.
    cursor.setPosition(to, QTextCursor::KeepAnchor);
  }
  sampleBox_->setTextCursor(cursor);  // scrolls the selection into view
  selecting_ = false;
}

namespace gp {

// The caller may pass null settings; the sample then starts empty and is not stored.
std::optional<QString> RunRegExprTool(QWidget* owner, const QString& expression,
                                      XmlDataFile* settings) {
  ExpressionToolDialog tool(owner);
  // The expression goes in first, so the stored sample set after it is searched with it at once by
  // SampleEdited.
  tool.SetExpression(expression);
  if (settings != nullptr) {
    tool.SetSampleBytes(settings->ReadSetting(kRegExpTestKey, SettingValue(std::string())).Text());
  }
  const int result = tool.exec();
  // The sample is stored whether the dialog was accepted or cancelled; only the expression depends
  // on the result. An empty optional means cancelled, which keeps that apart from an accepted
  // empty expression.
  if (settings != nullptr) settings->WriteSetting(kRegExpTestKey, SettingValue(tool.SampleBytes()));
  if (result == QDialog::Accepted) return tool.Expression();
  return std::nullopt;
}

}  // namespace gp
