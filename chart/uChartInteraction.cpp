// Mouse, wheel, key and drop handling of the chart, its context menus and their commands.
#include "chart/uChartInteraction.h"

#include "chart/uChartObjects.h"
#include "foundation/uLocal.h"

#include <algorithm>

using Tr::_;

namespace {

// Appends two dots to menu captions that lead on to a question or dialog.
QString Ellipsis(const QString& Caption) { return Caption + QStringLiteral(".."); }

TChartMenuItem Separator() {
  TChartMenuItem item;
  item.Separator = true;
  return item;
}

TChartMenuItem Item(const QString& Caption, bool Enabled, std::function<void()> Command) {
  TChartMenuItem item;
  item.Caption = Caption;
  item.Enabled = Enabled;
  item.Command = std::move(Command);
  return item;
}

// A checkable item that is always enabled.
TChartMenuItem Check(const QString& Caption, bool Checked, std::function<void()> Command) {
  TChartMenuItem item = Item(Caption, true, std::move(Command));
  item.Checkable = true;
  item.Checked = Checked;
  return item;
}

}  // namespace

int ChartKeyCode(int QtKey, quint32 NativeScanCode) {
  switch (QtKey) {
    case Qt::Key_Left: return vkLeft;
    case Qt::Key_Up: return vkUp;
    case Qt::Key_Right: return vkRight;
    case Qt::Key_Down: return vkDown;
    case Qt::Key_Delete: return vkDelete;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return vkPlus;
    case Qt::Key_Minus: return vkMinus;
    default: break;
  }
  // Letter keys pass through as their Qt key codes. Other keys fall back to the scan-code table,
  // and 0 means the key is not a chart key.
  if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) return QtKey;
  // X11 key codes of the keys by place: A, C, "=" and the keypad plus, "-" and the keypad minus.
  switch (NativeScanCode) {
    case 38: return vkA;
    case 54: return vkC;
    case 21:
    case 86: return vkPlus;
    case 20:
    case 82: return vkMinus;
    default: return 0;
  }
}

bool TChartController::ValidPerson(int Index) const { return Index >= 0 && Index < FChart.Persons.size(); }

// ---- Mouse ----

void TChartController::HandleMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  // Current is set before the right-button branch, so the context menu works on the item under the
  // pointer.
  const QPoint at = FChart.WindowToChartPoint(X, Y);
  const int p = FChart.PersonAtPoint(at.x(), at.y());
  FChart.CurrentIndex = p;
  FChart.Current = p >= 0 ? FChart.Persons[p] : TPersonObject();
  if (Button == Qt::RightButton) {
    ShowContextMenu(X, Y);
    return;
  }
  // Shift and Ctrl both add to or toggle the selection; Ctrl alone also pulls in descendants.
  const bool multi = Shift & (Qt::ShiftModifier | Qt::ControlModifier);
  const bool ctrl = Shift & Qt::ControlModifier;
  FChart.DownX = X;
  FChart.DownY = Y;
  FLastX = X;
  FLastY = Y;
  // The band starts empty at the pointer, in window coordinates; HandleMouseMove stretches its
  // right and bottom edges.
  FChart.Band = TChartRect{X, Y, X, Y};
  FChart.DragKind.clear();
  const int c = FChart.ConnectionAtPoint(at.x(), at.y());
  // A connection marker under the pointer wins over a box.
  if (c >= 0) {
    FChart.SetAllSelected(false);
    // The grabbed connection is moved to the end of the list, because HandleMouseMove treats
    // Connections.last() as the grabbed item.
    TMarital connection = FChart.Connections.takeAt(c);
    // DownX and DownY now hold the pointer's offset inside the marker, in chart units.
    FChart.DownX = FChart.WindowToChart(X) - connection.Marker.Left;
    FChart.DownY = FChart.WindowToChart(Y) - connection.Marker.Top;
    connection.Selected = true;
    FChart.Connections.append(connection);
    FChart.DragKind = QStringLiteral("Marital");
  } else if (p < 0) {
    FChart.SetAllSelected(false);
  } else {
    // Three boxes are selected and one of them is clicked with no modifier: n is 2, and the box
    // was selected, so neither clearing step runs and the whole group stays selected for dragging.
    const int n = FChart.SelectedPersonCount(2);
    // Moving the box to the end changes its index, hence CurrentIndex = last; HandleMouseMove
    // reads Persons.last() as the grabbed box.
    TPersonObject person = FChart.Persons.takeAt(p);
    const bool wasSelected = person.Selected;
    FChart.Persons.append(person);
    const int last = int(FChart.Persons.size()) - 1;
    FChart.CurrentIndex = last;
    FChart.DownX = FChart.WindowToChart(X) - person.Bounds.Left;
    FChart.DownY = FChart.WindowToChart(Y) - person.Bounds.Top;
    if (!multi && n < 2) FChart.SetAllSelected(false);
    // With a modifier, the click toggles the box's selection.
    if (multi) {
      FChart.Persons[last].Selected = !wasSelected;
    } else {
      if (!wasSelected) FChart.SetAllSelected(false);
      FChart.Persons[last].Selected = true;
    }
    // Descendants are added only when the box ends up selected.
    if (FChart.Persons[last].Selected && ctrl) FChart.SetDescendantsSelected(FChart.Persons[last].PersonId, true);
    FChart.Current = FChart.Persons[last];
    FChart.DragKind = QStringLiteral("Person");
  }
  FChart.Invalidate();
  // True only when the press hit a box or a marker.
  FChart.HitOnDown = p >= 0 || c >= 0;
}

void TChartController::HandleMouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers, int X, int Y) {
  // While a tree drag is over the chart, pointer moves neither drag items nor stretch the band.
  if (FChart.TreeDragOver) return;
  FChart.DraggingItems = false;
  if (Buttons & Qt::LeftButton) {
    if (FChart.SelectedConnectionCount(1) > 0 || FChart.SelectedPersonCount(1) > 0) {
      FChart.DraggingItems = true;
      // This is how far the grabbed item must move to keep the pointer at its grab offset. With an
      // offset of 5, the pointer at chart x 105 and the box's left at 90, dx is 105 - 5 - 90 = 10,
      // which puts the box at 100.
      int dx = FChart.WindowToChart(X) - FChart.DownX;
      int dy = FChart.WindowToChart(Y) - FChart.DownY;
      bool grabbedMoves = false;
      if (FChart.DragKind == QLatin1String("Person") && !FChart.Persons.isEmpty()) {
        const TPersonObject& last = FChart.Persons.last();
        dx -= last.Bounds.Left;
        dy -= last.Bounds.Top;
        grabbedMoves = last.Selected;
      } else if (FChart.DragKind == QLatin1String("Marital") && !FChart.Connections.isEmpty()) {
        const TMarital& last = FChart.Connections.last();
        dx -= last.Marker.Left;
        dy -= last.Marker.Top;
        grabbedMoves = last.Selected;
      }
      // The offsets above only hold while the grabbed item moves along; otherwise the selection
      // follows the pointer's change since the last event.
      if (!grabbedMoves) {
        dx = FChart.WindowToChart(X) - FChart.WindowToChart(FLastX);
        dy = FChart.WindowToChart(Y) - FChart.WindowToChart(FLastY);
      }
      FChart.MoveSelection(dx, dy);
      FChart.UpdateScrollRange();
    } else {
      // With nothing selected, a left drag stretches the rubber band instead.
      FChart.Band.Right = X;
      FChart.Band.Bottom = Y;
    }
    FChart.Invalidate();
  } else if (Buttons & Qt::MiddleButton) {
    FChart.Invalidate();
  }
  // Kept for the next event's fallback delta.
  FLastX = X;
  FLastY = Y;
}

void TChartController::HandleMouseUp() {
  FChart.HitOnDown = false;
  // A click without a drag leaves a band of zero width or height and selects nothing.
  if (FChart.Band.Width() != 0 && FChart.Band.Height() != 0) SelectInRubberBand();
  FChart.Band.Right = FChart.Band.Left;
  FChart.Band.Bottom = FChart.Band.Top;
  FChart.Invalidate();
}

// The band is turned into chart coordinates, with the scroll offset added. Every box's and
// marker's selection is then replaced: only items lying wholly inside are selected, and all others
// are cleared. Current becomes the last selected box in list order.
void TChartController::SelectInRubberBand() {
  const TChartRect& band = FChart.Band;
  const int left = std::min(band.Left, band.Right);
  const int top = std::min(band.Top, band.Bottom);
  const QPoint scroll = FChart.ScrollPosition();
  const int x0 = FChart.WindowToChart(left) + scroll.x();
  const int y0 = FChart.WindowToChart(top) + scroll.y();
  const int x1 = x0 + FChart.WindowToChart(std::abs(band.Width()));
  const int y1 = y0 + FChart.WindowToChart(std::abs(band.Height()));
  // Half-open: a corner lying exactly on the band's right or bottom edge counts as outside.
  auto inside = [&](int x, int y) { return x0 <= x && x < x1 && y0 <= y && y < y1; };
  for (int i = 0; i < FChart.Persons.size(); ++i) {
    TPersonObject& p = FChart.Persons[i];
    p.Selected = inside(p.Bounds.Left, p.Bounds.Top) && inside(p.Right(), p.Bottom());
    if (p.Selected) {
      FChart.Current = p;
      FChart.CurrentIndex = i;
    }
  }
  for (TMarital& c : FChart.Connections) {
    const TChartRect m = c.Marker.Rect();
    c.Selected = inside(m.Left, m.Top) && inside(m.Right, m.Bottom);
  }
}

// A box with no children on the chart gets its children added. Otherwise each double click toggles
// the selection of its descendants.
void TChartController::HandleDoubleClick() {
  const int index = FChart.CurrentIndex;
  if (!ValidPerson(index)) return;
  TPersonObject& person = FChart.Persons[index];
  if (FChart.CountChildrenOnChart(person.PersonId) == 0) {
    FChart.ShowChildren(index);
    FChart.Invalidate();
    FChart.UpdateScrollRange();
    return;
  }
  person.DescendantsToggle = !person.DescendantsToggle;
  FChart.SetDescendantsSelected(person.PersonId, person.DescendantsToggle);
  FChart.Invalidate();
}

// ---- Wheel and keys ----

void TChartController::HandleWheel(int AngleDelta, Qt::KeyboardModifiers Shift) {
  // Steps are counted in units of 120. Three touchpad events of 40 make one step, and one event of
  // 240 makes two; any remainder waits for the next event.
  FWheelDelta += AngleDelta;
  while (FWheelDelta >= 120) {
    FWheelDelta -= 120;
    WheelStep(true, Shift);
  }
  while (FWheelDelta <= -120) {
    FWheelDelta += 120;
    WheelStep(false, Shift);
  }
}

void TChartController::WheelStep(bool Up, Qt::KeyboardModifiers Shift) {
  if (Shift & Qt::ControlModifier) {
    // Each step changes the zoom by 0.05. Going up, it stops at 2.0; going down, it floors at 0.1,
    // with a small tolerance so that 0.15 - 0.05, which is about 0.0999, also lands on 0.1.
    double z = FChart.Zoom() + (Up ? 0.05 : -0.05);
    if (Up) z = std::min(z, 2.0);
    else if (z <= 0.1 + 1e-9) z = 0.1;
    FChart.SetChartZoom(z);
  } else if (IChartViewport* view = FChart.Viewport()) {
    const QPoint position = view->ScrollPosition();
    // Without Ctrl, each wheel step scrolls the view 10 units up or down.
    view->SetScrollPosition(QPoint(position.x(), position.y() + (Up ? -10 : 10)));
  }
  FChart.Invalidate();
}

void TChartController::HandleChartKey(int Key, Qt::KeyboardModifiers Shift) {
  if (Shift & Qt::ControlModifier) {
    switch (Key) {
      case vkA:
        FChart.SetAllSelected(true);
        FChart.Invalidate();
        return;
      // Ctrl+C copies the picture through the user interface object.
      case vkC: FUser.CopyChartToClipboard(); return;
      case vkPlus:
        FChart.SetChartZoom(FChart.Zoom() + 0.1);
        FChart.Invalidate();
        return;
      case vkMinus:
        FChart.SetChartZoom(FChart.Zoom() - 0.1);
        FChart.Invalidate();
        return;
      default: break;
    }
  }
  // Delete removes selected boxes first, after confirmation. Connections are removed only when no
  // box is selected.
  if (Key == vkDelete) {
    if (FChart.SelectedPersonCount(1) == 0) {
      if (FChart.SelectedConnectionCount(1) > 0 && FChart.RemoveSelectedConnections() > 0) FChart.Invalidate();
    } else {
      ConfirmRemoveSelected();
    }
    return;
  }
  // Ctrl moves 40, Shift moves 1, and otherwise the step is 10; Ctrl wins when both are held. Ctrl
  // with an arrow key falls through to here.
  const int step = (Shift & Qt::ControlModifier) ? 40 : (Shift & Qt::ShiftModifier) ? 1 : 10;
  int direction = 0;
  switch (Key) {
    // Direction codes for MoveByDirection: 1 is left, 2 is right, 3 is up and 4 is down.
    case vkLeft: direction = 1; break;
    case vkUp: direction = 3; break;
    case vkRight: direction = 2; break;
    case vkDown: direction = 4; break;
    default: return;
  }
  FChart.MoveByDirection(direction, step);
  FChart.Invalidate();
}

// ---- Drag and drop ----

bool TChartController::HandleTreeDragOver(bool FromTree) {
  // Only drags from the tree are accepted. The selection is cleared once, on the first drag-over
  // event.
  if (!FromTree) return false;
  if (!FChart.TreeDragOver) {
    FChart.TreeDragOver = true;
    FChart.SetAllSelected(false);
    FChart.Invalidate();
  }
  return true;
}

void TChartController::HandleTreeDragLeave() { FChart.TreeDragOver = false; }

void TChartController::HandleTreeDrop(const QStringList& PersonIds, bool Ctrl, int X, int Y) {
  FChart.TreeDragOver = false;
  if (PersonIds.isEmpty()) return;
  // Only the first dropped id is used; an id that normalizes to empty is ignored.
  const QString id = TChart::NormalizePersonId(PersonIds.first());
  if (id.isEmpty()) return;
  FChart.Band = TChartRect{FChart.Band.Left, FChart.Band.Top, FChart.Band.Left, FChart.Band.Top};
  FChart.SetAllSelected(false);
  if (Ctrl) {
    // Ctrl drops the person together with their family.
    FChart.ShowPersonFamily(id, X, Y);
  } else {
    const int existing = FChart.IndexOfPerson(id);
    if (existing < 0) {
      // A person not yet on the chart gets a new box at the drop point. A person already shown has
      // their box moved there and re-measured.
      FChart.AddPersonAt(id, X, Y);
    } else {
      const QPoint at = FChart.WindowToChartPoint(X, Y);
      FChart.MeasurePersonBox(FChart.Persons[existing], at.x(), at.y());
      FChart.Modified = true;
    }
    FChart.AddConnectionsOf(id);
    FChart.ShiftIntoView();
    FChart.ComputeAllBars();
  }
  FChart.UpdateScrollRange();
  FChart.Invalidate();
}

// ---- Context menus ----

void TChartController::ShowContextMenu(int X, int Y) {
  // The menu is chosen in priority order: a connection marker first, then a box, and otherwise the
  // chart menu.
  const QPoint at = FChart.WindowToChartPoint(X, Y);
  QList<TChartMenuItem> items;
  const int c = FChart.ConnectionAtPoint(at.x(), at.y());
  if (c >= 0) {
    items = BuildConnectionMenu(c);
  } else {
    const int p = FChart.PersonAtPoint(at.x(), at.y());
    if (p < 0) {
      items = BuildChartMenu();
    } else {
      items = BuildPersonMenu(p);
      // The right-clicked box is added to the selection without clearing it, so menu commands
      // cover it too.
      FChart.Persons[p].Selected = true;
      FChart.Invalidate();
    }
  }
  FUser.PopupMenu(items, X, Y);
}

// Deselects the box that a family command ran from, then repaints and updates the scroll range.
void TChartController::AfterFamilyCommand(int Index) {
  if (ValidPerson(Index)) FChart.Persons[Index].Selected = false;
  FChart.Invalidate();
  FChart.UpdateScrollRange();
}

QList<TChartMenuItem> TChartController::BuildPersonMenu(int Index) {
  QList<TChartMenuItem> items;
  if (!ValidPerson(Index)) return items;
  const bool multi = FChart.SelectedPersonCount(2) > 1;
  const TPersonObject& person = FChart.Persons[Index];
  const QString id = person.PersonId;
  // Commands run later, when boxes may have moved or been removed, so each one first checks that
  // the same id still sits at Index.
  auto valid = [this, Index, id] { return ValidPerson(Index) && FChart.Persons[Index].PersonId == id; };

  items.append(Item(_("Show Parents"), true, [this, Index, valid] {
    if (!valid()) return;
    FChart.ShowParents(Index);
    AfterFamilyCommand(Index);
  }));
  items.append(Item(Ellipsis(_("Show Children")), FChart.Source().CountChildren(id) > 0, [this, Index, id, valid] {
    if (!valid()) return;
    QStringList chosen;
    // The dialog can change the chart, so validity is checked again before children are added.
    if (FUser.ChooseChildren(id, chosen) && valid()) {
      FChart.ShowChosenChildren(Index, chosen);
      FChart.SetAllSelected(false);
    }
    AfterFamilyCommand(Index);
  }));
  items.append(Item(_("Show Spouses"), FChart.Source().HasMarriage(id), [this, Index, valid] {
    if (!valid()) return;
    FChart.ShowSpouses(Index);
    AfterFamilyCommand(Index);
  }));

  TChartMenuItem show = Item(_("Show"), true, {});
  const TShowOption& o = person.ShowOption;
  // Each entry captures the inverse of the clicked box's flag and applies it to every selected
  // box. If the clicked box shows dates, Dates switches dates off on all of them.
  show.Items.append(Check(_("Expanded Name"), o.ShowFullName, [this, v = !o.ShowFullName] { ApplyShowFlag(0, v); }));
  show.Items.append(Check(_("Dates"), o.ShowDates, [this, v = !o.ShowDates] { ApplyShowFlag(1, v); }));
  show.Items.append(Check(_("Picture"), o.ShowPicture, [this, v = !o.ShowPicture] { ApplyShowFlag(2, v); }));
  items.append(show);

  TChartMenuItem links = Item(_("Connecting Links"), true, {});
  links.Items.append(Check(_("Follow Chart"), person.LinkType == 0, [this] { SetSelectedLinkType(0); }));
  links.Items.append(Check(_("Lines"), person.LinkType == 1, [this] { SetSelectedLinkType(1); }));
  links.Items.append(Check(_("Sticks"), person.LinkType == 2, [this] { SetSelectedLinkType(2); }));
  items.append(links);
  items.append(Separator());

  TChartMenuItem align = Item(_("Align"), true, {});
  // An empty caption marks a separator. mode counts only real entries, so Left through Right are 0
  // to 2 and Top through Bottom are 3 to 5, matching AlignSelection.
  const QStringList captions{_("Left"), _("Center"), _("Right"), QString(), _("Top"), _("Middle"), _("Bottom")};
  int mode = 0;
  for (const QString& caption : captions) {
    if (caption.isEmpty()) {
      align.Items.append(Separator());
      continue;
    }
    // Aligning is enabled only when two or more boxes are selected.
    align.Items.append(Item(caption, multi, [this, m = mode] { AlignSelection(m); }));
    ++mode;
  }
  items.append(align);
  items.append(Item(_("Remove"), true, [this] { ConfirmRemoveSelected(); }));
  return items;
}

void TChartController::ApplyShowFlag(int Which, bool Value) {
  for (TPersonObject& p : FChart.Persons) {
    if (!p.Selected) continue;
    TShowOption options = p.ShowOption;
    // Which is 0 for the full name, 1 for dates, and anything else for the picture.
    if (Which == 0) options.ShowFullName = Value;
    else if (Which == 1) options.ShowDates = Value;
    else options.ShowPicture = Value;
    FChart.ApplyShowOption(p, options);
  }
  FChart.ComputeAllBars();
  FChart.Invalidate();
}

void TChartController::SetSelectedLinkType(int Value) {
  for (TPersonObject& p : FChart.Persons) {
    // Modified is set only when some box's value actually changes.
    if (!p.Selected || p.LinkType == Value) continue;
    p.LinkType = Value;
    FChart.Modified = true;
  }
  FChart.ComputeAllBars();
  FChart.Invalidate();
}

QList<TChartMenuItem> TChartController::BuildConnectionMenu(int Index) {
  QList<TChartMenuItem> items;
  if (Index < 0 || Index >= FChart.Connections.size()) return items;
  // The connection is marked selected so that the Remove command, which removes every selected
  // connection, includes it.
  FChart.Connections[Index].Selected = true;
  FChart.Invalidate();
  items.append(Item(Ellipsis(_("Remove")), true, [this] {
    if (FChart.SelectedConnectionCount(1) > 0 && FChart.RemoveSelectedConnections() > 0) FChart.Invalidate();
  }));
  return items;
}

QList<TChartMenuItem> TChartController::BuildChartMenu() {
  const bool hasBoxes = !FChart.Persons.isEmpty();
  QList<TChartMenuItem> items;
  // Everything is selected first so that the confirmation counts every box. If the user cancels,
  // everything is deselected, and the earlier selection is not restored.
  items.append(Item(Ellipsis(_("Remove All Items")), hasBoxes, [this] {
    FChart.SetAllSelected(true);
    FChart.Invalidate();
    if (!ConfirmRemoveSelected()) {
      FChart.SetAllSelected(false);
      FChart.Invalidate();
    }
  }));
  items.append(Item(_("Select All"), hasBoxes, [this] {
    FChart.SetAllSelected(true);
    FChart.Invalidate();
  }));
  return items;
}

bool TChartController::ConfirmRemoveSelected() {
  const int n = FChart.SelectedPersonCount(0);
  // Removing three boxes or fewer needs no confirmation.
  if (n > 3) {
    const QString text = SafeFormat(_("Remove %d item(s) from chart. | Remove Item(s)?"), {QString::number(n)});
    if (!FUser.AskOkCancel(text, _("Confirm"))) return false;
  }
  FChart.RemoveSelectedPersons();
  FChart.Invalidate();
  return true;
}

void TChartController::AlignSelection(int Mode) {
  int reference = -1;
  // The reference is the first selected box in list order; every selected box is aligned to it.
  for (int i = 0; i < FChart.Persons.size() && reference < 0; ++i)
    if (FChart.Persons[i].Selected) reference = i;
  if (reference < 0) return;
  const TBoxBounds r = FChart.Persons[reference].Bounds;
  const int cx = r.Left + Half(r.Width);
  const int cy = r.Top + Half(r.Height);
  for (TPersonObject& p : FChart.Persons) {
    if (!p.Selected) continue;
    const TBoxBounds& b = p.Bounds;
    switch (Mode) {
      case 0: FChart.MovePersonTo(p, r.Left, b.Top); break;
      case 1: FChart.MovePersonTo(p, cx - Half(b.Width), b.Top); break;
      // Mode 2 lines up right edges: the reference's left plus its width, minus the box's own
      // width.
      case 2: FChart.MovePersonTo(p, r.Left + r.Width - b.Width, b.Top); break;
      case 3: FChart.MovePersonTo(p, b.Left, r.Top); break;
      case 4: FChart.MovePersonTo(p, b.Left, cy - Half(b.Height)); break;
      case 5: FChart.MovePersonTo(p, b.Left, r.Top + r.Height - b.Height); break;
      // The first selected box reaches this branch before any move, so an unknown mode moves
      // nothing.
      default: return;
    }
  }
  FChart.ShiftIntoView();
  FChart.ComputeAllBars();
  FChart.Invalidate();
}
