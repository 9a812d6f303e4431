/*
 * Builds the grid printing kit's page setup dialog: a Page tab that writes orientation, paper and
 * print quality to the printer port as soon as they are chosen, a Margins tab whose spin boxes
 * drive a small page picture, a Header/Footer tab whose tool bar edits the font and alignment of
 * the text box last entered, and an empty Sheet tab. The caller fills the public margin, height
 * and font fields, then calls ShowModal. Showing the dialog saves the printer's state and loads
 * the lists; OK copies the spin boxes back into the fields, while Cancel or Esc restores the saved
 * printer state. FocusIn events, caught by the dialog's event filter, tie the boxes to the picture
 * and the tool bar.
 */
#include "controls/fgpSetup.h"

#include "controls/fgpPrint.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

using Tr::_;

namespace {

// Print qualities offered, best first.
constexpr std::array<int, 5> kQualities{1200, 600, 300, 150, 75};
// Point sizes offered in the font size box; any other positive size can still be typed.
constexpr std::array<int, 16> kFontSizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Margin and height boxes step by 5 per arrow click; a value set outside [minimum, maximum] is
// clamped by QSpinBox.
QSpinBox* NewUpDown(QWidget* parent, const char* name, int minimum, int maximum) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setRange(minimum, maximum);
  box->setSingleStep(5);
  box->setAlignment(Qt::AlignCenter);
  return box;
}

// The fixed height keeps every text box the same short height in the Header/Footer grid, whatever
// it holds.
TWubMemo* NewMemo(QWidget* parent, const char* name, bool readOnly) {
  auto* memo = new TWubMemo(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setReadOnly(readOnly);
  memo->setFixedHeight(46);
  return memo;
}

// Editable, with NoInsert, so typed text stays in the box without being added to the list of
// presets. Index -1 and an empty edit text leave no preset chosen at the start.
QComboBox* NewSectionBox(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->addItems({_("Text"), _("Page Number"), _("Date"), _("Time")});
  box->setCurrentIndex(-1);
  box->setEditText(QString());
  return box;
}

// Plain text, so a translated caption that contains markup characters is shown literally.
QLabel* NewLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The tool bar's pictures, drawn so that they need no image files. The style buttons show the
// first letter of their own hint ("داكن", "مائل", "تخطيط") in their style, so the picture speaks
// the dialog's language.
enum class TToolPicture { Font, Bold, Italic, Underline, AlignLeft, AlignCenter, AlignRight };

// Each picture is drawn on a transparent 20 × 20 pixmap, the tool bar's icon size.
QIcon ToolIcon(TToolPicture picture, const QString& hint) {
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 40), 1.6));
  QFont font(QStringLiteral("Liberation Serif"));
  font.setPixelSize(15);
  // Letters are drawn centred in the top 19 rows, which leaves row 18 free for the underline
  // strokes.
  auto letter = [&](const QString& text) {
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 20, 19), Qt::AlignCenter, text);
  };
  const QString initial = hint.left(1);
  // Four strokes 4 px apart (y = 4, 8, 12, 16), alternately 14 and 9 px long. Left alignment
  // starts them at x 3, right alignment ends them at x 17, and centred ones start at 10 − width/2:
  // 3 to 17 for the long strokes and 6 to 15 for the short ones.
  auto lines = [&](Qt::Alignment side) {
    for (int i = 0; i < 4; ++i) {
      const int width = (i % 2 == 0) ? 14 : 9;
      const int left = side == Qt::AlignLeft ? 3 : side == Qt::AlignRight ? 17 - width : 10 - width / 2;
      painter.drawLine(left, 4 + 4 * i, left + width, 4 + 4 * i);
    }
  };
  switch (picture) {
    case TToolPicture::Font:
      // The Font button's hint is empty, so it draws a fixed "A" rather than an initial.
      font.setBold(true);
      letter(QStringLiteral("A"));
      painter.setPen(QPen(QColor(0, 0, 200), 2));
      painter.drawLine(4, 18, 16, 18);
      break;
    case TToolPicture::Bold:
      font.setWeight(QFont::Black);
      letter(initial);
      break;
    case TToolPicture::Italic:
      // Slanted by hand: Arabic fonts seldom have an italic face.
      painter.setTransform(QTransform(1, 0, -0.3, 1, 3, 0));
      letter(initial);
      break;
    case TToolPicture::Underline:
      letter(initial);
      painter.setPen(QPen(QColor(40, 40, 40), 1.6));
      painter.drawLine(4, 18, 16, 18);
      break;
    case TToolPicture::AlignLeft: lines(Qt::AlignLeft); break;
    case TToolPicture::AlignCenter: lines(Qt::AlignHCenter); break;
    case TToolPicture::AlignRight: lines(Qt::AlignRight); break;
  }
  return QIcon(pixmap);
}

// The hint is both the tooltip and the source of the icon's letter, so a translated hint changes
// the picture too.
QToolButton* NewToolButton(QWidget* parent, const char* name, TToolPicture picture,
                           const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(ToolIcon(picture, hint));
  button->setToolTip(hint);
  button->setAutoRaise(true);
  return button;
}

// The row at the foot of a page that takes the options button.
QHBoxLayout* AddOptionsRow(QVBoxLayout* pageLayout) {
  // The page's stretch pushes this row to the bottom of the tab, and the row's stretch pushes the
  // options button to the row's end.
  auto* row = new QHBoxLayout;
  row->addStretch();
  pageLayout->addStretch();
  pageLayout->addLayout(row);
  return row;
}

}  // namespace

// ---- TSetupPagePicture ----

TSetupPagePicture::TSetupPagePicture(QWidget* parent) : QWidget(parent) {
  // The fixed size policy keeps the picture at its size hint instead of letting the layout stretch
  // it.
  setObjectName(QStringLiteral("PagePicture"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TSetupPagePicture::SetActiveShape(TShape shape) {
  // update() schedules a repaint so that the highlight follows the box just entered.
  FActiveShape = shape;
  update();
}

QColor TSetupPagePicture::ShapeColor(TShape shape) const {
  // Only a real shape that matches the active one gets the highlight colour; shpNone never does,
  // even when it is the active value.
  return ColorFromBgr(shape != shpNone && shape == FActiveShape ? 0xFF0000 : 0xC0C0C0);
}

void TSetupPagePicture::SetGuide(TGuide guide) {
  FGuide = guide;
  update();
}

QSize TSetupPagePicture::sizeHint() const { return QSize(150, 200); }

void TSetupPagePicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // With the 150 × 200 hint the sheet is 126 × 182 at (10, 6), and its grey shadow is offset by 4
  // px to the lower right.
  const QRect page(10, 6, width() - 24, height() - 18);
  painter.fillRect(page.translated(4, 4), QColor(128, 128, 128));
  painter.fillRect(page, Qt::white);
  painter.setPen(Qt::black);
  painter.drawRect(page.adjusted(0, 0, -1, -1));

  const int margin = 14;
  // With margin 14 the inner area runs from (24, 20) to (121, 173) for the hinted size.
  const QRect inner = page.adjusted(margin, margin, -margin, -margin);
  // The page's parts from top to bottom, with the grid's rows between the texts.
  auto band = [&](TShape shape, int top, int height) {
    painter.fillRect(QRect(inner.left(), top, inner.width(), height), ShapeColor(shape));
  };
  // With the hinted size the bands lie at y 20, 32, 47, 142 and 165. Grey grid lines fill y 62 to
  // 132 in steps of 7, standing for the grid's rows.
  band(shpHeader, inner.top(), 8);
  band(shpTitle, inner.top() + 12, 11);
  band(shpUpperText, inner.top() + 27, 8);
  painter.setPen(QColor(200, 200, 200));
  for (int y = inner.top() + 42; y < inner.bottom() - 36; y += 7)
    painter.drawLine(inner.left(), y, inner.right(), y);
  band(shpLowerText, inner.bottom() - 31, 8);
  band(shpFooter, inner.bottom() - 8, 8);

  // With no guide, only the bands are drawn; the margin picture shows a guide only while a margin
  // box has focus.
  if (FGuide == gdNone) return;
  // A dashed guide at the margin and an arrow across it from the page edge.
  painter.setRenderHint(QPainter::Antialiasing);
  QPen dashed(ColorFromBgr(0xFF0000), 1, Qt::DashLine);
  QLine guide;
  QLineF arrow;
  switch (FGuide) {
    case gdTop:
      // Each guide lies 2 px outside the inner area and spans the whole sheet. Its arrow runs
      // along the sheet's centre line from 1 px inside the edge to the guide.
      guide = QLine(page.left(), inner.top() - 2, page.right(), inner.top() - 2);
      arrow = QLineF(page.center().x(), page.top() + 1, page.center().x(), inner.top() - 2);
      break;
    case gdBottom:
      guide = QLine(page.left(), inner.bottom() + 2, page.right(), inner.bottom() + 2);
      arrow = QLineF(page.center().x(), page.bottom() - 1, page.center().x(), inner.bottom() + 2);
      break;
    case gdLeft:
      guide = QLine(inner.left() - 2, page.top(), inner.left() - 2, page.bottom());
      arrow = QLineF(page.left() + 1, page.center().y(), inner.left() - 2, page.center().y());
      break;
    case gdRight:
      guide = QLine(inner.right() + 2, page.top(), inner.right() + 2, page.bottom());
      arrow = QLineF(page.right() - 1, page.center().y(), inner.right() + 2, page.center().y());
      break;
    case gdNone: break;
  }
  painter.setPen(dashed);
  painter.drawLine(guide);
  painter.setPen(QPen(ColorFromBgr(0xFF0000), 1.2));
  painter.drawLine(arrow);
  // Heads at both ends.
  for (const QLineF& end : {arrow, QLineF(arrow.p2(), arrow.p1())}) {
    // head starts at this end's tip, points back along the shaft and is cut to 4 px. Turning
    // copies by ±35° around the tip gives the two barbs; the loop repeats this with the reversed
    // line for the other tip.
    QLineF head(end.p2(), end.p1());
    head.setLength(4);
    QLineF side1 = head;
    side1.setAngle(head.angle() + 35);
    QLineF side2 = head;
    side2.setAngle(head.angle() - 35);
    painter.drawLine(side1);
    painter.drawLine(side2);
  }
}

// ---- TfrmWubSetup ----

TfrmWubSetup::TfrmWubSetup(QWidget* parent, TPrinterPort* port)
    : QDialog(parent), FPort(port ? *port : Printer()) {
  // The port is the caller's or, when null, the application's printer; the dialog holds a
  // reference, so the port must outlive the dialog.
  setObjectName(QStringLiteral("frmWubSetup"));
  setWindowTitle(_("Page Setup"));
  setModal(true);

  // The default font chooser changes the font only when the user confirms; FontDialog can be
  // replaced, for example by tests.
  FontDialog = [](QFont& font, QWidget* owner) {
    bool chosen = false;
    const QFont choice = QFontDialog::getFont(&chosen, font, owner);
    if (chosen) font = choice;
    return chosen;
  };

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  BuildPageTab();
  BuildMarginsTab();
  BuildHeaderTab();
  TabSheet4 = new QWidget;
  TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
  // The Sheet tab holds nothing but its options row, so the options button can still move there.
  FOptionsRows.insert(TabSheet4, AddOptionsRow(new QVBoxLayout(TabSheet4)));
  PageControl1->addTab(TabSheet1, _("Page"));
  PageControl1->addTab(tabMargins, _("Margins"));
  PageControl1->addTab(tabHeader, _("Header/Footer"));
  PageControl1->addTab(TabSheet4, _("Sheet"));
  // Each tab change moves the shared options button to that tab's row (PageChanged).
  connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmWubSetup::PageChanged);

  btOk = new QPushButton(_("OK"), this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  btCancel = new QPushButton(_("Cancel"), this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  connect(btOk, &QPushButton::clicked, this, &TfrmWubSetup::OkClicked);
  connect(btCancel, &QPushButton::clicked, this, &TfrmWubSetup::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1);
  layout->addLayout(buttons);

  // The radio buttons start from the port's orientation; FormShow later writes them back to the
  // printer with ApplyOrientation.
  rbPortrait->setChecked(FPort.Orientation() == QPageLayout::Portrait);
  rbLandscape->setChecked(!rbPortrait->isChecked());
  // The dialog is right to left; the explicit call sets the section boxes' direction at once, and
  // changeEvent repeats it on later direction changes.
  setLayoutDirection(Qt::RightToLeft);
  ApplySectionDirection();
}

TfrmWubSetup::~TfrmWubSetup() = default;

void TfrmWubSetup::BuildPageTab() {
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  auto* page = new QVBoxLayout(TabSheet1);

  txtPrintZoom = NewUpDown(TabSheet1, "txtPrintZoom", 10, 300);
  // Adjusting runs from 10 % to 300 %, starting at 100 %.
  txtPrintZoom->setValue(100);
  auto* zoomRow = new QHBoxLayout;
  zoomRow->addWidget(NewLabel(_("Adjust to:"), TabSheet1));
  zoomRow->addWidget(txtPrintZoom);
  zoomRow->addWidget(NewLabel(_("% of normal size"), TabSheet1));
  zoomRow->addStretch();
  page->addLayout(zoomRow);

  grpOrientation = new QGroupBox(_("Orientation"), TabSheet1);
  grpOrientation->setObjectName(QStringLiteral("grpOrientation"));
  rbPortrait = new QRadioButton(_("P&ortrait"), grpOrientation);
  rbPortrait->setObjectName(QStringLiteral("rbPortrait"));
  rbLandscape = new QRadioButton(_("&Landscape"), grpOrientation);
  rbLandscape->setObjectName(QStringLiteral("rbLandscape"));
  auto* orientation = new QHBoxLayout(grpOrientation);
  orientation->addWidget(rbPortrait);
  orientation->addWidget(rbLandscape);
  orientation->addStretch();
  page->addWidget(grpOrientation);
  // clicked, not toggled, so setting the buttons in code (ReadBackPrinter, the constructor) does
  // not write to the printer.
  connect(rbPortrait, &QRadioButton::clicked, this, &TfrmWubSetup::ApplyOrientation);
  connect(rbLandscape, &QRadioButton::clicked, this, &TfrmWubSetup::ApplyOrientation);

  cmbPaperList = new QComboBox(TabSheet1);
  cmbPaperList->setObjectName(QStringLiteral("cmbPaperList"));
  cmbPaperList->setMinimumContentsLength(24);
  cmbQuality = new QComboBox(TabSheet1);
  cmbQuality->setObjectName(QStringLiteral("cmbQuality"));
  auto* lists = new QFormLayout;
  lists->addRow(NewLabel(_("Paper size:"), TabSheet1), cmbPaperList);
  lists->addRow(NewLabel(_("Print quality:"), TabSheet1), cmbQuality);
  page->addLayout(lists);
  // activated fires only on a user choice, so the setCurrentIndex calls in FormShow and
  // ReadBackPrinter do not write back to the printer.
  connect(cmbPaperList, &QComboBox::activated, this, &TfrmWubSetup::PaperChosen);
  connect(cmbQuality, &QComboBox::activated, this, &TfrmWubSetup::QualityChosen);

  btOptions = new QPushButton(_("&Options..."), TabSheet1);
  btOptions->setObjectName(QStringLiteral("btOptions"));
  connect(btOptions, &QPushButton::clicked, this, &TfrmWubSetup::OptionsClicked);
  FOptionsRow = AddOptionsRow(page);
  // FOptionsRow records which row currently holds btOptions, so PageChanged can take it out of
  // that row.
  FOptionsRows.insert(TabSheet1, FOptionsRow);
  FOptionsRow->addWidget(btOptions);
}

void TfrmWubSetup::BuildMarginsTab() {
  tabMargins = new QWidget;
  tabMargins->setObjectName(QStringLiteral("tabMargins"));
  auto* page = new QVBoxLayout(tabMargins);

  udTop = NewUpDown(tabMargins, "udTop", 0, 400);
  udBottom = NewUpDown(tabMargins, "udBottom", 0, 400);
  udLeft = NewUpDown(tabMargins, "udLeft", 0, 400);
  udRight = NewUpDown(tabMargins, "udRight", 0, 400);
  udHeader = NewUpDown(tabMargins, "udHeader", 0, 400);
  udTitle = NewUpDown(tabMargins, "udTitle", 0, 400);
  udTextUpper = NewUpDown(tabMargins, "udTextUpper", 0, 400);
  udTextLower = NewUpDown(tabMargins, "udTextLower", 0, 400);
  udFooter = NewUpDown(tabMargins, "udFooter", 0, 400);

  auto* margins = new QFormLayout;
  margins->addRow(NewLabel(_("Top:"), tabMargins), udTop);
  margins->addRow(NewLabel(_("Bottom:"), tabMargins), udBottom);
  margins->addRow(NewLabel(_("Left:"), tabMargins), udLeft);
  margins->addRow(NewLabel(_("Right:"), tabMargins), udRight);
  auto* parts = new QFormLayout;
  parts->addRow(NewLabel(_("Header:"), tabMargins), udHeader);
  parts->addRow(NewLabel(_("Title:"), tabMargins), udTitle);
  parts->addRow(NewLabel(_("Upper text:"), tabMargins), udTextUpper);
  parts->addRow(NewLabel(_("Lower text:"), tabMargins), udTextLower);
  parts->addRow(NewLabel(_("Footer:"), tabMargins), udFooter);

  PagePicture = new TSetupPagePicture(tabMargins);
  PagePicture->setFixedSize(PagePicture->sizeHint());
  auto* row = new QHBoxLayout;
  row->addLayout(margins);
  row->addSpacing(12);
  row->addLayout(parts);
  row->addSpacing(12);
  row->addWidget(PagePicture, 0, Qt::AlignTop);
  row->addStretch();
  page->addLayout(row);
  FOptionsRows.insert(tabMargins, AddOptionsRow(page));

  // FocusIn on these boxes reaches eventFilter, which marks the matching guide or band in the page
  // picture.
  for (QSpinBox* box : {udTop, udBottom, udLeft, udRight, udHeader, udTitle, udTextUpper,
                        udTextLower, udFooter})
    box->installEventFilter(this);
}

void TfrmWubSetup::BuildHeaderTab() {
  tabHeader = new QWidget;
  tabHeader->setObjectName(QStringLiteral("tabHeader"));
  auto* page = new QVBoxLayout(tabHeader);

  ToolBar1 = new QToolBar(tabHeader);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setIconSize(QSize(20, 20));
  btFont = NewToolButton(ToolBar1, "btFont", TToolPicture::Font, QString());
  cmbFontName = new QComboBox(ToolBar1);
  cmbFontName->setObjectName(QStringLiteral("cmbFontName"));
  cmbFontName->setEditable(true);
  cmbFontName->setInsertPolicy(QComboBox::NoInsert);
  cmbFontName->setMinimumContentsLength(14);
  cmbFontSize = new QComboBox(ToolBar1);
  cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
  cmbFontSize->setEditable(true);
  cmbFontSize->setInsertPolicy(QComboBox::NoInsert);
  for (int size : kFontSizes) cmbFontSize->addItem(QString::number(size));
  cmbFontSize->setMinimumContentsLength(3);
  cmbFontSize->setToolTip(_("Font size"));
  cmbFontSize->setStatusTip(_("Choose the font size"));
  btBold = NewToolButton(ToolBar1, "btBold", TToolPicture::Bold, _("Bold"));
  btItalic = NewToolButton(ToolBar1, "btItalic", TToolPicture::Italic, _("Italic"));
  btUnderline =
      NewToolButton(ToolBar1, "btUnderline", TToolPicture::Underline, _("Underline"));
  btAlignLeft =
      NewToolButton(ToolBar1, "btAlignLeft", TToolPicture::AlignLeft, _("Align left"));
  btAlignCenter =
      NewToolButton(ToolBar1, "btAlignCenter", TToolPicture::AlignCenter, _("Align center"));
  btAlignRight = NewToolButton(ToolBar1, "btAlignRight", TToolPicture::AlignRight,
                               _("Align right"));
  for (QToolButton* button : {btBold, btItalic, btUnderline, btAlignLeft, btAlignCenter, btAlignRight})
    button->setCheckable(true);
  ToolBar1->addWidget(btFont);
  ToolBar1->addWidget(cmbFontName);
  ToolBar1->addWidget(cmbFontSize);
  ToolBar1->addSeparator();
  ToolBar1->addWidget(btBold);
  ToolBar1->addWidget(btItalic);
  ToolBar1->addWidget(btUnderline);
  ToolBar1->addSeparator();
  // Placed so that, read from left to right, the buttons stand for left, centre and right in
  // either direction of the dialog.
  auto* alignButtons = new QWidget(ToolBar1);
  // A left-to-right container keeps the left, centre and right buttons in that order even though
  // the dialog is right to left.
  alignButtons->setLayoutDirection(Qt::LeftToRight);
  auto* alignRow = new QHBoxLayout(alignButtons);
  alignRow->setContentsMargins(0, 0, 0, 0);
  alignRow->setSpacing(0);
  alignRow->addWidget(btAlignLeft);
  alignRow->addWidget(btAlignCenter);
  alignRow->addWidget(btAlignRight);
  ToolBar1->addWidget(alignButtons);
  page->addWidget(ToolBar1);

  connect(btFont, &QToolButton::clicked, this, &TfrmWubSetup::FontClicked);
  connect(cmbFontName, &QComboBox::activated, this, &TfrmWubSetup::FontNameChosen);
  // editingFinished also catches a typed name or size confirmed with Enter or by leaving the box;
  // activated covers only list choices.
  connect(cmbFontName->lineEdit(), &QLineEdit::editingFinished, this, &TfrmWubSetup::FontNameChosen);
  connect(cmbFontSize, &QComboBox::activated, this, &TfrmWubSetup::FontSizeChosen);
  connect(cmbFontSize->lineEdit(), &QLineEdit::editingFinished, this, &TfrmWubSetup::FontSizeChosen);
  for (QToolButton* button : {btBold, btItalic, btUnderline})
    connect(button, &QToolButton::clicked, this, &TfrmWubSetup::StyleClicked);
  connect(btAlignLeft, &QToolButton::clicked, this,
          [this] { AlignmentClicked(TWubCustomMemo::taLeftJustify); });
  connect(btAlignCenter, &QToolButton::clicked, this,
          [this] { AlignmentClicked(TWubCustomMemo::taCenter); });
  connect(btAlignRight, &QToolButton::clicked, this,
          [this] { AlignmentClicked(TWubCustomMemo::taRightJustify); });

  chckHeader = new QCheckBox(_("Header"), tabHeader);
  chckHeader->setObjectName(QStringLiteral("chckHeader"));
  chckFooter = new QCheckBox(_("Footer"), tabHeader);
  chckFooter->setObjectName(QStringLiteral("chckFooter"));
  txtHeader = NewMemo(tabHeader, "txtHeader", false);
  txtFooter = NewMemo(tabHeader, "txtFooter", false);
  // Title and the two texts are read-only; they still take focus, so entering them selects their
  // font for the tool bar.
  txtTitle = NewMemo(tabHeader, "txtTitle", true);
  txtTextUpper = NewMemo(tabHeader, "txtTextUpper", true);
  txtTextLower = NewMemo(tabHeader, "txtTextLower", true);
  // The header and footer memos stay hidden until their check boxes are ticked.
  txtHeader->hide();
  txtFooter->hide();
  cmbHeaderLeft = NewSectionBox(tabHeader, "cmbHeaderLeft");
  cmbHeaderMiddle = NewSectionBox(tabHeader, "cmbHeaderMiddle");
  cmbHeaderRight = NewSectionBox(tabHeader, "cmbHeaderRight");
  cmbFooterLeft = NewSectionBox(tabHeader, "cmbFooterLeft");
  cmbFooterMiddle = NewSectionBox(tabHeader, "cmbFooterMiddle");
  cmbFooterRight = NewSectionBox(tabHeader, "cmbFooterRight");

  // The three sections keep their places on the page (left, middle, right) in either direction.
  auto sectionRow = [this](QComboBox* left, QComboBox* middle, QComboBox* right) {
    auto* row = new QWidget(tabHeader);
    row->setLayoutDirection(Qt::LeftToRight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QComboBox* box : {left, middle, right}) {
      // The combo boxes are moved into the row widget so that ApplySectionDirection can find them
      // as its children.
      box->setParent(row);
      layout->addWidget(box, 1);
    }
    FSectionRows.append(row);
    return row;
  };
  auto* grid = new QGridLayout;
  grid->addWidget(chckHeader, 0, 0, Qt::AlignTop);
  grid->addWidget(txtHeader, 0, 1);
  grid->addWidget(sectionRow(cmbHeaderLeft, cmbHeaderMiddle, cmbHeaderRight), 1, 1);
  grid->addWidget(NewLabel(_("Title:"), tabHeader), 2, 0, Qt::AlignTop);
  grid->addWidget(txtTitle, 2, 1);
  grid->addWidget(NewLabel(_("Upper text:"), tabHeader), 3, 0, Qt::AlignTop);
  grid->addWidget(txtTextUpper, 3, 1);
  grid->addWidget(NewLabel(_("Lower text:"), tabHeader), 4, 0, Qt::AlignTop);
  grid->addWidget(txtTextLower, 4, 1);
  grid->addWidget(chckFooter, 5, 0, Qt::AlignTop);
  grid->addWidget(txtFooter, 5, 1);
  grid->addWidget(sectionRow(cmbFooterLeft, cmbFooterMiddle, cmbFooterRight), 6, 1);
  grid->setColumnStretch(1, 1);
  page->addLayout(grid);
  page->addStretch();

  connect(chckHeader, &QCheckBox::toggled, this, [this](bool on) {
    txtHeader->setVisible(on);
    // Focusing the memo raises FocusIn, so eventFilter makes that band's font the current one at
    // once.
    if (on) txtHeader->setFocus();
  });
  connect(chckFooter, &QCheckBox::toggled, this, [this](bool on) {
    txtFooter->setVisible(on);
    if (on) txtFooter->setFocus();
  });

  // The section combo boxes are filtered too, so entering one selects its band's font.
  for (QWidget* box : std::initializer_list<QWidget*>{
           txtHeader, txtFooter, txtTitle, txtTextUpper, txtTextLower, cmbHeaderLeft, cmbHeaderMiddle,
           cmbHeaderRight, cmbFooterLeft, cmbFooterMiddle, cmbFooterRight})
    box->installEventFilter(this);
}

bool TfrmWubSetup::ShowModal() {
  // Confirmed is set only by OK, so closing the window or Esc, which go through reject, returns
  // false.
  exec();
  return Confirmed;
}

void TfrmWubSetup::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system (for example restoring a minimised
  // window); only the program's own show reloads the lists and saves the printer's state again.
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void TfrmWubSetup::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LayoutDirectionChange) ApplySectionDirection();
  QDialog::changeEvent(event);
}

void TfrmWubSetup::ApplySectionDirection() {
  // The rows keep left to right; the boxes in them read in the dialog's direction.
  for (const QWidget* row : FSectionRows)
    for (QComboBox* box : row->findChildren<QComboBox*>()) box->setLayoutDirection(layoutDirection());
}

void TfrmWubSetup::FormShow() {
  // The printer, layout and resolution are saved before anything changes them, so reject can put
  // them back exactly.
  FSavedPrinter = FPort.PrinterName();
  FSavedLayout = FPort.PageLayout();
  FSavedResolution = FPort.Resolution();
  FSaved = true;

  TPrintX printX(FPort);
  cmbPaperList->clear();
  cmbPaperList->addItems(printX.PaperNames());
  // -1 when the printer's paper is not in the list, which leaves no paper shown as chosen.
  cmbPaperList->setCurrentIndex(printX.FindPaperIndex());

  cmbQuality->clear();
  for (int dpi : kQualities)
    cmbQuality->addItem(SafeFormat(_("%d dots per inch"), {QString::number(dpi)}), dpi);
  SelectQuality(printX.GetPrintQuality());

  // Writes the radio buttons' orientation to the printer, so the printer matches what the dialog
  // shows.
  ApplyOrientation();

  // The spin boxes clamp the fields to 0–400: a MarginTop of 500 shows as 400, and OK then stores
  // 400.
  udTop->setValue(MarginTop);
  udBottom->setValue(MarginBottom);
  udLeft->setValue(MarginLeft);
  udRight->setValue(MarginRight);
  udHeader->setValue(HeaderHeight);
  udFooter->setValue(FooterHeight);
  udTitle->setValue(TitleHeight);
  udTextUpper->setValue(TextUpperHeight);
  udTextLower->setValue(TextLowerHeight);

  // The family list is refilled on every show; the text in the box is kept around clear() and put
  // back afterwards.
  const QString fontName = cmbFontName->currentText();
  cmbFontName->clear();
  cmbFontName->addItems(QFontDatabase::families());
  cmbFontName->setEditText(fontName);
}

// ---- Page tab ----

void TfrmWubSetup::PageChanged(int index) {
  // The Header/Footer tab has no options row, so there the button stays in the row it was in, out
  // of sight on another tab.
  QWidget* page = PageControl1->widget(index);
  if (QHBoxLayout* row = FOptionsRows.value(page); row && row != FOptionsRow) {
    FOptionsRow->removeWidget(btOptions);
    row->addWidget(btOptions);
    FOptionsRow = row;
    // Qt hides a widget it reparents, and moving the button into another tab's layout reparents
    // it, so it has to be shown again.
    btOptions->show();
  }
  PagePicture->SetGuide(TSetupPagePicture::gdNone);
  // On the first visit to the Header/Footer tab the title is made current, so the tool bar has a
  // font to show and edit.
  if (page == tabHeader && !FCurrentBox) EnterTextBox(txtTitle);
  // Focus goes to the tab control rather than into a box of the new page, so no box counts as
  // entered until the user enters one.
  PageControl1->setFocus();
}

void TfrmWubSetup::ApplyOrientation() {
  TPrintX(FPort).SetOrientation(rbPortrait->isChecked() ? TPrintX::Portrait : TPrintX::Landscape);
}

void TfrmWubSetup::QualityChosen() {
  const int dpi = cmbQuality->currentData().toInt();
  if (dpi > 0) TPrintX(FPort).SetPrintQuality(dpi);
  // The chosen orientation is written again after the change, so the printer ends up with the
  // orientation the radio buttons show.
  ApplyOrientation();
}

void TfrmWubSetup::PaperChosen() {
  TPrintX(FPort).SetPaperIndex(cmbPaperList->currentIndex());
  ApplyOrientation();
}

void TfrmWubSetup::OptionsClicked() {
  {
    // All three choices are written to the printer before its own dialog opens. The TPrintX is
    // dropped first because its paper list belongs to the printer of that moment, and the dialog
    // may change the printer.
    TPrintX printX(FPort);
    printX.SetOrientation(rbPortrait->isChecked() ? TPrintX::Portrait : TPrintX::Landscape);
    printX.SetPaperIndex(cmbPaperList->currentIndex());
    const int dpi = cmbQuality->currentData().toInt();
    if (dpi > 0) printX.SetPrintQuality(dpi);
  }
  FPort.ExecPageSetupDialog(this);
  // The controls are updated to whatever the printer's dialog left behind.
  ReadBackPrinter();
}

void TfrmWubSetup::ReadBackPrinter() {
  const bool portrait = FPort.Orientation() == QPageLayout::Portrait;
  rbPortrait->setChecked(portrait);
  rbLandscape->setChecked(!portrait);
  TPrintX printX(FPort);
  SelectQuality(printX.GetPrintQuality());
  cmbPaperList->setCurrentIndex(printX.FindPaperIndex());
}

void TfrmWubSetup::SelectQuality(int dotsPerInch) {
  // findData gives -1 for a resolution not offered; for example, 360 dpi leaves no quality chosen.
  cmbQuality->setCurrentIndex(cmbQuality->findData(dotsPerInch));
}

// ---- Margins and header tabs: entering a box ----

bool TfrmWubSetup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // Spin boxes belong to the margin picture; every other filtered widget is a text or section
    // box.
    if (auto* box = qobject_cast<QSpinBox*>(watched)) EnterMarginBox(box);
    else if (auto* widget = qobject_cast<QWidget*>(watched)) EnterTextBox(widget);
  }
  // The event is passed on unchanged, so the focused box still receives its FocusIn.
  return QDialog::eventFilter(watched, event);
}

void TfrmWubSetup::EnterMarginBox(QSpinBox* box) {
  using P = TSetupPagePicture;
  const std::array<std::pair<QSpinBox*, P::TGuide>, 4> guides{
      {{udTop, P::gdTop}, {udBottom, P::gdBottom}, {udLeft, P::gdLeft}, {udRight, P::gdRight}}};
  const std::array<std::pair<QSpinBox*, P::TShape>, 5> shapes{{{udHeader, P::shpHeader},
                                                               {udTitle, P::shpTitle},
                                                               {udTextUpper, P::shpUpperText},
                                                               {udTextLower, P::shpLowerText},
                                                               {udFooter, P::shpFooter}}};
  // A margin box clears the active band and shows its guide; a part box does the reverse, so the
  // picture never shows both at once.
  for (const auto& [margin, guide] : guides)
    if (margin == box) {
      PagePicture->SetActiveShape(P::shpNone);
      PagePicture->SetGuide(guide);
      return;
    }
  for (const auto& [part, shape] : shapes)
    if (part == box) {
      PagePicture->SetGuide(P::gdNone);
      PagePicture->SetActiveShape(shape);
      return;
    }
}

void TfrmWubSetup::EnterTextBox(QWidget* box) {
  QFont* font = nullptr;
  // The three section boxes and the memo of a band share that band's font.
  if (box == txtHeader || box == cmbHeaderLeft || box == cmbHeaderMiddle || box == cmbHeaderRight)
    font = &HeaderFont;
  else if (box == txtFooter || box == cmbFooterLeft || box == cmbFooterMiddle || box == cmbFooterRight)
    font = &FooterFont;
  else if (box == txtTitle)
    font = &TitleFont;
  else if (box == txtTextUpper)
    font = &TextUpperFont;
  else if (box == txtTextLower)
    font = &TextLowerFont;
  // A widget with no font of its own leaves the current box and font as they were.
  if (!font) return;
  FCurrentBox = box;
  // FCurrentFont points at one of the dialog's own font fields, so the tool bar edits that field
  // directly.
  FCurrentFont = font;
  ShowCurrentFont();
  ShowAlignment();
}

void TfrmWubSetup::ShowCurrentFont() {
  if (!FCurrentFont) return;
  const QFont& font = *FCurrentFont;
  cmbFontName->setEditText(font.family());
  // pointSize() is -1 for a font sized in pixels; QFontInfo then gives the point size actually
  // used.
  const int size = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
  cmbFontSize->setEditText(QString::number(size));
  btBold->setChecked(font.bold());
  btItalic->setChecked(font.italic());
  btUnderline->setChecked(font.underline());
}

// The memo whose alignment the buttons show and set: the box itself, or the band's memo for a
// section box.
TWubMemo* TfrmWubSetup::AlignmentBox() const {
  if (FCurrentFont == &HeaderFont) return txtHeader;
  if (FCurrentFont == &FooterFont) return txtFooter;
  // For the title and the two texts, the box itself is the memo; for any other current box the
  // cast gives null.
  return qobject_cast<TWubMemo*>(FCurrentBox);
}

void TfrmWubSetup::ShowAlignment() {
  const TWubMemo* memo = AlignmentBox();
  // With no memo, all three buttons end unchecked.
  btAlignLeft->setChecked(memo && memo->Alignment() == TWubCustomMemo::taLeftJustify);
  btAlignCenter->setChecked(memo && memo->Alignment() == TWubCustomMemo::taCenter);
  btAlignRight->setChecked(memo && memo->Alignment() == TWubCustomMemo::taRightJustify);
}

void TfrmWubSetup::AlignmentClicked(TWubCustomMemo::TAlignment alignment) {
  if (TWubMemo* memo = AlignmentBox()) memo->SetAlignment(alignment);
  // Re-reads the memo, so a click on an already checked button leaves it checked instead of
  // toggling it off.
  ShowAlignment();
}

void TfrmWubSetup::FontNameChosen() {
  const QString family = TrimText(cmbFontName->currentText());
  // An empty name is ignored; ShowCurrentFont then puts the current family back into the box.
  if (FCurrentFont && !family.isEmpty()) FCurrentFont->setFamily(family);
  ShowCurrentFont();
}

void TfrmWubSetup::FontSizeChosen() {
  // A size that is not a number reads as 0 and is ignored: typing "abc" restores the current size,
  // say 10, in the box.
  const int size = StrToIntOrZero(TrimText(cmbFontSize->currentText()));
  if (FCurrentFont && size > 0) FCurrentFont->setPointSize(size);
  ShowCurrentFont();
}

void TfrmWubSetup::StyleClicked() {
  if (FCurrentFont) {
    // All three styles are set from the buttons at once, whichever one was clicked.
    FCurrentFont->setBold(btBold->isChecked());
    FCurrentFont->setItalic(btItalic->isChecked());
    FCurrentFont->setUnderline(btUnderline->isChecked());
  }
  ShowCurrentFont();
}

void TfrmWubSetup::FontClicked() {
  // The tool bar is refreshed only when the chooser reports a confirmed change.
  if (FCurrentFont && FontDialog && FontDialog(*FCurrentFont, this)) ShowCurrentFont();
}

// ---- Closing ----

void TfrmWubSetup::OkClicked() {
  // Only the spin boxes are copied here; printer settings and fonts were already changed while the
  // dialog was open.
  MarginTop = udTop->value();
  MarginBottom = udBottom->value();
  MarginLeft = udLeft->value();
  MarginRight = udRight->value();
  HeaderHeight = udHeader->value();
  FooterHeight = udFooter->value();
  TitleHeight = udTitle->value();
  TextUpperHeight = udTextUpper->value();
  TextLowerHeight = udTextLower->value();
  Confirmed = true;
  accept();
}

void TfrmWubSetup::reject() {
  Confirmed = false;
  // Every close that is not OK (Cancel, Esc or the window's close button) comes through here and
  // undoes the printer changes.
  RestorePrinter();
  QDialog::reject();
}

void TfrmWubSetup::RestorePrinter() {
  // Before the first show nothing was saved, so there is nothing to restore.
  if (!FSaved) return;
  // The printer is switched back first, so the layout and resolution that follow are applied to
  // the printer they were saved from.
  if (FPort.PrinterName() != FSavedPrinter) FPort.SetPrinterName(FSavedPrinter);
  FPort.SetPageLayout(FSavedLayout);
  FPort.SetResolution(FSavedResolution);
}
