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

struct ActionDesign {
  const char* name;
  const char* hint;
  const char* themeIcon;
  QStyle::StandardPixmap fallback;
};

constexpr ActionDesign kActions[] = {
    {"actnFirst", "First Match", "go-first", QStyle::SP_MediaSkipBackward},
    {"actnPrev", "Prev Match", "go-previous", QStyle::SP_ArrowLeft},
    {"actnNext", "Next Match", "go-next", QStyle::SP_ArrowRight},
    {"actnLast", "Last Match", "go-last", QStyle::SP_MediaSkipForward},
};

QFont FixedPitchFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPixelSize(13);
  return font;
}

// A glyph and its grey twin, made by the same rule as every other disabled glyph.
QIcon GlyphWithGray(const QImage& glyph) {
  const QImage normal = glyph.convertToFormat(QImage::Format_ARGB32);
  QImage both = normal;
  gp::AddGrayGlyph(both);
  return gp::IconWithDisabled(normal,
                              both.copy(normal.width(), 0, normal.width(), normal.height()));
}

// The box's text with line breaks as "\n". Not toPlainText(): that turns every no-break space,
// a character of each ANSI page, into a plain space.
QString BoxText(const QPlainTextEdit* box) {
  QString text = box->document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

void SetBase(QWidget* widget, const QColor& colour) {
  QPalette p = widget->palette();
  p.setColor(QPalette::Base, colour);
  widget->setPalette(p);
}

}  // namespace

ExpressionToolDialog::ExpressionToolDialog(QWidget* parent) : YesNoDialog(parent) {
  setObjectName(QStringLiteral("frmRegExprTool"));
  setWindowTitle(QString::fromLatin1(kCaption));

  Label1 = new QLabel(QString::fromLatin1(kExpressionLabel), Body);
  Label1->setObjectName(QStringLiteral("Label1"));

  eExpression = new QLineEdit(Body);
  eExpression->setObjectName(QStringLiteral("eExpression"));
  eExpression->setFont(FixedPitchFont());
  eExpression->setFixedWidth(329);
  gp::MakePackageTextField(eExpression);
  normalBase_ = eExpression->palette().color(QPalette::Active, QPalette::Base);

  Label2 = new QLabel(QString::fromLatin1(kSampleLabel), Body);
  Label2->setObjectName(QStringLiteral("Label2"));

  lStatus = new QLabel(Body);
  lStatus->setObjectName(QStringLiteral("lStatus"));
  lStatus->setFixedSize(241, 29);
  lStatus->setAlignment(Qt::AlignCenter);
  lStatus->setWordWrap(true);

  eTest = new gp::CodePageTextEdit(Body);
  eTest->setObjectName(QStringLiteral("eTest"));
  eTest->setFont(FixedPitchFont());
  eTest->setFixedSize(329, 150);
  eTest->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  {
    // The matched span stays as visible when the focus is elsewhere (on the buttons, say).
    QPalette p = eTest->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    eTest->setPalette(p);
  }

  auto* statusRow = new QHBoxLayout;
  statusRow->setContentsMargins(0, 0, 0, 0);
  statusRow->addWidget(Label2, 0, Qt::AlignBottom);
  statusRow->addStretch(1);
  statusRow->addWidget(lStatus);
  auto* body = new QVBoxLayout(Body);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(2);
  body->addWidget(Label1);
  body->addWidget(eExpression);
  body->addLayout(statusRow);
  body->addWidget(eTest);
  Body->setMinimumSize(0, 0);

  QAction** actions[] = {&actnFirst, &actnPrev, &actnNext, &actnLast};
  QToolButton** buttons[] = {&SpeedButton1, &SpeedButton2, &SpeedButton3, &SpeedButton4};
  for (int i = 0; i < 4; ++i) {
    const ActionDesign& design = kActions[i];
    QImage glyph = gp::ThemeIcon(QString::fromLatin1(design.themeIcon));
    if (glyph.isNull()) {
      glyph = style()->standardIcon(design.fallback).pixmap(QSize(16, 16), 1.0).toImage();
    }
    auto* action = new QAction(GlyphWithGray(glyph), QString(), this);
    action->setObjectName(QString::fromLatin1(design.name));
    action->setToolTip(QString::fromLatin1(design.hint));
    action->setEnabled(false);
    *actions[i] = action;

    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1));
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(23, 22);
    button->setFocusPolicy(Qt::NoFocus);
    // No tooltips in this dialog.
    button->installEventFilter(this);
    ButtonRow->insertWidget(i, button);
    *buttons[i] = button;
  }
  connect(actnFirst, &QAction::triggered, this, &ExpressionToolDialog::actnFirstExecute);
  connect(actnPrev, &QAction::triggered, this, &ExpressionToolDialog::actnPrevExecute);
  connect(actnNext, &QAction::triggered, this, &ExpressionToolDialog::actnNextExecute);
  connect(actnLast, &QAction::triggered, this, &ExpressionToolDialog::actnLastExecute);

  connect(eExpression, &QLineEdit::textChanged, this, &ExpressionToolDialog::ExpressionEdited);
  connect(eTest, &QPlainTextEdit::textChanged, this, &ExpressionToolDialog::eTestChange);

  setTabOrder(eExpression, eTest);
  setTabOrder(eTest, btnOk);
  setTabOrder(btnOk, btnCancel);
  eExpression->setFocus();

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

bool ExpressionToolDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip) return true;
  return YesNoDialog::eventFilter(watched, event);
}

std::string ExpressionToolDialog::SampleBytes() const {
  return gp::SampleText(BoxText(eTest), gp::ActiveCodePage()).Bytes();
}

void ExpressionToolDialog::SetSampleBytes(std::string_view bytes) {
  const QString text = gp::SampleFromStored(bytes, gp::ActiveCodePage());
  // The box's change handling runs only for a text that differs, as it does for the expression.
  if (text != BoxText(eTest)) eTest->setPlainText(text);
}

int ExpressionToolDialog::SelStart() const {
  const gp::SampleText sample(BoxText(eTest), gp::ActiveCodePage());
  return sample.ByteOffset(eTest->textCursor().selectionStart());
}

int ExpressionToolDialog::SelLength() const {
  const gp::SampleText sample(BoxText(eTest), gp::ActiveCodePage());
  const QTextCursor cursor = eTest->textCursor();
  return sample.ByteOffset(cursor.selectionEnd()) - sample.ByteOffset(cursor.selectionStart());
}

bool ExpressionToolDialog::Search() {
  searched_.emplace(BoxText(eTest), gp::ActiveCodePage());
  return search_->Search(searched_->Bytes());
}

void ExpressionToolDialog::ExpressionEdited() {
  const QByteArray utf8 = eExpression->text().toUtf8();
  try {
    search_->SetExpression(
        gp::ActiveCodePage().FromUtf8(std::string_view(utf8.data(), utf8.size())));
    SetBase(eExpression, normalBase_);
    btnOk->setEnabled(true);
    if (Search()) {
      actnFirstExecute();
    } else {
      UpdateStatus();
    }
  } catch (const std::exception&) {
    SetBase(eExpression, kErrorColour);
    search_->DropEntry();
    btnOk->setEnabled(false);
    QTextCursor cursor = eTest->textCursor();
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    selecting_ = true;
    eTest->setTextCursor(cursor);
    selecting_ = false;
    UpdateStatus();  // the error's message
  }
  UpdateActions();
}

void ExpressionToolDialog::eTestChange() {
  if (selecting_) return;
  search_->DropEntry();
  if (search_->Expression().empty()) {
    UpdateActions();
    return;
  }
  try {
    const bool found = Search();
    UpdateStatus();
    // While the user types, the caret stays where the user put it.
    if (found && !eTest->hasFocus()) SelectMatch();
  } catch (const std::exception&) {
    // An expression that does not compile fails every search of a new sample the same way: the
    // status line says so, as it did when the expression was typed, instead of a message box at
    // every keystroke.
    UpdateStatus();
  }
  UpdateActions();
}

void ExpressionToolDialog::actnFirstExecute() {
  search_->First();
  SelectMatch();
  UpdateStatus();
  UpdateActions();
}

void ExpressionToolDialog::actnPrevExecute() {
  search_->Prev();
  SelectMatch();
  UpdateStatus();
  UpdateActions();
}

void ExpressionToolDialog::actnNextExecute() {
  search_->Next();
  SelectMatch();
  UpdateStatus();
  UpdateActions();
}

void ExpressionToolDialog::actnLastExecute() {
  search_->Last();
  SelectMatch();
  UpdateStatus();
  UpdateActions();
}

void ExpressionToolDialog::actnPrevUpdate() {
  const bool enabled = search_->CanStepBack();
  actnFirst->setEnabled(enabled);
  actnPrev->setEnabled(enabled);
}

void ExpressionToolDialog::actnNextUpdate() {
  const bool enabled = search_->CanStepForward();
  actnNext->setEnabled(enabled);
  actnLast->setEnabled(enabled);
}

void ExpressionToolDialog::UpdateActions() {
  actnPrevUpdate();
  actnNextUpdate();
}

void ExpressionToolDialog::UpdateStatus() {
  lStatus->setText(QString::fromStdString(gp::ActiveCodePage().ToUtf8(search_->StatusText())));
}

void ExpressionToolDialog::SelectMatch() {
  selecting_ = true;
  QTextCursor cursor = eTest->textCursor();
  const gp::MatchEntry entry = search_->Current();
  const int pos = entry.pos;
  const int len = entry.len;
  if (pos < 1 || len < 0 || !searched_) {
    // An entry that took no part in the match has no span: the caret goes to the start.
    cursor.setPosition(0);
  } else {
    const int from = searched_->WidgetStart(pos - 1);
    const int to = len == 0 ? from : searched_->WidgetEnd(pos - 1 + len);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
  }
  eTest->setTextCursor(cursor);  // scrolls the selection into view
  selecting_ = false;
}

namespace gp {

std::optional<QString> RunRegExprTool(QWidget* owner, const QString& expression,
                                      XmlDataFile* settings) {
  ExpressionToolDialog tool(owner);
  tool.eExpression->setText(expression);
  if (settings != nullptr) {
    tool.SetSampleBytes(settings->ReadSetting(kRegExpTestKey, SettingValue(std::string())).Text());
  }
  const int result = tool.exec();
  if (settings != nullptr) settings->WriteSetting(kRegExpTestKey, SettingValue(tool.SampleBytes()));
  if (result == QDialog::Accepted) return tool.eExpression->text();
  return std::nullopt;
}

}  // namespace gp
