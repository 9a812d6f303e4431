// The person data sheet: building it, showing and saving a person, the lazy sections and their
// order.
#include "editing/fmDataSheet.h"

#include "controls/CollapsePanel.h"
#include "controls/ElidedLabel.h"
#include "controls/WubControls.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Person.h"
#include "editing/fSectionOrder.h"
#include "editing/fmDataSheetPictures.h"
#include "editing/fmDataSheetTexts.h"
#include "editing/fmDates.h"
#include "editing/fmMateChild.h"
#include "editing/fram_Details.h"
#include "editing/fram_Names.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Localize.h"
#include "foundation/u_Options.h"
#include "mainwindow/uVeroqSqlTree.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using Tr::_;

namespace {

// The sections' scroll box is never narrower than its widest section: the sheet scrolls up and
// down only, and the main window's splitter cannot push fields out of sight.
class TSectionsScrollBox : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  // Width = the host's minimum width + the vertical scroll bar + the frame on both sides, so the
  // content always fits without horizontal scrolling.
  QSize minimumSizeHint() const override {
    QSize size = QScrollArea::minimumSizeHint();
    if (widget())
      size.setWidth(widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
    return size;
  }

 protected:
  // A section opened, closed or translated may change the widest one.
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A layout request from the host may change its minimum width; updateGeometry makes the
    // enclosing layouts ask minimumSizeHint again.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
  }
};

}  // namespace

TframDataSheet::TframDataSheet(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("framDataSheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  BuildHeader(column);

  sbxSections = new TSectionsScrollBox(this);
  sbxSections->setObjectName(QStringLiteral("sbxSections"));
  sbxSections->setWidgetResizable(true);
  sbxSections->setFrameShape(QFrame::NoFrame);
  sbxSections->verticalScrollBar()->setSingleStep(10);
  auto* host = new QWidget(sbxSections);
  FColumn = new QVBoxLayout(host);
  FColumn->setContentsMargins(1, 0, 1, 0);
  FColumn->setSpacing(0);
  // The stretch stays last: AddSection inserts each panel before it, so the sections pack at the
  // top.
  FColumn->addStretch();
  sbxSections->setWidget(host);
  column->addWidget(sbxSections, 1);

  txtNotes = NewMemo("txtNotes");
  txtBriefing = NewMemo("txtBriefing");
  // The notes and briefing memos are edited through FTexts and are also placed below as section
  // content.
  FTexts = new TSheetTexts(txtNotes, txtBriefing, this);
  fram_Names = new Tfram_Names;
  framMateChild = new TframMateChild;
  framDates = new TframDates;
  fram_Details = new Tfram_Details;
  FPictures = new TframDataSheetPictures;

  // FLoading keeps SectionOpening from loading anything while PlaceSections sets the collapse
  // states.
  FLoading = true;
  AddSection(TSheetSection::Overview, BuildOverview());
  AddSection(TSheetSection::Names, fram_Names);
  AddSection(TSheetSection::Relations, framMateChild);
  AddSection(TSheetSection::Dates, framDates);
  AddSection(TSheetSection::Details, fram_Details);
  AddSection(TSheetSection::Summary, txtBriefing);
  AddSection(TSheetSection::Pictures, FPictures);
  AddSection(TSheetSection::Motherhoods, BuildMilkLists());
  AddSection(TSheetSection::Notes, txtNotes);
  AddSection(TSheetSection::MetaData, BuildEntryInfo());
  PlaceSections(DefaultSectionLayout());
  // Motherhoods is hidden after placing; SectionOrder skips hidden sections.
  Section(TSheetSection::Motherhoods)->hide();
  FLoading = false;

  // These parts are loaded, saved and dropped through FSession; framMateChild is not among them
  // and is loaded directly by LoadPart.
  for (IPersonEditPart* part : std::initializer_list<IPersonEditPart*>{FTexts, FPictures, framDates, fram_Names, fram_Details})
    FSession.AddPart(part);
  // When the stored person changes elsewhere, the sheet reads it again, passing StoredWins through
  // to the session.
  connect(&FSession, &PersonEditSession::PersonChangedElsewhere, this,
          [this](const QString&, bool StoredWins) { ReloadStored(StoredWins); });
  FPictures->OnPictureChanged = [this] {
    ShowHeaderPicture();
    // img_Person is updated only while the Pictures section is open.
    if (IsOpen(TSheetSection::Pictures)) img_Person->SetImage(FPictures->DisplayImage());
  };
  AddLanguageListener(this, [this] { TranslateSheet(); });
  TranslateSheet();
  ClearSheet();
}

TframDataSheet::~TframDataSheet() {
  // The Coordinator's pointer is cleared only when it points at this sheet.
  if (Coordinator().Sheet == this) Coordinator().Sheet = nullptr;
}

void TframDataSheet::BuildHeader(QVBoxLayout* Column) {
  pnlName = new QWidget(this);
  pnlName->setObjectName(QStringLiteral("pnlName"));
  pnlName->setAutoFillBackground(true);
  pnlName->setAcceptDrops(true);
  pnlName->installEventFilter(this);
  auto* row = new QHBoxLayout(pnlName);
  row->setContentsMargins(10, 4, 10, 4);
  auto* names = new QVBoxLayout;
  names->setSpacing(1);
  // The header shows names of any length cut to its width, so the sheet never widens the window.
  lblShortName = new TElidedLabel(pnlName);
  lblShortName->setObjectName(QStringLiteral("lblShortName"));
  QFont nameFont = lblShortName->font();
  nameFont.setPointSize(nameFont.pointSize() + 4);
  nameFont.setBold(true);
  lblShortName->setFont(nameFont);
  lblFather_Name = new TElidedLabel(pnlName);
  lblFather_Name->setObjectName(QStringLiteral("lblFather_Name"));
  lblMother_Name = new TElidedLabel(pnlName);
  lblMother_Name->setObjectName(QStringLiteral("lblMother_Name"));
  for (QLabel* label : {lblShortName, lblFather_Name, lblMother_Name}) {
    label->setTextFormat(Qt::PlainText);
    label->setAcceptDrops(true);
    // Each header label also watches drags, so person ids can be dropped anywhere on the header.
    label->installEventFilter(this);
    names->addWidget(label);
  }
  row->addLayout(names, 1);
  btReorderControls = new QToolButton(pnlName);
  btReorderControls->setObjectName(QStringLiteral("btReorderControls"));
  btReorderControls->setText(QStringLiteral("⇅"));
  btReorderControls->setAutoRaise(true);
  connect(btReorderControls, &QToolButton::clicked, this, [this] { EditSectionOrder(*this); });
  row->addWidget(btReorderControls, 0, Qt::AlignTop);
  pnlPesonImageSmall = new QWidget(pnlName);
  pnlPesonImageSmall->setObjectName(QStringLiteral("pnlPesonImageSmall"));
  pnlPesonImageSmall->setFixedSize(64, 72);
  imgPersonSmall = new TPictureView(pnlPesonImageSmall);
  imgPersonSmall->setGeometry(0, 0, 64, 72);
  row->addWidget(pnlPesonImageSmall);
  Column->addWidget(pnlName);
}

QPlainTextEdit* TframDataSheet::NewMemo(const char* Name) {
  // Laid out and aligned on the reading side of the language, as the program's other memos.
  auto* memo = new TWubMemo;
  memo->setObjectName(QString::fromLatin1(Name));
  memo->setMinimumHeight(110);
  return memo;
}

TCollapsePanel* TframDataSheet::AddSection(TSheetSection Which, QWidget* Content) {
  auto* panel = new TCollapsePanel;
  // Spaces are removed from the section id: an id such as "Entry Info" gives "cpnl_EntryInfo".
  panel->setObjectName(QStringLiteral("cpnl_") + SheetSectionId(Which).remove(QLatin1Char(' ')));
  auto* contents = new QVBoxLayout(panel);
  // The top margin leaves room for the panel's title bar.
  contents->setContentsMargins(4, TCollapsePanel::kTitleHeight + 4, 4, 6);
  contents->addWidget(Content);
  // FSections is indexed by the enum value; TranslateSheet and the loops below expect all
  // kSheetSectionCount slots to be filled.
  FSections[int(Which)] = panel;
  connect(panel, &TCollapsePanel::OnCollapse, this, &TframDataSheet::SectionOpening);
  FColumn->insertWidget(FColumn->count() - 1, panel);
  return panel;
}

void TframDataSheet::TranslateSheet() {
  for (int i = 0; i < kSheetSectionCount; ++i)
    FSections[i]->SetTitle(QLatin1Char(' ') + _(SheetSectionId(TSheetSection(i))));
  lblFather_Name->setToolTip(_("Father"));
  lblMother_Name->setToolTip(_("Mother"));
  btReorderControls->setToolTip(_("Reorder Data Sections"));
  const QStringList overview = {_(QStringLiteral("الإسم:")), _("Father") + QLatin1Char(':'),
                                _("Grandfather") + QLatin1Char(':'), _("Great grandfather") + QLatin1Char(':'),
                                _(QStringLiteral("لقب العائلة:")), _("Working Body") + QLatin1Char(':'),
                                _("Identity No") + QLatin1Char(':'), _("Cell Phone") + QLatin1Char(':'),
                                _("Home Phone") + QLatin1Char(':'), _("Email") + QLatin1Char(':'),
                                _("Neighborhood") + QLatin1Char(':'), _("City") + QLatin1Char(':'),
                                _("State") + QLatin1Char(':'),
                                _("Birth Date") + QStringLiteral(" (") + _("Gregorian") + QStringLiteral("):"),
                                _("Birth Date") + QStringLiteral(" (") + _("Hijri") + QStringLiteral("):")};
  // The loop stops at the shorter of the two lists, so a missing label or text is skipped.
  for (int i = 0; i < FOverviewLabels.size() && i < overview.size(); ++i) FOverviewLabels[i]->setText(overview.at(i));
  bt_Show_In_Map->setToolTip(_("Show location in map."));
  const QStringList milk = {_("Breastfeeding Mothers"), _("Breastfeeding Siblings"), _("Breastfeeding Children")};
  for (int i = 0; i < FMilkLabels.size(); ++i) FMilkLabels[i]->setText(milk.at(i));
  for (QPushButton* button : std::as_const(FMilkDeleteButtons)) button->setText(_("&Delete") + QStringLiteral(".."));
  const QStringList milkHints = {_("Remove relationship with breastfeeding mother"),
                                 _("Remove relationship with breastfeeding sibling"),
                                 _("Remove relationship with breastfeeding child")};
  for (int i = 0; i < FMilkDeleteButtons.size(); ++i) FMilkDeleteButtons[i]->setToolTip(milkHints.at(i));
  const QStringList entry = {_("Person Id"), _("Created By"), _("Created Date"), _("Last Modified By"),
                             _("Last Modified Date")};
  for (int i = 0; i < FEntryLabels.size(); ++i) FEntryLabels[i]->setText(entry.at(i) + QLatin1Char(':'));
  fram_Names->TranslateFrame();
  framMateChild->TranslateFrame();
  framDates->TranslateFrame();
  fram_Details->TranslateFrame();
  FPictures->TranslateFrame();
  // The overview is refilled only when a person is shown.
  if (!TrimText(FPersonId).isEmpty()) FillOverview();
}

// ---- Showing a person ----

void TframDataSheet::ShowPersonSheet(const QString& PersonId) {
  // Asking again for the person already shown does nothing, and its pending edits stay.
  if (PersonId == FPersonId) return;
  // Edits that cannot be stored keep the sheet on their person (the user was told why).
  if (!FSession.SwitchTo(PersonId)) return;
  // The wait cursor is restored after either branch.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FPersonId = PersonId;
  if (TrimText(PersonId).isEmpty()) ClearSheet();
  else ReadPersonIntoSections();
  QApplication::restoreOverrideCursor();
}

void TframDataSheet::LoadPersonSheet() {
  if (TrimText(FPersonId).isEmpty()) {
    ClearSheet();
    return;
  }
  // The edits still held are stored first; when that fails they stay, and the rest is read again.
  if (!FSession.SaveChanges()) {
    ReloadStored(false);
    return;
  }
  ReadPersonIntoSections();
}

void TframDataSheet::ReloadStored(bool StoredWins) {
  // Names and dates get the freshly read person before the session reloads them.
  ReadPersonFull(FPersonId, FPerson);
  fram_Names->SetPerson(FPerson);
  framDates->SetPerson(FPerson);
  FSession.ReloadStored(StoredWins);
  FillHeader();
  FillOverview();
}

void TframDataSheet::ReadPersonIntoSections() {
  FLoading = true;
  // The sections take typing only while they show a person of an open tree.
  sbxSections->setEnabled(TreeIsOpen());
  // FPerson is reset before the read, so fields the read does not fill cannot carry over from the
  // previous person.
  FPerson = TPerson();
  ReadPersonFull(FPersonId, FPerson);
  FPictures->LoadPerson(FPerson);
  FillHeader();
  FSession.Load(FTexts);
  // Only open sections load now; closed ones load in SectionOpening when first opened.
  for (const TSheetSection section : {TSheetSection::Names, TSheetSection::Relations, TSheetSection::Dates})
    if (IsOpen(section)) LoadSection(section);
  // The milk lists are filled whether or not their section is open.
  FillMilkLists();
  FSession.Load(fram_Details);
  FillEntryInfo();
  FillOverview();
  FLoading = false;
}

// Collapse() is true while a panel is closed.
bool TframDataSheet::IsOpen(TSheetSection Which) const { return !Section(Which)->Collapse(); }

void TframDataSheet::LoadSection(TSheetSection Which) {
  switch (Which) {
    case TSheetSection::Names:
      fram_Names->SetPerson(FPerson);
      FSession.Load(fram_Names);
      break;
    case TSheetSection::Dates:
      framDates->SetPerson(FPerson);
      FSession.Load(framDates);
      break;
    case TSheetSection::Relations:
      framMateChild->LoadPart(FPersonId);
      break;
    case TSheetSection::Motherhoods:
      FillMilkLists();
      break;
    default:
      break;
  }
}

// The panel still holds its old state here: a collapsed panel is being opened.
void TframDataSheet::SectionOpening(TCollapsePanel* Panel, bool&) {
  // Panel->Collapse() still true means the panel is being opened; nothing loads while the sheet
  // loads or when no person is shown.
  if (FLoading || !Panel->Collapse() || TrimText(FPersonId).isEmpty()) return;
  for (int i = 0; i < kSheetSectionCount; ++i) {
    if (FSections[i] != Panel) continue;
    const auto which = TSheetSection(i);
    // Names and dates already loaded for this person are not read again, so their unsaved edits
    // survive closing and reopening; relations and motherhoods reload on every open.
    const bool lazy = which == TSheetSection::Names || which == TSheetSection::Dates;
    if (lazy && FSession.IsLoaded(which == TSheetSection::Names ? static_cast<IPersonEditPart*>(fram_Names)
                                                                 : static_cast<IPersonEditPart*>(framDates)))
      return;
    LoadSection(which);
  }
}

void TframDataSheet::FillHeader() {
  lblShortName->setText(QLatin1Char(' ') + FPerson.person_name);
  lblFather_Name->setText(GetNamesPath(FPerson.father_id, 3));
  lblMother_Name->setText(GetNamesPath(FPerson.mother_id, 4));
  ShowHeaderPicture();
}

// Only the name and the parents are read again; the rest of FPerson is kept.
void TframDataSheet::RefreshHeader() {
  if (TrimText(FPersonId).isEmpty()) return;
  TParent parents;
  ReadParents(FPersonId, parents);
  FPerson.person_name = GetPersonName(FPersonId);
  FPerson.father_id = parents.father_id;
  FPerson.mother_id = parents.mother_id;
  FillHeader();
  FillOverview();
}

void TframDataSheet::ShowHeaderPicture() {
  pnlPesonImageSmall->setVisible(FPictures->HeaderPictureShown());
  imgPersonSmall->SetImage(FPictures->DisplayImage());
  imgPersonSmall->Recenter();
}

void TframDataSheet::ClearSheet() {
  // Everything is blanked with FLoading set, and the sections are disabled, so nothing can be
  // typed without a person.
  FLoading = true;
  sbxSections->setEnabled(false);
  lblShortName->clear();
  lblFather_Name->clear();
  lblMother_Name->clear();
  FPerson = TPerson();
  FPictures->LoadPerson(FPerson);
  imgPersonSmall->SetImage(QImage());
  FTexts->Clear();
  fram_Names->LoadPart(QString());
  framDates->SetPerson(FPerson);
  framDates->LoadPart(QString());
  framMateChild->LoadPart(QString());
  fram_Details->LoadPart(QString());
  ClearOverview();
  FillMilkLists();
  FLoading = false;
}

// True when the held edits are stored or there are none to store.
bool TframDataSheet::FlushPendingEdits() { return FSession.SaveChanges(); }

void TframDataSheet::DiscardPendingEdits() {
  // The parts holding edits are blanked, so the switch writes nothing; then the person is read again.
  FSession.DropChanges();
  // After the drop, switching to the same person writes nothing.
  FSession.SwitchTo(FPersonId);
  if (!TrimText(FPersonId).isEmpty()) ReadPersonIntoSections();
}

// ---- Section order ----

QList<TSheetSection> TframDataSheet::SectionOrder() const {
  // The order is read from the layout; hidden sections are left out.
  QList<TSheetSection> order;
  for (int i = 0; i < FColumn->count(); ++i)
    for (int s = 0; s < kSheetSectionCount; ++s)
      if (FColumn->itemAt(i)->widget() == FSections[s] && !FSections[s]->isHidden()) order.append(TSheetSection(s));
  return order;
}

void TframDataSheet::ApplySectionOrder() {
  // Hidden sections are kept here, with every section's current collapse state, before
  // ApplySectionDisplay applies the stored options.
  TSectionLayout layout;
  for (int i = 0; i < FColumn->count(); ++i)
    for (int s = 0; s < kSheetSectionCount; ++s)
      if (FColumn->itemAt(i)->widget() == FSections[s]) layout.Order.append(TSheetSection(s));
  for (int s = 0; s < kSheetSectionCount; ++s) layout.Collapsed[s] = FSections[s]->Collapse();
  ApplySectionDisplay(Options.SectionDisplay, layout);
  PlaceSections(layout);
}

// Each panel is taken out and inserted at index i, so the first sections of the column follow
// Layout.Order, and the tab order follows the same chain.
void TframDataSheet::PlaceSections(const TSectionLayout& Layout) {
  QWidget* previous = nullptr;
  for (int i = 0; i < Layout.Order.size(); ++i) {
    TCollapsePanel* panel = Section(Layout.Order.at(i));
    FColumn->removeWidget(panel);
    FColumn->insertWidget(i, panel);
    if (previous) QWidget::setTabOrder(previous, panel);
    previous = panel;
  }
  // Collapse states are set after all panels are placed.
  for (const TSheetSection section : Layout.Order) Section(section)->SetCollapse(Layout.Collapsed[int(section)]);
}

bool TframDataSheet::StoreSectionOrder(const QList<TSheetSection>& Order, const QList<bool>& Open) {
  // The new display is kept in Options and applied even when saving fails; the return value then
  // reports false.
  Options.SectionDisplay = SectionDisplayOf(Order, Open);
  const bool saved = SaveOptions();
  if (!saved) ShowError(_("The options could not be saved."));
  ApplySectionOrder();
  return saved;
}

// ---- Events ----

bool TframDataSheet::eventFilter(QObject* watched, QEvent* event) {
  const bool header = watched == pnlName || watched == lblShortName || watched == lblFather_Name ||
                      watched == lblMother_Name;
  if (header && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
    auto* drag = static_cast<QDropEvent*>(event);
    // A drag without person ids is refused; either way the event stops here.
    if (PersonIdsFromMimeData(drag->mimeData()).isEmpty()) drag->ignore();
    else drag->acceptProposedAction();
    return true;
  }
  if (header && event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList ids = PersonIdsFromMimeData(drop->mimeData());
    // Only the first dropped id is located in the main tree.
    if (!ids.isEmpty()) Coordinator().LocateInMainTree(ids.first());
    drop->acceptProposedAction();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
