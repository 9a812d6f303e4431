#pragma once
// `TfrmGPPreview`: the modal print preview of the grid printing component (controls/WubGridPrintL.h).
// It shows one page at a time, whole (fitted to the window) or at screen size with panning, pages
// through the document, opens the page setup (controls/fgpSetup.h) and prints a page range on the
// application's printer (controls/PrinterPort.h). Its texts are the kit's own (KitTexts), in the
// component's reading direction.
//
// `TGPPreviewController` holds the preview's state without a window: paging and what is enabled,
// the zoom mode and the mouse, Esc, and the print loop. The window turns input into its calls.

#include "controls/PrinterPort.h"
#include "controls/WubGridPrintL.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QSizeF>

#include <functional>

class QLabel;
class QPushButton;
class QScrollBar;
class QStatusBar;
class TfrmWubSetup;

// The preview's controls whose enabled state the controller decides.
enum class TPreviewControl { Next, Previous, Zoom, Print, Setup, Close, ScrollBars, Picture };

class TGPPreviewController {
 public:
  explicit TGPPreviewController(TWubGridPrintL& print) : FPrint(print) {}

  TWubGridPrintL& Print() const { return FPrint; }

  // ---- Paging ----
  // While printing only Esc works: every control is disabled. Otherwise Next is enabled below
  // the last page, Previous above the first, the others always.
  bool Enabled(TPreviewControl control) const;
  // Each returns true when the current page changed.
  bool Next();
  bool Previous();
  bool First();
  bool Last();
  bool GoToPage(int page);
  enum class TKeyResult { None, PageChanged, Close };
  // PageUp, PageDown, Home and End page in whole-page mode; Esc asks for the print to stop, or,
  // outside printing, to close.
  TKeyResult Key(int key);
  // "Preview : Page 2 From 5", or for another page.
  QString StatusText() const { return StatusText(FPrint.CurrentPage()); }
  QString StatusText(int page) const;
  QString PrintingStatusText(int page, int lastPage) const;  // "Printing Page 2 From 5"

  // ---- Zoom ----
  bool Zoomed() const { return FZoomed; }
  void ToggleZoom();
  bool Panning() const { return FPanning; }
  enum class TMouseResult { None, ZoomIn, ZoomOut, StartPan };
  // A left press on the page: in whole-page mode it zooms in; zoomed, it starts panning.
  TMouseResult Press(Qt::MouseButton button);
  // A left double click, zoomed, returns to the whole page, except for the double click whose
  // first press zoomed in: that one pans.
  TMouseResult DoubleClick(Qt::MouseButton button);
  void Release() { FPanning = false; }
  // Page height × factor fills the panel: the factor cut to two decimals, at least 0.12.
  static double WholePageFactor(double panelHeight, double pageHeight);

  // ---- Printing ----
  bool Printing() const { return FPrinting; }
  bool AbortRequested() const { return FAbort; }
  // What the print dialog offers: pages 1 to the page count, PageStart to PageEnd proposed.
  TPrintDialogRequest PrintRequest() const;
  // First and last page of the dialog's answer: all pages, the current page, or the entered range.
  std::pair<int, int> PrintRange(const TPrintDialogResult& answer) const;
  // Paginates again when the printer's page is no longer the one laid out (the print dialog can
  // change printer and paper); true when it did.
  bool RefreshPagesForPrinter();
  struct TPrintOutcome {
    bool Started = false;   // the job began
    bool Aborted = false;   // stopped by OnPrinting or Esc; the job was cancelled
    bool Completed = false; // every page printed and the job ended well
    int PagesPrinted = 0;
  };
  // Prints pages `from` to `to` on `port` as one job titled with the title caption. Before each
  // page: the page becomes current, OnPrinting runs, then `beforePage` (which shows the status and
  // lets window events in, so Esc reaches the preview). A stop asked for by either ends the job
  // before the next page, cancelling it. Afterwards the page shown before is current again.
  TPrintOutcome PrintPages(TPrinterPort& port, int from, int to,
                           const std::function<void(int page, int lastPage)>& beforePage);

 private:
  TWubGridPrintL& FPrint;
  bool FZoomed = false;
  bool FPanning = false;
  bool FZoomedByPress = false;  // the last press zoomed in; its double click must not zoom out
  bool FPrinting = false;
  bool FAbort = false;
};

class TfrmGPPreview : public QDialog {
  Q_OBJECT

 public:
  // Previews `print`, which must outlive the window.
  explicit TfrmGPPreview(TWubGridPrintL& print, QWidget* parent = nullptr);
  ~TfrmGPPreview() override;

  // Shows the window modally; returns when it closes (Close or Esc).
  int ShowModal();
  // Draws the current page. (X, Y) is a point of the picture that stays under the mouse when
  // zooming in; (-1, -1) none; (0, 0) the page centred at the top.
  void RenderPreviewPage(int X, int Y);
  // Sets the display texts from the component (built-in texts, then its LanguageText), the
  // captions and the tool bar's layout.
  void ApplyLanguageText();
  TKitTexts Texts() const { return FTexts; }

  TGPPreviewController& Controller() { return FController; }
  // The page picture last drawn (without scaling to the screen).
  QImage PageImage() const { return FImage; }
  double PictureFactor() const { return FFactor; }  // screen pixels of the page per picture pixel
  QSizeF PageSize() const { return FPageSize; }     // the printed page in screen pixels

  // ---- Commands (the buttons) ----
  void NextPage();
  void PreviousPage();
  void ZoomClicked();
  void PrintClicked();
  void SetupClicked();
  void reject() override;  // closes, except while printing
  // Runs the page setup dialog; Qt's modal loop unless replaced (tests fill in and confirm).
  std::function<bool(TfrmWubSetup& dialog)> RunSetup;
  // Shows a failure of the print job to the user (the program's message box unless replaced).
  std::function<void(const QString& text)> ShowPrintError;

  // ---- Components ----
  QWidget* Panel1;
  QWidget* pnlToolBar;
  QPushButton* btNext;
  QPushButton* btPrevious;
  QPushButton* btZoom;
  QPushButton* btPrint;
  QPushButton* btSetup;
  QPushButton* btClose;
  QWidget* pnlWorkspace;  // the area the page is shown in
  QWidget* pnlPreview;
  QLabel* imgPreview;
  QScrollBar* vScrollBar;
  QScrollBar* hScrollBar;
  QWidget* pnlCorner;
  QStatusBar* StatusBar1;
  QLabel* lblStatus;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void LayoutWindow();
  void LayoutToolBar();
  void UpdateControls();
  void ShowStatus(const QString& text);
  void PageChanged();
  QRect ViewArea() const;  // the part of the workspace beside the scroll bars
  void PlacePanel(const QPoint& position);
  void SetZoomedScrollBars();
  void ScrollBarMoved();
  void VerticalBarChanged(int value);
  void PictureMouse(QEvent* event);
  void FillSetup(TfrmWubSetup& dialog) const;
  void ReadSetup(const TfrmWubSetup& dialog);

  TWubGridPrintL& FPrint;
  TGPPreviewController FController;
  TKitTexts FTexts;
  QSizeF FPageSize;
  QImage FImage;
  double FFactor = 1;
  bool FSettingBars = false;  // the scroll bars are being set by the window itself
  QPoint FDragStart;          // global position of the press that started panning
  QPoint FPanelStart;         // the panel's position then
};
