// The quick data editor: its tabs, loading a person lazily by tab, saving and the two options.
#include "editing/fQuickData.h"

#include "controls/ElidedLabel.h"
#include "controls/WubControls.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Person.h"
#include "editing/fQuickDataTexts.h"
#include "editing/fmDates.h"
#include "editing/fmMateChild.h"
#include "editing/fram_Details.h"
#include "editing/fram_Names.h"
#include "editing/uStayOnTop.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Localize.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/uOwnedWindows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using Tr::_;

// Builds the header, the tab pages, the option and button row, then registers every edit part with
// the session and wires the signals; the window starts with no person, so nothing is read yet.
TfrmQuiqkData::TfrmQuiqkData(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("frmQuiqkData"));
  resize(560, 520);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  // BuildHeader runs first: the header panel is added here, and btStayOnTop, which it creates, is
  // connected further down.
  BuildHeader();
  column->addWidget(pnlHeader);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  fram_Names = new Tfram_Names;
  framMateChild = new TframMateChild;
  framMateChild->SetInQuickEditor(true);
  framDates = new TframDates;
  fram_Details = new Tfram_Details;
  tabNames = AddTab(fram_Names, "tabNames");
  tabMateChilde = AddTab(framMateChild, "tabMateChilde");
  tabDates = AddTab(framDates, "tabDates");
  // BuildTexts creates txtBriefing, txtNotes and txtBookMark, which TQuickTexts receives below, so
  // it must run before FTexts is made.
  tabBriefing = AddTab(BuildTexts(), "tabBriefing");
  tab_Details = AddTab(fram_Details, "tab_Details");
  column->addWidget(PageControl1, 1);

  auto* buttons = new QHBoxLayout;
  chkSynchronize = new QCheckBox(this);
  chkSynchronize->setObjectName(QStringLiteral("chkSynchronize"));
  // Both boxes start from the member defaults (true in the header); the toggled handlers below
  // keep the members in step afterwards.
  chkSynchronize->setChecked(Synchronize);
  chkAutoSave = new QCheckBox(this);
  chkAutoSave->setObjectName(QStringLiteral("chkAutoSave"));
  chkAutoSave->setChecked(AutoSave);
  btSave = new QPushButton(this);
  btSave->setObjectName(QStringLiteral("btSave"));
  btClose = new QPushButton(this);
  btClose->setObjectName(QStringLiteral("btClose"));
  buttons->addWidget(chkSynchronize);
  buttons->addWidget(chkAutoSave);
  buttons->addStretch();
  buttons->addWidget(btSave);
  buttons->addWidget(btClose);
  column->addLayout(buttons);

  // FTexts is parented to the window, so Qt deletes it with the window; it only holds the three
  // memos, it does not own them.
  FTexts = new TQuickTexts(txtBriefing, txtNotes, txtBookMark, this);
  // Each part is added to the session so that its Load, EnsureLoaded, IsLoaded, SaveChanges,
  // DropChanges and ReloadStored calls reach all five parts through one object.
  for (IPersonEditPart* part :
       std::initializer_list<IPersonEditPart*>{FTexts, framDates, fram_Names, fram_Details, framMateChild})
    FSession.AddPart(part);
  // The person id the session passes is ignored: the reload is always for FPersonId, with
  // StoredWins passed on unchanged.
  connect(&FSession, &PersonEditSession::PersonChangedElsewhere, this,
          [this](const QString&, bool StoredWins) { ReloadAfterWriteElsewhere(StoredWins); });
  // Selecting a tab reads that tab's frame only then, so a person switch costs only the active
  // tab.
  connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmQuiqkData::LoadTab);
  connect(chkSynchronize, &QCheckBox::toggled, this, [this](bool on) { Synchronize = on; });
  connect(chkAutoSave, &QCheckBox::toggled, this, [this](bool on) { AutoSave = on; });
  connect(btSave, &QPushButton::clicked, this, &TfrmQuiqkData::SavePersonQuick);
  connect(btClose, &QPushButton::clicked, this, &QWidget::close);
  // btStayOnTop starts checked, so the ApplyStayOnTop call below makes the window stay on top from
  // the start.
  connect(btStayOnTop, &QToolButton::toggled, this, &TfrmQuiqkData::ApplyStayOnTop);

  // A currentChanged this may emit reaches LoadTab, which returns at once because no person is
  // loaded yet.
  PageControl1->setCurrentWidget(tabNames);
  ApplyStayOnTop();
  TranslateForm();
  // Tab titles, captions and every frame are translated again whenever the language changes.
  AddLanguageListener(this, [this] { TranslateForm(); });
}

TfrmQuiqkData::~TfrmQuiqkData() {
  // Coordinator keeps a plain pointer to the editor; it is cleared only while it still points
  // here, so another registered editor stays registered.
  if (Coordinator().QuickData == this) Coordinator().QuickData = nullptr;
}

void TfrmQuiqkData::BuildHeader() {
  pnlHeader = new QWidget(this);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setAutoFillBackground(true);
  QPalette palette = pnlHeader->palette();
  palette.setColor(QPalette::Window, QColor(254, 247, 218));
  pnlHeader->setPalette(palette);
  auto* row = new QHBoxLayout(pnlHeader);
  row->setContentsMargins(8, 4, 4, 4);
  lblName = new TElidedLabel(pnlHeader);
  lblName->setObjectName(QStringLiteral("lblName"));
  // Plain text, so a name containing markup characters is shown literally.
  lblName->setTextFormat(Qt::PlainText);
  QFont font = lblName->font();
  // The person's name is bold and three points larger than the label's default font.
  font.setPointSize(font.pointSize() + 3);
  font.setBold(true);
  lblName->setFont(font);
  btStayOnTop = new QToolButton(pnlHeader);
  btStayOnTop->setObjectName(QStringLiteral("btStayOnTop"));
  btStayOnTop->setCheckable(true);
  btStayOnTop->setChecked(true);
  btStayOnTop->setAutoRaise(true);
  row->addWidget(lblName, 1);
  row->addWidget(btStayOnTop);
}

QWidget* TfrmQuiqkData::BuildTexts() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  // The lambda writes the created widgets into the member pointers passed by reference; label
  // texts stay empty until TranslateForm.
  const auto addMemo = [&](QLabel*& label, QPlainTextEdit*& memo, const char* name) {
    label = new QLabel(page);
    memo = new TWubMemo(page);
    memo->setObjectName(QString::fromLatin1(name));
    label->setBuddy(memo);
    column->addWidget(label);
    // Each memo gets stretch 1, so the three memos share the page height equally while the labels
    // keep their natural height.
    column->addWidget(memo, 1);
  };
  addMemo(lblBriefing, txtBriefing, "txtBriefing");
  addMemo(lblNotes, txtNotes, "txtNotes");
  addMemo(lblBookMark, txtBookMark, "txtBookMark");
  return page;
}

// The returned page, not Content, is the tab widget, so LoadTab and TranslateForm compare against
// these page pointers; the tab text stays empty until TranslateForm.
QWidget* TfrmQuiqkData::AddTab(QWidget* Content, const char* Name) {
  auto* tab = new QWidget;
  tab->setObjectName(QString::fromLatin1(Name));
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(Content);
  PageControl1->addTab(tab, QString());
  return tab;
}

void TfrmQuiqkData::TranslateForm() {
  setWindowTitle(_("Data Card "));
  btStayOnTop->setText(_("Stay on Top"));
  btStayOnTop->setToolTip(_("Stay on Top"));
  // indexOf finds each page's current index, so the titles stay right whatever order the tabs are
  // in.
  PageControl1->setTabText(PageControl1->indexOf(tabNames), _("Names"));
  PageControl1->setTabText(PageControl1->indexOf(tabMateChilde), _("Relationships"));
  PageControl1->setTabText(PageControl1->indexOf(tabDates), _("Dates"));
  PageControl1->setTabText(PageControl1->indexOf(tabBriefing), TranslateInContext("Text", "data_card"));
  PageControl1->setTabText(PageControl1->indexOf(tab_Details), _("Details"));
  lblBriefing->setText(_("Summary") + QLatin1Char(':'));
  lblNotes->setText(_("Notes") + QLatin1Char(':'));
  lblBookMark->setText(_("Bookmarks") + QLatin1Char(':'));
  btSave->setText(_("&Save"));
  btClose->setText(_("&Close"));
  chkSynchronize->setText(_("Synchronize"));
  chkSynchronize->setToolTip(_("Data Synchronization With Tree Elements"));
  chkAutoSave->setText(_("Instant Save"));
  fram_Names->TranslateFrame();
  framMateChild->TranslateFrame();
  framDates->TranslateFrame();
  fram_Details->TranslateFrame();
}

void TfrmQuiqkData::ApplyStayOnTop() { SetStayOnTop(*this, btStayOnTop->isChecked()); }

void TfrmQuiqkData::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Shows that come from the window system, such as restoring a minimized window, are skipped;
  // only a show the program asks for translates again and reapplies stay on top.
  if (event->spontaneous()) return;
  TranslateForm();
  ApplyStayOnTop();
}

void TfrmQuiqkData::keyPressEvent(QKeyEvent* event) {
  // Only a bare Esc closes the window; with any modifier held the key goes on to the base handler.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TfrmQuiqkData::closeEvent(QCloseEvent* event) {
  // Without instant saving the user says whether the edits are saved or given up; edits that cannot
  // be stored keep the window open with them (the user was told why).
  bool kept = false;
  if (HoldsUnsavedEdits()) {
    const int answer = AskSaveQuickDataEdits();
    // IDNO gives up the edits and closes; IDYES closes only when SavePersonQuick returns true; any
    // other answer (a cancel) keeps the window open. Example: IDYES with a failed write gives kept
    // = true.
    kept = answer != IDNO && (answer != IDYES || !SavePersonQuick());
  } else {
    // With AutoSave on, this saves the pending edits; with it off and no unsaved edits it returns
    // true at once.
    kept = !FlushPendingEdits();
  }
  if (kept) {
    event->ignore();
    return;
  }
  // What is left unsaved is dropped, so no edit outlives the window (or the tree it was made in).
  FSession.DropChanges();
  QWidget::closeEvent(event);
}

// ---- Showing a person ----

void TfrmQuiqkData::LoadPersonQuick(const QString& PersonId) {
  // With AutoSave on, the session itself saves or keeps the edits during SwitchTo below.
  if (!AutoSave) {
    // The edits held for the Save command stay while the editor is sent the person they are of;
    // the fields holding none show what is stored now.
    if (HoldsUnsavedEdits() && !TrimText(PersonId).isEmpty() && SamePersonId(PersonId, FPersonId)) {
      // StoredWins is false, so the edits held for the Save command win over what is stored; only
      // the fields without edits are read again.
      ReloadAfterWriteElsewhere(false);
      return;
    }
    // A different person, or a blank id, gives up the edits held for the Save command before the
    // switch.
    FSession.DropChanges();
  }
  // Edits that cannot be stored keep the editor on their person (the user was told why).
  if (!FSession.SwitchTo(PersonId)) return;
  // FPerson is reset first, so a blank id leaves a default TPerson rather than the previous
  // person's record.
  FPersonId = PersonId;
  FPerson = TPerson();
  if (!TrimText(PersonId).isEmpty()) ReadPerson(PersonId, FPerson);
  Fill();
}

void TfrmQuiqkData::ShowFor(const QString& PersonId) {
  LoadPersonQuick(PersonId);
  // raise brings a window that is already visible to the front.
  show();
  raise();
}

void TfrmQuiqkData::Fill() {
  // Without a person of an open tree there is nothing the typing could be stored for.
  const bool editable = !TrimText(FPersonId).isEmpty() && TreeIsOpen();
  // Example: an id of only spaces trims to empty and disables both; a valid id with no open tree
  // also disables them, yet the header and texts below are still filled.
  PageControl1->setEnabled(editable);
  btSave->setEnabled(editable);
  if (TrimText(FPersonId).isEmpty()) {
    lblName->clear();
    // Every part is loaded with the empty id, which clears it, and the session is not asked to
    // load anything.
    for (IPersonEditPart* part :
         std::initializer_list<IPersonEditPart*>{FTexts, fram_Names, framMateChild, framDates, fram_Details})
      part->LoadPart(QString());
    return;
  }
  lblName->setText(GetLineageName(FPersonId));
  // The texts are loaded through the session for every person, whichever tab is active; the frames
  // wait for LoadTab.
  FSession.Load(FTexts);
  LoadTab(PageControl1->currentIndex());
}

void TfrmQuiqkData::LoadTab(int Index) {
  // With no person there is nothing to read, which also covers tab changes on a blank editor.
  if (TrimText(FPersonId).isEmpty()) return;
  QWidget* tab = PageControl1->widget(Index);
  if (tab == tabNames) {
    // SetPerson runs only before the session's first load, so a frame already loaded keeps its
    // state; only the names and dates frames take the TPerson record.
    if (!FSession.IsLoaded(fram_Names)) fram_Names->SetPerson(FPerson);
    FSession.EnsureLoaded(fram_Names);
  } else if (tab == tabMateChilde) {
    FSession.EnsureLoaded(framMateChild);
  } else if (tab == tabDates) {
    if (!FSession.IsLoaded(framDates)) framDates->SetPerson(FPerson);
    FSession.EnsureLoaded(framDates);
  } else if (tab == tab_Details) {
    // tabBriefing has no branch because Fill already loaded the texts.
    FSession.EnsureLoaded(fram_Details);
  }
}

void TfrmQuiqkData::ReloadAfterWriteElsewhere(bool StoredWins) {
  // The person is read again first, so the header and the two frames that take the record show the
  // stored data before the session reloads the parts.
  ReadPerson(FPersonId, FPerson);
  lblName->setText(GetLineageName(FPersonId));
  fram_Names->SetPerson(FPerson);
  framDates->SetPerson(FPerson);
  FSession.ReloadStored(StoredWins);
}

// ---- Saving ----

bool TfrmQuiqkData::SavePersonQuick() { return FSession.SaveChanges(true); }

// Without AutoSave the edits wait for the Save command, so nothing is written and the result is
// true.
bool TfrmQuiqkData::FlushPendingEdits() { return !AutoSave || FSession.SaveChanges(); }

void TfrmQuiqkData::DiscardPendingEdits() {
  FSession.DropChanges();
  // The edits are dropped first, so LoadPersonQuick finds none to keep and reads the person from
  // storage.
  LoadPersonQuick(FPersonId);
}

void TfrmQuiqkData::ReloadPerson(const QString& PersonId) {
  // A tree command is the user's later action: what it stored replaces an edit of the same field.
  if (!TrimText(FPersonId).isEmpty() && SamePersonId(PersonId, FPersonId)) ReloadAfterWriteElsewhere(true);
}

void TfrmQuiqkData::PersonDeleted(const QString& PersonId) {
  if (TrimText(FPersonId).isEmpty() || !SamePersonId(PersonId, FPersonId)) return;
  // Dropping first leaves no edits that could keep the editor on the deleted person; the editor is
  // then blanked.
  FSession.DropChanges();
  LoadPersonQuick(QString());
}

void TfrmQuiqkData::RefreshHeader() {
  // The header is refreshed only when a person is loaded.
  if (!TrimText(FPersonId).isEmpty()) lblName->setText(GetLineageName(FPersonId));
}

// ---- The program's editor ----

TfrmQuiqkData& frmQuiqkData() {
  // QPointer becomes null when the window is destroyed, so the next call builds a new editor.
  static QPointer<TfrmQuiqkData> window;
  if (!window) {
    window = new TfrmQuiqkData(Coordinator().MainForm());
    MakeOwnedWindow(*window, Coordinator().MainForm());
  }
  return *window;
}

namespace {

// Makes the editor only when a person is sent to it with the intent to show it.
class TQuickDataWindow : public IQuickData {
 public:
  // Before the editor exists, it reports not shown and no unsaved edits.
  bool IsShown() const override { return FMade && FMade->IsShown(); }
  // With no editor yet it reports synchronized, the same as the editor's default Synchronize of
  // true.
  bool Synchronized() const override { return !FMade || FMade->Synchronized(); }
  // LoadPersonQuick and ShowFor go through Editor, so either one creates the window; every other
  // call uses only an editor that already exists.
  void LoadPersonQuick(const QString& PersonId) override { Editor().LoadPersonQuick(PersonId); }
  void ShowFor(const QString& PersonId) override { Editor().ShowFor(PersonId); }
  // Flushing and saving report success when no editor exists, since it can hold no edits.
  bool FlushPendingEdits() override { return !FMade || FMade->FlushPendingEdits(); }
  bool HoldsUnsavedEdits() const override { return FMade && FMade->HoldsUnsavedEdits(); }
  bool SaveEdits() override { return !FMade || FMade->SaveEdits(); }
  void DiscardPendingEdits() override {
    if (FMade) FMade->DiscardPendingEdits();
  }
  QStringList UnsavedEdits() const override { return FMade ? FMade->UnsavedEdits() : QStringList(); }
  void ReloadPerson(const QString& PersonId) override {
    if (FMade) FMade->ReloadPerson(PersonId);
  }
  void PersonDeleted(const QString& PersonId) override {
    if (FMade) FMade->PersonDeleted(PersonId);
  }
  void RefreshHeader() override {
    if (FMade) FMade->RefreshHeader();
  }

 private:
  TfrmQuiqkData& Editor() {
    // The pointer is set again on every call; as a QPointer it becomes null if the window is
    // destroyed.
    FMade = &frmQuiqkData();
    return *FMade;
  }
  QPointer<TfrmQuiqkData> FMade;
};

}  // namespace

IQuickData& QuickDataWindow() {
  // Function-local static: it is built on the first call and shared by every caller.
  static TQuickDataWindow window;
  return window;
}
