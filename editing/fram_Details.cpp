/*
 * Builds a tabbed editor for a person's contact details: identity number, phones and email, home
 * and work addresses, and a grid of net accounts. LoadPart reads the stored record and ShowDetails
 * fills the edits. FLoaded keeps what the edits held after loading or saving, and FStored keeps
 * the record as read. SavePart and ReloadStored both merge field by field against FLoaded, so
 * another window's stored changes and the user's own edits survive together. Caption labels are
 * kept with their untranslated text in FCaptions, so TranslateFrame can retranslate them at any
 * time.
 */
#include "editing/fram_Details.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/LineEditLimit.h"
#include "controls/wubGrid.h"
#include "controls/WubControls.h"
#include "database/uVeroq_Db_Details.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/f_Account_Add.h"
#include "editing/uDetailsLinks.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/uVeroq_Forms.h"

using Tr::_;

namespace {

// Grid columns; column 0 has an empty caption and a 14-pixel width, and row 0 is the fixed caption
// row, so data starts at row 1.
enum TAccountCol { colKind = 1, colAddress = 2 };

// Widths of the ftDetails columns that are plain text columns.
constexpr int kIdentityWidth = 30;
// Passed as maxLength to AddEdit, which applies a limit only when it is positive; the address
// edits pass 0 and so have no limit.
constexpr int kEmailWidth = 30;
constexpr int kPhoneWidth = 25;

// Same merge as TakeEditedDetails below, one address field at a time, including the name (the
// working body) and the location.
void TakeEditedAddress(TMail_Address& Target, const TMail_Address& Loaded, const TMail_Address& Edited) {
  TakeEditedFields(Target, Loaded, Edited, &TMail_Address::name, &TMail_Address::street_1, &TMail_Address::street_2,
                   &TMail_Address::neighborhood, &TMail_Address::city, &TMail_Address::state, &TMail_Address::country,
                   &TMail_Address::postal_code, &TMail_Address::location);
}

// Takes into Target the details in which Edited differs from Loaded, each address line on its own.
void TakeEditedDetails(TPerson_Details& Target, const TPerson_Details& Loaded, const TPerson_Details& Edited) {
  TakeEditedFields(Target, Loaded, Edited, &TPerson_Details::identity_no, &TPerson_Details::cell_phone,
                   &TPerson_Details::home_phone, &TPerson_Details::email, &TPerson_Details::net_accounts);
  // Each address is merged line by line, so a street edited here and a city changed elsewhere
  // since the load are both kept.
  TakeEditedAddress(Target.address, Loaded.address, Edited.address);
  TakeEditedAddress(Target.work_address, Loaded.work_address, Edited.work_address);
}


}  // namespace

// TranslateFrame must follow BuildControls: it walks FCaptions and uses the buttons, tabs and grid
// that BuildControls creates.
Tfram_Details::Tfram_Details(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("fram_Details"));
  BuildControls();
  TranslateFrame();
}

// textEdited fires only on user typing, not on setText, so filling the edits does not mark the
// frame changed.
QLineEdit* Tfram_Details::AddEdit(QWidget* page, const QString& name, int maxLength) {
  auto* edit = new QLineEdit(page);
  edit->setObjectName(name);
  if (maxLength > 0) SetWholeMaxLength(edit, maxLength);
  connect(edit, &QLineEdit::textEdited, this, [this, edit] {
    MarkChanged();
    AnnounceTyping(*this, *edit);
  });
  return edit;
}

// The suffix keeps object names distinct; home passes an empty one. A non-null workEdit adds a
// Working Body row above the address rows.
QWidget* Tfram_Details::BuildAddressPage(const QString& suffix, TAddressEdits& edits, QLineEdit** workEdit) {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  const auto row = [&](const char* name, const char* caption, QLineEdit*& edit) {
    edit = AddEdit(page, QLatin1String(name) + suffix, 0);
    form->addRow(AddCaption(page, caption), edit);
  };
  if (workEdit) {
    *workEdit = AddEdit(page, QStringLiteral("txt_Work"), 0);
    form->addRow(AddCaption(page, "Working Body"), *workEdit);
  }
  row("txt_Street_1", "Street 1", edits.street_1);
  row("txt_Street_2", "Street 2", edits.street_2);
  row("txt_Neighborhood", "Neighborhood", edits.neighborhood);
  row("txt_City", "City", edits.city);
  row("txt_State", "State", edits.state);
  row("txt_Country", "Country", edits.country);
  row("txt_Postal_Code", "Postal Code", edits.postal_code);
  auto* location = new QHBoxLayout;
  edits.location = AddEdit(page, QStringLiteral("txt_Location") + suffix, 0);
  // Left to right so the two coordinates keep their order in a right-to-left layout.
  edits.location->setPlaceholderText(QStringLiteral("xx.xxxxx , xx.xxxxx"));
  edits.location->setLayoutDirection(Qt::LeftToRight);
  auto* map = new QPushButton(page);
  map->setObjectName(QStringLiteral("bt_Show_In_Map") + suffix);
  map->setIcon(style()->standardIcon(QStyle::SP_DirLinkIcon));
  QLineEdit* locationEdit = edits.location;
  // Reads the edit's text at click time, so the map shows the coordinates as currently typed.
  connect(map, &QPushButton::clicked, this, [locationEdit] { ShowInMap(locationEdit->text()); });
  location->addWidget(edits.location, 1);
  location->addWidget(map);
  form->addRow(AddCaption(page, "Location Coordinates"), location);
  (suffix.isEmpty() ? bt_Show_In_Map : bt_Show_In_Map_Work) = map;
  return page;
}

void Tfram_Details::BuildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  outer->addWidget(PageControl1);

  auto* basic = new QWidget;
  basic->setObjectName(QStringLiteral("tab_Basic"));
  auto* form = new QFormLayout(basic);
  txt_Identity_No = AddEdit(basic, QStringLiteral("txt_Identity_No"), kIdentityWidth);
  txt_Phone_Cell = AddEdit(basic, QStringLiteral("txt_Phone_Cell"), kPhoneWidth);
  txt_Phone_Home = AddEdit(basic, QStringLiteral("txt_Phone_Home"), kPhoneWidth);
  txt_EMail = AddEdit(basic, QStringLiteral("txt_EMail"), kEmailWidth);
  txt_EMail->setLayoutDirection(Qt::LeftToRight);
  // A double click re-runs the email check, and editingFinished runs it when the edit loses focus
  // or Enter is pressed.
  txt_EMail->installEventFilter(this);
  connect(txt_EMail, &QLineEdit::editingFinished, this, [this] { CheckEmail(); });
  form->addRow(AddCaption(basic, "Identity No"), txt_Identity_No);
  form->addRow(AddCaption(basic, "Cell Phone"), txt_Phone_Cell);
  form->addRow(AddCaption(basic, "Home Phone"), txt_Phone_Home);
  form->addRow(AddCaption(basic, "Email"), txt_EMail);
  PageControl1->addTab(basic, QString());

  QWidget* home = BuildAddressPage(QString(), FHome, nullptr);
  home->setObjectName(QStringLiteral("tab_Address"));
  PageControl1->addTab(home, QString());
  QWidget* work = BuildAddressPage(QStringLiteral("_Work"), FWork, &txt_Work);
  work->setObjectName(QStringLiteral("tab_Address_Work"));
  PageControl1->addTab(work, QString());

  auto* accounts = new QWidget;
  accounts->setObjectName(QStringLiteral("tab_Net_Accounts"));
  auto* accountsLayout = new QVBoxLayout(accounts);
  lbl_Accounts = new QLabel(accounts);
  lbl_Accounts->setObjectName(QStringLiteral("lbl_Accounts"));
  g = new TWubGrid(accounts);
  g->setObjectName(QStringLiteral("g"));
  g->setMinimumHeight(80);
  // Mouse tracking sends MouseMove without a button held, so hovering with Ctrl can show the hand
  // cursor. The filter on the grid itself catches Ctrl key presses and releases.
  g->viewport()->setMouseTracking(true);
  g->viewport()->installEventFilter(this);
  g->installEventFilter(this);
  // The order of the accounts is part of the record, so moving a row counts as a change.
  connect(&g->Model(), &TWubGridModel::RowMoved, this, [this](int, int) { MarkChanged(); });
  auto* buttons = new QHBoxLayout;
  const auto button = [&](const char* name) {
    auto* b = new QPushButton(accounts);
    b->setObjectName(QLatin1String(name));
    buttons->addWidget(b);
    return b;
  };
  bt_Add = button("bt_Add");
  bt_Edit = button("bt_Edit");
  bt_Delete = button("bt_Delete");
  buttons->addStretch();
  connect(bt_Add, &QPushButton::clicked, this, [this] { AddAccount(); });
  connect(bt_Edit, &QPushButton::clicked, this, [this] { EditAccount(); });
  connect(bt_Delete, &QPushButton::clicked, this, [this] { DeleteAccount(); });
  accountsLayout->addWidget(lbl_Accounts);
  accountsLayout->addWidget(g, 1);
  accountsLayout->addLayout(buttons);
  PageControl1->addTab(accounts, QString());
  // An empty list leaves a caption row and one blank data row.
  FillAccounts({});
}

QLabel* Tfram_Details::AddCaption(QWidget* page, const char* source) {
  auto* label = new QLabel(page);
  FCaptions.append({label, source});
  return label;
}

void Tfram_Details::TranslateFrame() {
  for (const auto& [label, source] : std::as_const(FCaptions)) label->setText(_(QLatin1String(source)) + QLatin1Char(':'));
  const char* const tabs[] = {"Contact Info", "Address", "Work Address", "Net Accounts"};
  // tabs[i] follows the order of the addTab calls above: contact info, home, work, accounts.
  for (int i = 0; i < PageControl1->count(); ++i) PageControl1->setTabText(i, _(QLatin1String(tabs[i])));
  for (QPushButton* map : {bt_Show_In_Map, bt_Show_In_Map_Work}) map->setToolTip(_(QStringLiteral("Show location in map.")));
  lbl_Accounts->setText(QLatin1Char(' ') + _(QStringLiteral("Accounts")) + QLatin1Char(' '));
  const QString more = QStringLiteral("..");
  bt_Add->setText(_(QStringLiteral("Add")) + more);
  bt_Edit->setText(_(QStringLiteral("Edit")) + more);
  bt_Delete->setText(_(QStringLiteral("Delete")) + more);
  ShowAccountCaptions();
  g->SetRightToLeft(layoutDirection() == Qt::RightToLeft);
}

void Tfram_Details::ShowAccountCaptions() {
  g->Model().SetColumnCaptions({QString(), _(QStringLiteral("Account")), _(QStringLiteral("Address"))});
}

// ---- Loading and saving ----

void Tfram_Details::LoadPart(const QString& PersonId) {
  FPersonId = PersonId;
  TPerson_Details details;
  // A blank id shows empty details without reading anything.
  if (!TrimText(FPersonId).isEmpty()) ReadPersonDetails(FPersonId, details);
  txt_EMail->setPalette(QPalette());
  // Forces ShowDetails to refill the grid for the newly loaded person.
  FAccountsShown = false;
  ShowDetails(details);
  FLoaded = Details();
  // FLoaded is read back from the edits, so it holds the shown form, such as trimmed locations.
  // FStored holds the raw record.
  FStored = details;
  FChanged = false;
}

void Tfram_Details::ReloadStored(bool StoredWins) {
  TPerson_Details stored;
  // Nothing happens if there is no id or the read fails.
  if (TrimText(FPersonId).isEmpty() || !ReadPersonDetails(FPersonId, stored)) return;
  const bool pending = ShowStoredKeepingEdits(
      stored, FStored, FLoaded, StoredWins, [this] { return Details(); }, [this](const TPerson_Details& details) { ShowDetails(details); },
      TakeEditedDetails);
  // The changed flag survives only if it was set and edits still differ after the merge.
  FChanged = FChanged && pending;
}

void Tfram_Details::ShowDetails(TPerson_Details Shown) {
  FFilling = true;
  // The email check colour is cleared only when the shown email changes.
  if (txt_EMail->text() != Shown.email) txt_EMail->setPalette(QPalette());
  ShowEditText(txt_Identity_No, Shown.identity_no);
  ShowEditText(txt_Phone_Cell, Shown.cell_phone);
  ShowEditText(txt_Phone_Home, Shown.home_phone);
  ShowEditText(txt_EMail, Shown.email);
  Shown.address.location = TrimText(Shown.address.location);
  Shown.work_address.location = TrimText(Shown.work_address.location);
  PutAddress(Shown.address, FHome);
  PutAddress(Shown.work_address, FWork);
  ShowEditText(txt_Work, Shown.work_address.name);
  // The grid is refilled only on the first show or when the accounts differ, so selection and
  // scrolling otherwise stay.
  if (!FAccountsShown || Details().net_accounts != Shown.net_accounts) FillAccounts(Shown.net_accounts);
  FAccountsShown = true;
  FFilling = false;
}

void Tfram_Details::PutAddress(const TMail_Address& Address, const TAddressEdits& edits) {
  ShowEditText(edits.street_1, Address.street_1);
  ShowEditText(edits.street_2, Address.street_2);
  ShowEditText(edits.neighborhood, Address.neighborhood);
  ShowEditText(edits.city, Address.city);
  ShowEditText(edits.state, Address.state);
  ShowEditText(edits.country, Address.country);
  ShowEditText(edits.postal_code, Address.postal_code);
  ShowEditText(edits.location, Address.location);
}

TMail_Address Tfram_Details::TakeAddress(const TAddressEdits& edits) const {
  TMail_Address address;
  address.street_1 = edits.street_1->text();
  address.street_2 = edits.street_2->text();
  address.neighborhood = edits.neighborhood->text();
  address.city = edits.city->text();
  address.state = edits.state->text();
  address.country = edits.country->text();
  address.postal_code = edits.postal_code->text();
  address.location = edits.location->text();
  return address;
}

void Tfram_Details::FillAccounts(const TItem_Value_List& Accounts) {
  TWubGridModel& model = g->Model();
  model.BeginUpdate();
  model.SetColCount(3);
  model.SetRowCount(2);
  model.SetFixedRows(1);
  model.ClearAll();
  // One caption row plus at least one data row: no accounts gives 2 rows, three accounts give 4.
  // Account i goes to row i+1.
  model.SetRowCount(1 + std::max<int>(1, int(Accounts.size())));
  for (int i = 0; i < Accounts.size(); ++i) {
    model.SetCells(colKind, i + 1, Accounts.at(i).name);
    model.SetCells(colAddress, i + 1, Accounts.at(i).value);
  }
  ShowAccountCaptions();
  model.SetColumnWidths({14, 120, 260});
  model.SetDefaultRowHeight(17);
  // The grid is never edited in place; accounts change only through the dialogs below.
  model.AllowEdit = false;
  model.Readonly = true;
  g->SetRightToLeft(layoutDirection() == Qt::RightToLeft);
  model.EndUpdate();
}

TPerson_Details Tfram_Details::Details() const {
  TPerson_Details details;
  details.person_id = FPersonId;
  details.identity_no = txt_Identity_No->text();
  details.cell_phone = txt_Phone_Cell->text();
  details.home_phone = txt_Phone_Home->text();
  details.email = txt_EMail->text();
  details.address = TakeAddress(FHome);
  details.work_address = TakeAddress(FWork);
  details.work_address.name = txt_Work->text();
  // Rows whose two cells are both blank are skipped, such as FillAccounts' placeholder row, so an
  // empty list reads back as empty.
  for (int row = 1; row < g->RowCount(); ++row) {
    const QString kind = g->Cells(colKind, row);
    const QString address = g->Cells(colAddress, row);
    if (TrimText(kind).isEmpty() && TrimText(address).isEmpty()) continue;
    details.net_accounts.append({kind, address});
  }
  return details;
}

QString Tfram_Details::HomeLocation() const { return FHome.location->text(); }

bool Tfram_Details::SavePart() {
  // If nothing changed or there is no person, there is nothing to write, and the save counts as a
  // success.
  if (!FChanged || TrimText(FPersonId).isEmpty()) {
    FChanged = false;
    return true;
  }
  // Only the fields the user changed are written, over what is stored now: another window may have
  // stored the others since the load.
  TPerson_Details details;
  const bool read = ReadPersonDetails(FPersonId, details);
  // The merge runs even if the read failed, but nothing is written in that case; FChanged stays
  // set, so the edits remain pending.
  TakeEditedDetails(details, FLoaded, Details());
  if (!read || !WritePersonDetails(FPersonId, details)) {
    ShowError(TreeWriteFailureText(_(QStringLiteral("The contact details could not be saved."))));
    return false;
  }
  // Shows the merged record, so fields stored by other windows appear, and resets the baseline to
  // it.
  ShowDetails(details);
  FLoaded = Details();
  FStored = details;
  Coordinator().RefreshMainTreeNode(FPersonId);
  FChanged = false;
  return true;
}

bool Tfram_Details::ShowInMap(const QString& Location) { return OpenWebUrl(MapSearchUrl(Location)); }

void Tfram_Details::MarkChanged() {
  // Ignored while ShowDetails fills the edits.
  if (!FFilling) FChanged = true;
}

// The failure message doubles as the warning for unsaved details.
QString Tfram_Details::UnsavedText() const { return _(QStringLiteral("The contact details could not be saved.")); }

void Tfram_Details::TakeTypedElsewhere(const QWidget& Box) {
  if (!TakeTypedValue(*this, Box, FLoaded, FFilling, [this] { return Details(); }, TakeEditedDetails)) return;
  // After a value typed in another window is taken in, the flag is cleared if the edits now equal
  // the baseline again.
  FChanged = FChanged && !(Details() == FLoaded);
}

void Tfram_Details::CheckEmail() {
  QPalette palette = txt_EMail->palette();
  // CheckedFieldColor picks the background from whether the address passes IsValidEmail.
  palette.setColor(QPalette::Base, CheckedFieldColor(IsValidEmail(txt_EMail->text())));
  txt_EMail->setPalette(palette);
}

// ---- Accounts ----

void Tfram_Details::SetAccountRow(int row, const QString& kind, const QString& address) {
  g->SetCells(colKind, row, kind);
  g->SetCells(colAddress, row, address);
  g->SetCurrentCell(colKind, row);
  g->viewport()->update();
  // A user action through a dialog, so the change is marked directly, without the FFilling check.
  FChanged = true;
}

void Tfram_Details::AddAccount() {
  Tfrm_Account_Add dialog(this);
  if (!dialog.Run()) return;
  int row = 1;
  // Row 1 is reused while its kind cell is blank (the placeholder row); otherwise a row is
  // appended. With two accounts the grid has 3 rows, so the new one goes to row 3 and the count
  // becomes 4.
  if (!TrimText(g->Cells(colKind, 1)).isEmpty()) {
    row = g->RowCount();
    g->SetRowCount(row + 1);
  }
  SetAccountRow(row, dialog.Account, dialog.Address);
}

void Tfram_Details::EditAccount() {
  const int row = g->Row();
  // Row 0 is the caption row; a current row below 1 means no account is selected.
  if (row < 1) return;
  Tfrm_Account_Add dialog(this);
  dialog.Account = g->Cells(colKind, row);
  dialog.Address = g->Cells(colAddress, row);
  if (!dialog.Run()) return;
  SetAccountRow(row, dialog.Account, dialog.Address);
}

void Tfram_Details::DeleteAccount() {
  const int row = g->Row();
  if (row < 1) return;
  // Deletes only on an explicit yes.
  if (AskYesNoWarning(_(QStringLiteral("Delete this account?")) + QLatin1Char('|') + g->Cells(colKind, row),
                      _(QStringLiteral("Delete account")), true) != IDYES)
    return;
  g->RemoveRow(row);
  g->viewport()->update();
  FChanged = true;
}

void Tfram_Details::OpenAccountAddress(int row) {
  // Ignores clicks outside the data rows, such as the caption row or below the last row.
  if (row >= 1 && row < g->RowCount()) OpenWebUrl(AccountWebUrl(g->Cells(colAddress, row)));
}

void Tfram_Details::UpdateAccountCursor(Qt::KeyboardModifiers modifiers) {
  const QPoint cell = g->CellAtCursor();
  // Hand cursor only when Ctrl is held over the address column of a data row.
  const bool hand = (modifiers & Qt::ControlModifier) && cell.x() == colAddress && cell.y() >= 1;
  g->viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool Tfram_Details::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (watched == txt_EMail && type == QEvent::MouseButtonDblClick) {
    // The double click still goes on to the edit's normal handling.
    CheckEmail();
  } else if (g && watched == g->viewport()) {
    if (type == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->modifiers() & Qt::ControlModifier) {
        OpenAccountAddress(g->CellAt(mouse->position().toPoint()).y());
        // Ctrl+click opens the account address and is consumed, so the grid does not also handle
        // the press.
        return true;
      }
    } else if (type == QEvent::MouseMove) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->buttons() == Qt::NoButton) {
        UpdateAccountCursor(mouse->modifiers());
        // With Ctrl held the move is consumed after the cursor update.
        if (mouse->modifiers() & Qt::ControlModifier) return true;
      }
    }
  } else if (g && watched == g && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
    // Pressing or releasing Ctrl over a still pointer updates the cursor without waiting for a
    // mouse move.
    UpdateAccountCursor(static_cast<QKeyEvent*>(event)->modifiers());
  }
  return QWidget::eventFilter(watched, event);
}
