#pragma once
// `TfrmWubSetup`: the page setup dialog of the grid printing kit. Its page tab changes the current
// printer's orientation, paper and print quality at once (through TPrintX); the margins tab edits
// the margins and the heights of the page parts with a small page picture; the header tab edits the
// texts, fonts and alignments of header, title, upper text, lower text and footer. Its texts come
// from the language file. The print preview (fgpPreview_L) creates it, fills the public fields and
// controls, calls ShowModal and reads them back. Cancel puts back the printer settings the dialog
// changed, so a cancelled setup leaves the printer as it was.

#include "controls/PrinterPort.h"
#include "controls/WubControls.h"

#include <QDialog>
#include <QFont>
#include <QPageLayout>

#include <QHash>
#include <QList>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolBar;
class QToolButton;

// The little page of the margins tab: the page's parts as shapes, the part being edited in blue and
// the others in silver, and a guide line with arrows at the margin being edited.
class TSetupPagePicture : public QWidget {
  Q_OBJECT
 public:
  enum TShape { shpNone, shpHeader, shpTitle, shpUpperText, shpLowerText, shpFooter };
  enum TGuide { gdNone, gdTop, gdBottom, gdLeft, gdRight };

  explicit TSetupPagePicture(QWidget* parent = nullptr);
  void SetActiveShape(TShape shape);
  TShape ActiveShape() const { return FActiveShape; }
  // Blue ($FF0000) for the active shape, silver ($C0C0C0) for the others.
  QColor ShapeColor(TShape shape) const;
  void SetGuide(TGuide guide);  // gdNone hides the guide lines and arrows
  TGuide Guide() const { return FGuide; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TShape FActiveShape = shpNone;
  TGuide FGuide = gdNone;
};

class TfrmWubSetup : public QDialog {
  Q_OBJECT
 public:
  // Works on `port` (the application's printer by default), which must outlive the dialog.
  explicit TfrmWubSetup(QWidget* parent = nullptr, TPrinterPort* port = nullptr);
  ~TfrmWubSetup() override;

  // ---- Filled by the caller before showing, read after the dialog closes ----
  bool Confirmed = false;
  // Shown in the up-downs when the dialog is shown; OK stores the up-downs' positions back.
  int MarginTop = 0, MarginBottom = 0, MarginLeft = 0, MarginRight = 0;
  int HeaderHeight = 0, FooterHeight = 0, TitleHeight = 0, TextUpperHeight = 0, TextLowerHeight = 0;
  // Edited in place by the header tab's tool bar.
  QFont HeaderFont, TitleFont, TextUpperFont, TextLowerFont, FooterFont;
  // Opens the font dialog on `font` and stores the choice in it; false when cancelled. Tests
  // replace it so that nothing blocks.
  std::function<bool(QFont& font, QWidget* parent)> FontDialog;

  // Shows the dialog modally; returns Confirmed.
  bool ShowModal();
  // Cancel, Esc and closing the window: clears Confirmed and puts back the printer's paper,
  // orientation, page margins and resolution as they were when the dialog was shown.
  void reject() override;
  // What showing does (run by the show event): fills the paper, quality and font lists from the
  // printer, applies the orientation of the radio buttons, puts the nine integers into the
  // up-downs and remembers the printer's settings for Cancel.
  void FormShow();

  // The handlers of entering a box (run by the focus events; public for tests).
  void EnterMarginBox(QSpinBox* box);
  void EnterTextBox(QWidget* box);
  QFont* CurrentFont() const { return FCurrentFont; }
  QWidget* CurrentBox() const { return FCurrentBox; }

  // ---- Controls ----
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* tabMargins = nullptr;
  QWidget* tabHeader = nullptr;
  QWidget* TabSheet4 = nullptr;
  // Page tab
  QSpinBox* txtPrintZoom = nullptr;  // zoom percentage with its up-down arrows, 10 to 300 in steps of 5
  QGroupBox* grpOrientation = nullptr;
  QRadioButton* rbPortrait = nullptr;
  QRadioButton* rbLandscape = nullptr;
  QComboBox* cmbPaperList = nullptr;
  QComboBox* cmbQuality = nullptr;  // item data: dots per inch
  QPushButton* btOptions = nullptr;
  // Margins tab, each 0 to 400 in steps of 5
  QSpinBox* udTop = nullptr;
  QSpinBox* udBottom = nullptr;
  QSpinBox* udLeft = nullptr;
  QSpinBox* udRight = nullptr;
  QSpinBox* udHeader = nullptr;
  QSpinBox* udTitle = nullptr;
  QSpinBox* udTextUpper = nullptr;
  QSpinBox* udTextLower = nullptr;
  QSpinBox* udFooter = nullptr;
  TSetupPagePicture* PagePicture = nullptr;
  // Header tab
  QCheckBox* chckHeader = nullptr;
  QCheckBox* chckFooter = nullptr;
  TWubMemo* txtHeader = nullptr;
  TWubMemo* txtFooter = nullptr;
  TWubMemo* txtTitle = nullptr;
  TWubMemo* txtTextUpper = nullptr;
  TWubMemo* txtTextLower = nullptr;
  QComboBox* cmbHeaderLeft = nullptr;
  QComboBox* cmbHeaderMiddle = nullptr;
  QComboBox* cmbHeaderRight = nullptr;
  QComboBox* cmbFooterLeft = nullptr;
  QComboBox* cmbFooterMiddle = nullptr;
  QComboBox* cmbFooterRight = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton* btFont = nullptr;
  QComboBox* cmbFontName = nullptr;
  QComboBox* cmbFontSize = nullptr;
  QToolButton* btBold = nullptr;
  QToolButton* btItalic = nullptr;
  QToolButton* btUnderline = nullptr;
  QToolButton* btAlignLeft = nullptr;
  QToolButton* btAlignCenter = nullptr;
  QToolButton* btAlignRight = nullptr;
  // Buttons
  QPushButton* btOk = nullptr;
  QPushButton* btCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPageTab();
  void BuildMarginsTab();
  void BuildHeaderTab();
  void PageChanged(int index);
  void QualityChosen();
  void PaperChosen();
  void OptionsClicked();
  void ApplyOrientation();
  void ReadBackPrinter();
  void SelectQuality(int dotsPerInch);
  void ShowCurrentFont();
  void ShowAlignment();
  TWubMemo* AlignmentBox() const;
  void AlignmentClicked(TWubCustomMemo::TAlignment alignment);
  void FontNameChosen();
  void FontSizeChosen();
  void StyleClicked();
  void FontClicked();
  void ApplySectionDirection();
  void RestorePrinter();
  void OkClicked();

  TPrinterPort& FPort;
  QWidget* FCurrentBox = nullptr;
  QFont* FCurrentFont = nullptr;
  QHash<QWidget*, QHBoxLayout*> FOptionsRows;  // the row of each page that takes btOptions
  QHBoxLayout* FOptionsRow = nullptr;          // the row that holds it now
  QList<QWidget*> FSectionRows;                // header and footer section boxes, left to right
  // The printer as it was when the dialog was shown, put back by Cancel.
  bool FSaved = false;
  QString FSavedPrinter;
  QPageLayout FSavedLayout;
  int FSavedResolution = 0;
};
