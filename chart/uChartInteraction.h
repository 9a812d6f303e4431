#pragma once
// The chart's handling of mouse, wheel, key, drag-over and drop events, its context menus and
// their commands. The canvas widget (fChart.h) turns its Qt events into these plain calls and shows
// what the controller asks for through IChartUser, so every rule here runs without a window.

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>

class TChart;

// One item of a context menu; a separator has only Separator set.
struct TChartMenuItem {
  QString Caption;
  bool Enabled = true;
  bool Checkable = false;
  bool Checked = false;
  bool Separator = false;
  std::function<void()> Command;
  QList<TChartMenuItem> Items;  // a submenu when not empty
};

// What the controller needs from the user.
class IChartUser {
 public:
  virtual ~IChartUser() = default;
  virtual bool AskOkCancel(const QString& Text, const QString& Caption) = 0;
  // Pops the menu up at the window point (X, Y); runs the chosen item's Command.
  virtual void PopupMenu(const QList<TChartMenuItem>& Items, int X, int Y) = 0;
  // The children dialog for the person; false when cancelled.
  virtual bool ChooseChildren(const QString& PersonId, QStringList& ChosenIds) = 0;
  virtual void CopyChartToClipboard() = 0;
};

// Windows virtual-key codes read by HandleChartKey.
enum : int {
  vkLeft = 37, vkUp = 38, vkRight = 39, vkDown = 40, vkDelete = 46, vkA = 65, vkC = 67,
  vkPlus = 187, vkMinus = 189
};
// The virtual-key code of a key press from its Qt key and its native scan code: letters and the
// plus and minus keys are also found by their place on the keyboard (X11 key codes), so the
// shortcuts work under an Arabic layout. 0 for keys the chart does not read.
int ChartKeyCode(int QtKey, quint32 NativeScanCode);

class TChartController {
 public:
  TChartController(TChart& Chart, IChartUser& User) : FChart(Chart), FUser(User) {}

  void HandleMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  void HandleMouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y);
  void HandleMouseUp();
  void HandleDoubleClick();
  // AngleDelta as the wheel gives it; every 120 is one step up (positive) or down.
  void HandleWheel(int AngleDelta, Qt::KeyboardModifiers Shift);
  void HandleChartKey(int Key, Qt::KeyboardModifiers Shift);
  // FromTree: the drag carries persons of a tree view. Returns whether the drop is accepted.
  bool HandleTreeDragOver(bool FromTree);
  void HandleTreeDragLeave();
  void HandleTreeDrop(const QStringList& PersonIds, bool Ctrl, int X, int Y);

  void ShowContextMenu(int X, int Y);
  QList<TChartMenuItem> BuildPersonMenu(int Index);
  QList<TChartMenuItem> BuildConnectionMenu(int Index);
  QList<TChartMenuItem> BuildChartMenu();
  // Removes the selected boxes, asking first above three; false when the user cancelled.
  bool ConfirmRemoveSelected();
  void AlignSelection(int Mode);  // 0 left, 1 centre, 2 right, 3 top, 4 middle, 5 bottom
  void SelectInRubberBand();

 private:
  void WheelStep(bool Up, Qt::KeyboardModifiers Shift);
  void AfterFamilyCommand(int Index);
  void ApplyShowFlag(int Which, bool Value);
  void SetSelectedLinkType(int Value);
  bool ValidPerson(int Index) const;

  TChart& FChart;
  IChartUser& FUser;
  int FLastX = 0;  // the pointer at the last press or move
  int FLastY = 0;
  int FWheelDelta = 0;
};
