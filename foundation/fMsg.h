#pragma once
// The form of the program's own message box: a frameless, slightly transparent white dialog with a
// drawn caption strip, an icon, a blue headline, a body text, the buttons of the requested set and a
// close symbol; dragging the background moves it. What the flags mean and what each key or click
// answers comes from TMsgBoxModel (uMsgBox.h); ShowMsg creates, prepares and runs the form.
// Every text is plain text, measured with the fonts that draw it.

#include <QDialog>
#include <QFont>
#include <QPoint>
#include <QString>
#include <memory>

#include "foundation/uMsgBox.h"

class QPainter;
class QPushButton;
class QToolButton;

// The fonts of the headline and the body for a box with these flags.
QFont MsgHeadlineFont(int flags);
QFont MsgBodyFont(int flags);

class TfrmMsg : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmMsg(QWidget* parent = nullptr);
  ~TfrmMsg() override;

  // Set before Prepare().
  int Flags = 0;
  QString MsgText;         // headline and body joined by "|"
  QString CaptionText;
  quint32 FormColor = 0;   // $00BBGGRR; 0 keeps white
  QString ButtonCaptions;  // caption overrides, see TMsgBoxModel

  int Result = 0;  // the answer that closed the box; 0 until then

  // Chooses the buttons, captions and icon and sizes the box for the fields above; the width is
  // capped at the available width of the box's screen, and only then are lines wrapped. Texts
  // longer than kMsgMaxTextLength, and rows that would take the box past the screen's height,
  // are cut with an ellipsis.
  void Prepare();
  const TMsgBoxModel& Model() const { return *FModel; }
  // The headline and body as the box shows them (cut where they had to be).
  const QString& Headline() const { return FHeadline; }
  const QString& Body() const { return FBody; }

  QPushButton* btOk;
  QPushButton* btCancel;
  QPushButton* btAbort;
  QPushButton* btRetry;
  QPushButton* btIgnore;
  QPushButton* btYes;
  QPushButton* btNo;
  QToolButton* btHelp;   // the help symbol; answers IDHELP without closing
  QToolButton* btClose;  // the close symbol

  void reject() override;  // closing the window answers like the close symbol

 signals:
  void HelpRequested();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPushButton* Button(TMsgButton button) const;
  void Answer(int result);
  void MarkCurrentButton();
  // Lays out (and with a painter, draws) headline and body in a box this wide; returns the
  // laid-out height, which the buttons go below.
  int LayoutTexts(QPainter* painter, int boxWidth) const;
  // Cuts headline and body so that they lay out within `room` pixels of height; the body keeps
  // the room it needs, up to half.
  void FitTexts(int room, int boxWidth);

  std::unique_ptr<TMsgBoxModel> FModel;
  QString FHeadline;
  QString FBody;
  QString FCaption;  // CaptionText, cut like the texts
  QPoint FDragOffset;
  bool FDragging = false;
};
