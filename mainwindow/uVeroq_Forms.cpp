// The Coordinator: coordination routines between the windows and the life cycle of the open tree.
#include "mainwindow/uVeroq_Forms.h"

#include "database/uVeroq_Db.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Props.h"
#include "database/uVeroq_Db_Relations.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/AppPaths.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fTreeWindow.h"
#include "mainwindow/f_NewTree.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uOwnedWindows.h"
#include "mainwindow/uRecentTrees.h"
#include "mainwindow/u_Gedcom.h"
#include "mainwindow/u_GedcomImport.h"
#include "mainwindow/u_Reports.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <memory>

using Tr::_;

TCoordinator& Coordinator() {
  static TCoordinator coordinator;
  return coordinator;
}

bool TreeIsOpen() { return !TrimText(TreeFilePath).isEmpty(); }

bool HasRecentTrees() {
  QFile file(AppPaths::UserFolder() + QStringLiteral("/trees.dat"));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QString text = QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF));
  return !TrimText(text).isEmpty();
}

TStartChoice StartupChoice(const QStringList& Arguments) {
  if (!TrimText(Arguments.value(1)).isEmpty()) return TStartChoice::OpenArgument;
  if (Options.OpenLastTreeOnStartup && QFileInfo(Options.LastOpenedProject).isFile()) return TStartChoice::OpenLastTree;
  return HasRecentTrees() ? TStartChoice::StartPage : TStartChoice::Nothing;
}

void RunStartup(TfrmFamilyMain& MainForm, const QStringList& Arguments) {
  MainForm.show();
  switch (StartupChoice(Arguments)) {
    case TStartChoice::OpenArgument:
      Coordinator().OpenTreeFile(Arguments.value(1), false, TTreeProperty());
      break;
    case TStartChoice::OpenLastTree:
      Coordinator().OpenTreeFile(Options.LastOpenedProject, false, TTreeProperty());
      break;
    case TStartChoice::StartPage:
      ShowStartPageIfAny(MainForm);
      break;
    case TStartChoice::Nothing:
      break;
  }
}

void ShowStartPageIfAny(TfrmFamilyMain& MainForm) {
  QApplication::processEvents();
  if (HasRecentTrees()) MainForm.ShowStartPage();
}

TQuickInfo QuickInfoOf(const QString& PersonId) {
  TQuickInfo info;
  info.PersonId = PersonId;
  info.Name = GetLineageName(PersonId);
  info.MotherName = GetMotherLineageName(PersonId);
  TMateList mates;
  GetMateList(PersonId, mates);
  for (const TMate& mate : mates) info.MateNames += mate.mate_name + QLatin1Char('\r');
  const bool man = GetGender(PersonId) == QLatin1String("m");
  if (man) info.MateCaption = mates.size() >= 2 ? _("Wives") : _("Wife");
  else info.MateCaption = mates.size() >= 2 ? _("Husbands") : _("Husband");
  info.MateCaption += QLatin1Char(':');
  if (TrimText(info.MateNames).isEmpty()) info.MateCaption.clear();
  info.MotherCaption = TrimText(info.MotherName).isEmpty() ? QString() : _("Mother") + QLatin1Char(':');
  return info;
}

void TCoordinator::SetToolWindow(TToolWindow Window, TShowToolWindow Show) {
  if (Show)
    FToolWindows.insert(int(Window), std::move(Show));
  else
    FToolWindows.remove(int(Window));
}

bool TCoordinator::ShowTool(TToolWindow Window, const QString& PersonId) {
  const auto show = FToolWindows.constFind(int(Window));
  return show != FToolWindows.constEnd() && (*show)(PersonId);
}

TAttachChildren TCoordinator::AttachChildren() const {
  if (!Family) return {};
  IFamilyDialogs* family = Family;
  return [family](const QString& HusbandId, const QString& WifeId) { family->AttachCoupleChildren(HusbandId, WifeId); };
}

// ---- Coordination ----

void TCoordinator::LocateInMainTree(const QString& PersonId) {
  if (FMain) FMain->TreeFrame->LocatePerson(PersonId);
}

TfrmTreeWindow* TCoordinator::OpenTreeWindow(const QString& PersonId) {
  if (!FMain || !TreeIsOpen()) return nullptr;
  auto* window = new TfrmTreeWindow(FMain);
  MakeOwnedWindow(*window, FMain);
  window->setWindowTitle(_("Tree"));
  window->btOk->hide();
  window->show();
  if (TrimText(PersonId).isEmpty()) window->TreeFrame->SelectNoNode();
  else window->TreeFrame->LocatePerson(PersonId);
  return window;
}

void TCoordinator::OpenRelationsChart(const QString& PersonId) { ShowTool(TToolWindow::RelationsChart, PersonId); }

void TCoordinator::RefreshQuickData(const QString& PersonId) {
  if (QuickData && QuickData->IsShown() && QuickData->Synchronized()) QuickData->LoadPersonQuick(PersonId);
}

void TCoordinator::RefreshQuickInfoCard(const QString& PersonId) {
  if (!TreeIsOpen() || !QuickInfo || !QuickInfo->IsShown()) return;
  FQuickInfoId = PersonId;
  QuickInfo->ShowInfo(QuickInfoOf(PersonId));
}

void TCoordinator::RefreshMainTreeNode(const QString& PersonId) {
  if (TrimText(PersonId).isEmpty()) return;
  // The main tree frame and those of the tree windows (inactive ones, of closed windows, skip it).
  if (FMain)
    for (TframTree* frame : FMain->findChildren<TframTree*>()) frame->RefreshNodeCaption(PersonId);
  if (Sheet) Sheet->RefreshHeader();
  if (QuickData) QuickData->RefreshHeader();
  if (!TrimText(FQuickInfoId).isEmpty()) RefreshQuickInfoCard(FQuickInfoId);
}

void TCoordinator::RefreshMainDataSheet(const QString&) {
  if (FMain && FMain->isVisible() && Sheet) Sheet->LoadPersonSheet();
}

void TCoordinator::PersonChanged(const QString& PersonId) {
  if (Sheet) Sheet->LoadPersonSheet();
  if (QuickData) QuickData->ReloadPerson(PersonId);
}

void TCoordinator::PersonDeleted(const QString& PersonId) {
  if (QuickData) QuickData->PersonDeleted(PersonId);
  if (Sheet && SamePersonId(Sheet->CurrentPersonId(), PersonId)) {
    Sheet->DiscardPendingEdits();
    Sheet->ShowPersonSheet(QString());
  }
}

QString TCoordinator::CurrentSheetPersonId() const { return Sheet ? TrimText(Sheet->CurrentPersonId()) : QString(); }

bool TCoordinator::FlushPendingEdits() {
  const bool sheetSaved = !Sheet || Sheet->FlushPendingEdits();
  const bool quickSaved = !QuickData || QuickData->FlushPendingEdits();
  return sheetSaved && quickSaved;
}

int AskSaveQuickDataEdits() {
  return AskYesNoCancel(_("The Data Card holds changes that were not saved.") + QLatin1Char('|') +
                            _("Choose Yes to save them, No to discard them, or Cancel to go back to them."),
                        _("Please confirm"));
}

bool TCoordinator::SettlePendingEdits() {
  // What the quick editor keeps for its Save command is the user's to save or to give up; with
  // nobody to ask, it is stored as the user's Yes stores it.
  bool saveHeld = NobodyAnswers;
  if (!NobodyAnswers && QuickData && QuickData->HoldsUnsavedEdits()) {
    switch (AskSaveQuickDataEdits()) {
      case IDYES: saveHeld = true; break;
      case IDNO: QuickData->DiscardPendingEdits(); break;
      default: return false;
    }
  }
  const auto save = [this, saveHeld] {
    const bool flushed = FlushPendingEdits();
    return (!saveHeld || !QuickData || QuickData->SaveEdits()) && flushed;
  };
  const auto discard = [this] {
    if (Sheet) Sheet->DiscardPendingEdits();
    if (QuickData) QuickData->DiscardPendingEdits();
  };
  while (!save()) {
    // A tree file that lost its name takes no write: saved again at its path, it takes them.
    if (!TreeFileMovedText().isEmpty()) {
      if (!SettleMovedTreeFile()) return false;
      if (TreeFileMovedText().isEmpty()) continue;
    }
    if (NobodyAnswers) {
      discard();
      return true;
    }
    QStringList unsaved;
    if (Sheet) unsaved += Sheet->UnsavedEdits();
    if (QuickData) unsaved += QuickData->UnsavedEdits();
    unsaved.removeDuplicates();
    QString text = TreeWriteFailureText(unsaved.isEmpty() ? _("The changes you typed could not be saved.")
                                                          : unsaved.join(QLatin1Char('\r')));
    text += (text.contains(QLatin1Char('|')) ? QStringLiteral("\r") : QStringLiteral("|")) +
            _("Choose Yes to try saving them again, No to discard them, or Cancel to go back to them.");
    switch (AskYesNoCancel(text, _("Please confirm"))) {
      case IDYES:
        continue;
      case IDNO:
        discard();
        return SettleMovedTreeFile();
      default:
        return false;
    }
  }
  return SettleMovedTreeFile();
}

void TCoordinator::StoreLastId() {
  const QString id = CurrentSheetPersonId();
  if (!id.isEmpty() && TreeIsOpen()) SetLastId(id);
}

// ---- Tree life cycle ----

namespace {

// Opens the tree file; the indexes an older file gets on its first open are made under a box over
// the main window, which keeps painting meanwhile (the user's input waits for the work's end).
bool OpenTreeDatabaseShowingIndexWork(const QString& FileName) {
  std::unique_ptr<QProgressDialog> box;
  SetTreeIndexProgress([&box](int Done, int Total) {
    if (!box) {
      box = std::make_unique<QProgressDialog>(_("The tree file is being prepared for this version of the program. This is done once."),
                                              QString(), 0, Total, Coordinator().MainForm());
      box->setObjectName(QStringLiteral("dlgIndexProgress"));
      box->setWindowTitle(_("Open tree file"));
      box->setWindowModality(Qt::ApplicationModal);
      box->setMinimumDuration(0);
      box->setAutoReset(false);
      box->setAutoClose(false);
    }
    box->setValue(Done);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  const bool opened = OpenTreeDatabase(FileName);
  SetTreeIndexProgress({});
  return opened;
}

}  // namespace

bool TCoordinator::OpenTreeFile(const QString& FileName, bool IsNew, TTreeProperty Prop) {
  if (!SettlePendingEdits()) return false;
  StoreLastId();
  if (TrimText(FileName).isEmpty()) return false;
  if (!QFileInfo(FileName).isFile()) {
    ShowError(_("File not found."));
    return false;
  }
  // A file that cannot be a tree is refused while the open tree is still open and shown.
  if (!CheckTreeFile(FileName)) return false;
  const QString previous = TreeFilePath;
  CloseSecondaryForms();
  if (FMain) ClearPersonListBox(FMain->lstName);
  if (!CloseTree()) return false;
  // Refused only once taken (a lock, damage, an upgrade), or a new tree that could not be seeded:
  // the tree that was open comes back.
  const auto reopenPrevious = [&] {
    if (!previous.isEmpty() && previous != QFileInfo(FileName).absoluteFilePath())
      OpenTreeFile(previous, false, TTreeProperty());
    else if (FMain)
      FMain->UpdateMenuState();
    return false;
  };
  if (!OpenTreeDatabaseShowingIndexWork(FileName)) {
    TreeFilePath.clear();
    return reopenPrevious();
  }
  if (IsNew && !InitNewTree(Prop)) {
    ShowError(TreeWriteFailureText(_("The new tree could not be created.")));
    CloseTreeDatabase();
    return reopenPrevious();
  }
  CloseSecondaryForms();
  if (FMain) ClearPersonListBox(FMain->lstName);
  Prop.description_editor = nullptr;
  ReadTreeSummary(Prop);  // the statistics are counted when the properties window shows them
  CurrentTreeProperty = Prop;
  QApplication::processEvents();
  AfterTreeOpened();
  UpdateMainCaption();
  if (Sheet) Sheet->ShowPersonSheet(QString());
  if (FMain) {
    TframTree* frame = FMain->TreeFrame;
    if (IsNew) {
      frame->trv->ExpandWithDescendants(frame->trv->RootItem());
    } else {
      const QString last = TrimText(GetLastId());
      if (!last.isEmpty()) frame->LocatePerson(last);
      if (TPersonTreeItem* node = frame->trv->SelectedNode(); node && node->HasPerson()) {
        frame->LocatePerson(node->Node().person_id);
        if (Sheet) Sheet->ShowPersonSheet(node->Node().person_id);
      }
    }
    FMain->UpdateMenuState();
    if (IsNew) FMain->ShowHelpPanel();
  }
  RefreshQuickInfoCard(CurrentSheetPersonId());
  if (FMain) FMain->activateWindow();
  RecentTrees().AddRecentTree(Prop);
  if (TreeIsOpen()) Options.LastOpenedProject = TreeFilePath;
  return TreeIsOpen();
}

void TCoordinator::AfterTreeOpened() {
  EnsureGlobalParent();
  GlobalParentId = GetGlobalParentId();
  TreeName = GetTreeName();
  OwnerName = GetOwnerName();
  if (!FMain) return;
  FMain->TreeFrame->ConfigureTreeFrame(false);
  FMain->TreeFrame->trv->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FMain->UpdateMenuState();
  FMain->LoadQuickList();
}

bool TCoordinator::CloseTree() {
  if (TreeIsOpen() && !SettlePendingEdits()) return false;
  if (QuickInfo) QuickInfo->ClearInfo();
  ResetReports();  // no report of the tree closed stays shown or can be rebuilt
  if (!TreeIsOpen()) return true;
  TTreeProperty prop;
  ReadTreeSummary(prop);
  RecentTrees().AddRecentTree(prop);
  StoreLastId();
  TreeFilePath.clear();
  if (Sheet) {
    Sheet->ClearSheet();
    Sheet->ShowPersonSheet(QString());
  }
  if (FMain) {
    ClearPersonListBox(FMain->lstName);
    FMain->TreeFrame->ResetTree(false);
    FMain->ClearQuickList();
  }
  UpdateMainCaption();
  return true;
}

void TCoordinator::CloseSecondaryForms() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget == FMain || !widget->isVisible() || !widget->isWindow()) continue;
    if (FMain && Sheet && widget == Sheet->Widget()) continue;
    try {
      widget->close();
    } catch (...) {
      // A window failing in its own close handler must not keep the others open.
    }
  }
}

void TCoordinator::UpdateMainCaption() {
  if (!FMain) return;
  QString caption = _("Talmir Veroq");
  if (TreeIsOpen()) caption += QStringLiteral(" - ") + QFileInfo(TreeFilePath).fileName();
  FMain->setWindowTitle(caption);
}

void TCoordinator::EditTreeProperties() {
  if (!TreeIsOpen() || !ShowTool(TToolWindow::TreeProperties)) return;
  if (!WriteTreeInfo(CurrentTreeProperty)) {
    ShowError(_("The tree properties could not be saved."));
    return;
  }
  if (FMain) FMain->TreeFrame->SetRootCaption(CurrentTreeProperty.tree_name);
  RecentTrees().AddRecentTree(CurrentTreeProperty);
}

namespace {

// The new-tree dialog, proposing the tree name Proposed (when not empty): false when the user
// cancelled; else Prop holds the tree's name, owner, folder and file name.
bool AskNewTree(QWidget* Owner, const QString& Proposed, TTreeProperty& Prop) {
  Tfrm_NewTree dialog(Owner);
  dialog.ProposedName = Proposed;
  dialog.exec();
  if (!dialog.Accepted()) return false;
  Prop = dialog.Prop();
  return true;
}

// The new-tree dialog, then the tree's folder and empty file made: the file's path, or empty when
// the user cancelled or it could not be made (the reason was shown). Made tells which folders were made.
QString AskAndMakeNewTreeFile(QWidget* Owner, TTreeProperty& Prop, TMadeFolders& Made) {
  if (!AskNewTree(Owner, QString(), Prop)) return QString();
  QString path;
  QString error;
  CreateTreeFolder(Prop, path, &error, &Made);
  if (TrimText(path).isEmpty()) {
    ShowError(_("The new tree could not be created.") + (error.isEmpty() ? QString() : QStringLiteral("|") + error));
    return QString();
  }
  return path;
}

}  // namespace

void TCoordinator::CreateNewTree() {
  // What the user typed in the open tree is settled before anything of the new tree is made.
  if (!SettlePendingEdits()) return;
  TTreeProperty prop;
  TMadeFolders made;
  const QString path = AskAndMakeNewTreeFile(FMain, prop, made);
  // A new tree that did not open holds nothing of the user's: it goes, so the name can be used again.
  if (!path.isEmpty() && !OpenTreeFile(path, true, prop)) RemoveNewTree(prop, path, made);
}

namespace {

// How wide a window must be for the window manager to draw its title whole: the title in the
// program's font, bold as title bars often are, beside the window's icon and its three buttons.
int WidthForTitle(const QWidget& Window) {
  constexpr int kIconAndButtons = 160;
  QFont font = QApplication::font();
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(Window.windowTitle()) + kIconAndButtons;
}

// Reads the GEDCOM file the user chose, with the hourglass; false, with the reason shown, when it
// holds nothing to import, or when it ends early and the user does not want what was read.
bool ReadGedcomToImport(const QString& File, TGedcomLists& Lists) {
  bool read = false;
  {
    THourglass hourglass;
    read = ReadGedcom(File, Lists);
  }
  const QString where = QLatin1Char('|') + IsolateLeftToRight(File);
  if (!read) {
    // The reader's last word says why it found nothing (no records, an unreadable file).
    const TGedcomWarning why = Lists.warnings.isEmpty() ? TGedcomWarning() : Lists.warnings.back();
    ShowError(_("The file is not a GEDCOM file.") + where + QLatin1Char('\r') + SafeFormat(_(why.text), {why.value}));
    return false;
  }
  if (Lists.persons.isEmpty()) {
    ShowError(_("The GEDCOM file holds no persons.") + where);
    return false;
  }
  return !Lists.cutShort ||
         AskYesNo(SafeFormat(_("The file ends early: %d persons were read."), {QString::number(Lists.persons.size())}) +
                      QLatin1Char('|') + _("Import the persons that were read?"),
                  _("Import GEDCOM File")) == IDYES;
}

}  // namespace

void TCoordinator::ImportGedcomFile() {
  // What the user typed in the open tree is settled before anything of the new tree is made.
  if (!SettlePendingEdits()) return;
  const QString file = BrowseOpenFile(QStringLiteral("GEDCOM|*.ged"), QString());
  if (file.isEmpty()) return;
  TGedcomLists lists;
  if (!ReadGedcomToImport(file, lists)) return;
  const QString fileTitle = QFileInfo(file).completeBaseName();
  TTreeProperty prop;
  if (!AskNewTree(FMain, fileTitle, prop)) return;
  // Written under a partial name and renamed when whole: an import cut short leaves no tree behind.
  TGedcomTreeFile treeFile(prop);
  QString error;
  if (!treeFile.Make(error)) {
    ShowError(error);
    return;
  }
  TGedcomImportCounts counts;
  TGedcomWrite written = TGedcomWrite::Failed;
  {
    QProgressDialog progress(_("Importing the GEDCOM file.."), _("&Cancel"), 0, int(lists.persons.size()), FMain);
    progress.setObjectName(QStringLiteral("dlgImportProgress"));
    progress.setWindowTitle(_("Import GEDCOM File"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    // Wide enough for its title in every language (the dialog sizes itself to its label when shown).
    progress.setMinimumWidth(qMax(progress.sizeHint().width(), WidthForTitle(progress)));
    progress.setValue(0);
    const auto tell = [&progress](qsizetype done, qsizetype total) {
      progress.setMaximum(int(total));
      progress.setValue(int(done));
      QCoreApplication::processEvents();
      return !progress.wasCanceled();
    };
    written = WriteGedcomTree(lists, treeFile.PartialPath(), prop, fileTitle, tell, counts, error);
    // Cancelled after the last row (while the indexes were made) is cancelled too.
    if (progress.wasCanceled() && written == TGedcomWrite::Written) written = TGedcomWrite::Cancelled;
  }
  // A cancelled or failed import leaves no half-made tree behind (treeFile removes it); the open
  // tree stays open.
  if (written == TGedcomWrite::Cancelled) return;
  if (written == TGedcomWrite::Failed || !treeFile.Complete(error)) {
    ShowError(error);
    return;
  }
  lists = TGedcomLists();  // the tree now holds them: the memory goes back before the tree opens
  if (OpenTreeFile(treeFile.FinalPath(), false, prop)) ShowInfo(GedcomImportReport(counts));
}
