// The data sheet's read-only sections: the overview, the milk relations with their delete
// commands, and the entry information.
#include "editing/fmDataSheet.h"

#include "controls/CollapsePanel.h"
#include "database/uVeroq_Db.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Relations.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fmDataSheetPictures.h"
#include "editing/fram_Details.h"
#include "editing/uAgeTexts.h"
#include "editing/uDetailsLinks.h"
#include "foundation/QivUtil.h"
#include "foundation/uDateForms.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

using Tr::_;

namespace {

// Makes a read-only line edit owned by Parent and gives it Name as its object name, so each
// overview or entry field can be found by the same name it has as a member.
QLineEdit* ReadOnlyEdit(QWidget* Parent, const char* Name) {
  auto* edit = new QLineEdit(Parent);
  edit->setObjectName(QString::fromLatin1(Name));
  edit->setReadOnly(true);
  return edit;
}

// Zero means no date and gives an empty text; any other value is shown through its magnitude, so
// -19800115 and 19800115 both become YmdToText(19800115, '-').
QString BirthText(int Ymd) { return Ymd == 0 ? QString() : YmdToText(qAbs(Ymd), QLatin1Char('-')); }

}  // namespace

// Builds the overview page from the 15 fields, rows 0 to 14, each with a blank label in column 0
// and the field in column 1. The labels are kept in FOverviewLabels in row order and get no text
// here. The three age labels go below the fields, and the picture and map button sit in column 2.
QWidget* TframDataSheet::BuildOverview() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(2, 0, 2, 0);
  grid->setVerticalSpacing(2);
  // This list and the names array below are matched by index, so a field added to one must be
  // added to the other at the same place.
  const QList<QLineEdit**> fields = {&txtPerson_Name, &txt_Father_Name, &txt_Father_2, &txt_Father_3, &txtLast_Name,
                                     &txt_Work, &txt_Identity_No, &txt_Phone_Cell, &txt_Phone_Home, &txt_EMail,
                                     &txt_Neighborhood, &txt_City, &txt_State, &txtDate_of_Birth_G,
                                     &txtDate_of_Birth_H};
  const char* const names[] = {"txtPerson_Name", "txt_Father_Name", "txt_Father_2", "txt_Father_3", "txtLast_Name",
                               "txt_Work", "txt_Identity_No", "txt_Phone_Cell", "txt_Phone_Home", "txt_EMail",
                               "txt_Neighborhood", "txt_City", "txt_State", "txtDate_of_Birth_G",
                               "txtDate_of_Birth_H"};
  for (int i = 0; i < fields.size(); ++i) {
    *fields[i] = ReadOnlyEdit(page, names[i]);
    auto* label = new QLabel(page);
    FOverviewLabels.append(label);
    grid->addWidget(label, i, 0);
    grid->addWidget(*fields[i], i, 1);
  }
  // The two birth dates stay left-to-right and left-aligned even when the sheet is laid out
  // right-to-left.
  for (QLineEdit* date : {txtDate_of_Birth_G, txtDate_of_Birth_H}) {
    date->setLayoutDirection(Qt::LeftToRight);
    date->setAlignment(Qt::AlignLeft);
  }
  // The age labels start right after the last field (row 15) and span all three columns, so they
  // take rows 15, 16 and 17.
  int row = int(fields.size());
  for (QLabel** label : {&lblBirthSince, &lbllived, &lblDeathSince}) {
    *label = new QLabel(page);
    grid->addWidget(*label, row++, 0, 1, 3);
  }
  // The panel has a fixed 120×140 size beside rows 0 to 5. The TPictureView inside it resizes with
  // the panel through its event filter.
  auto* picturePanel = new QWidget(page);
  picturePanel->setFixedSize(120, 140);
  img_Person = new TPictureView(picturePanel);
  img_Person->setGeometry(0, 0, 120, 140);
  grid->addWidget(picturePanel, 0, 2, 6, 1, Qt::AlignTop);
  bt_Show_In_Map = new QPushButton(page);
  bt_Show_In_Map->setObjectName(QStringLiteral("bt_Show_In_Map"));
  bt_Show_In_Map->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
  connect(bt_Show_In_Map, &QPushButton::clicked, this, &TframDataSheet::OpenMap);
  grid->addWidget(bt_Show_In_Map, 11, 2, Qt::AlignLeading);
  grid->setColumnStretch(1, 1);
  return page;
}

// Builds three columns for milk mothers, milk siblings and milk children, each with a label, an
// 80-pixel list and a delete button. FMilkLabels and FMilkDeleteButtons hold them at the same
// index (0 mother, 1 sibling, 2 child).
QWidget* TframDataSheet::BuildMilkLists() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(2, 0, 2, 0);
  const QList<QListWidget**> lists = {&lstMotherhoods, &lstBrotherhoods, &lstSonhoods};
  const char* const names[] = {"lstMotherhoods", "lstBrotherhoods", "lstSonhoods"};
  for (int i = 0; i < lists.size(); ++i) {
    auto* label = new QLabel(page);
    *lists[i] = new QListWidget(page);
    (*lists[i])->setObjectName(QString::fromLatin1(names[i]));
    (*lists[i])->setFixedHeight(80);
    auto* button = new QPushButton(page);
    FMilkLabels.append(label);
    FMilkDeleteButtons.append(button);
    grid->addWidget(label, 0, i);
    grid->addWidget(*lists[i], 1, i);
    grid->addWidget(button, 2, i, Qt::AlignLeading);
  }
  // The children column's label and button are kept by name because FillMilkLists shows or hides
  // them together with lstSonhoods.
  lblSonhoods = FMilkLabels.at(2);
  btDeleteSonhood = FMilkDeleteButtons.at(2);
  connect(FMilkDeleteButtons.at(0), &QPushButton::clicked, this, &TframDataSheet::DeleteMilkMother);
  connect(FMilkDeleteButtons.at(1), &QPushButton::clicked, this, &TframDataSheet::DeleteMilkSibling);
  connect(FMilkDeleteButtons.at(2), &QPushButton::clicked, this, &TframDataSheet::DeleteMilkChild);
  return page;
}

QWidget* TframDataSheet::BuildEntryInfo() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(2, 0, 2, 0);
  const QList<QLineEdit**> fields = {&txt_Person_Id, &txt_User_Created, &txt_Date_Created, &txt_User_Modified,
                                     &txt_Date_Modified};
  const char* const names[] = {"txt_Person_Id", "txt_User_Created", "txt_Date_Created", "txt_User_Modified",
                               "txt_Date_Modified"};
  for (int i = 0; i < fields.size(); ++i) {
    *fields[i] = ReadOnlyEdit(page, names[i]);
    auto* label = new QLabel(page);
    FEntryLabels.append(label);
    grid->addWidget(label, i, 0);
    grid->addWidget(*fields[i], i, 1);
  }
  txt_Person_Id->setLayoutDirection(Qt::LeftToRight);
  grid->setColumnStretch(1, 1);
  return page;
}

// Fills the overview from FPerson and from whatever the details section holds now, so details must
// already be loaded for this person. Age texts are computed against today's date.
void TframDataSheet::FillOverview() {
  txtPerson_Name->setText(FPerson.person_name);
  txtLast_Name->setText(FPerson.last_name);
  txtDate_of_Birth_G->setText(BirthText(FPerson.date_of_birth_g));
  txtDate_of_Birth_H->setText(BirthText(FPerson.date_of_birth_h));
  const TLifeDates dates{FPerson.date_of_birth_g, FPerson.date_of_birth_h, FPerson.date_of_death_g,
                         FPerson.date_of_death_h};
  const TAgeTexts ages = ComputeAgeTexts(dates, IsFemaleGender(FPerson.gender), TodayOf(QDate::currentDate()));
  lblBirthSince->setText(ages.BornSince);
  lbllived->setText(ages.Lived);
  lblDeathSince->setText(ages.DiedSince);
  QStringList paternal;
  // Asks for a chain of up to 4 names. Entries 1 to 3 fill the father fields, and value() gives an
  // empty text for any entry the chain does not reach.
  GetPaternalNames(FPersonId, 4, paternal);
  txt_Father_Name->setText(paternal.value(1));
  txt_Father_2->setText(paternal.value(2));
  txt_Father_3->setText(paternal.value(3));
  const TPerson_Details details = fram_Details->Details();
  txt_Identity_No->setText(details.identity_no);
  txt_Work->setText(details.work_address.name);
  txt_Phone_Cell->setText(details.cell_phone);
  txt_Phone_Home->setText(details.home_phone);
  txt_EMail->setText(details.email);
  txt_Neighborhood->setText(details.address.neighborhood);
  txt_City->setText(details.address.city);
  txt_State->setText(details.address.state);
  // A collapsed pictures section has read nothing, so the overview shows no picture until that
  // section is open.
  img_Person->SetImage(IsOpen(TSheetSection::Pictures) ? FPictures->DisplayImage() : QImage());
  img_Person->Recenter();
}

// Also clears the entry-information fields, so one call empties both read-only pages.
void TframDataSheet::ClearOverview() {
  for (QLineEdit* edit : {txtPerson_Name, txt_Father_Name, txt_Father_2, txt_Father_3, txtLast_Name, txt_Work,
                          txt_Identity_No, txt_Phone_Cell, txt_Phone_Home, txt_EMail, txt_Neighborhood, txt_City,
                          txt_State, txtDate_of_Birth_G, txtDate_of_Birth_H, txt_Person_Id, txt_User_Created,
                          txt_Date_Created, txt_User_Modified, txt_Date_Modified})
    edit->clear();
  for (QLabel* label : {lblBirthSince, lbllived, lblDeathSince}) label->clear();
  img_Person->SetImage(QImage());
}

void TframDataSheet::FillEntryInfo() {
  TPerson_Record_Log log;
  ReadPersonRecordLog(FPersonId, log);
  txt_Person_Id->setText(log.person_id);
  txt_User_Created->setText(log.user_created);
  txt_User_Modified->setText(log.user_modified);
  txt_Date_Created->setText(ShortDateText(log.date_created));
  txt_Date_Modified->setText(ShortDateText(log.date_modified));
}

// Refills the three milk lists. With a blank person id they stay empty. Milk children are read and
// shown only for a female person. A person with no milk relations at all gets the whole section
// hidden and collapsed.
void TframDataSheet::FillMilkLists() {
  for (QListWidget* list : {lstMotherhoods, lstBrotherhoods, lstSonhoods}) ClearPersonListBox(list);
  const bool woman = IsFemaleGender(FPerson.gender);
  if (!TrimText(FPersonId).isEmpty()) {
    TSet ids;
    GetMilkSiblingIds(FPersonId, ids);
    AddPersonsToStrings(ids, lstBrotherhoods, true);
    ids.clear();
    GetMilkMotherIds(FPersonId, ids);
    AddPersonsToStrings(ids, lstMotherhoods, true);
    if (woman) {
      ids.clear();
      GetMilkChildIds(FPersonId, ids);
      AddPersonsToStrings(ids, lstSonhoods, true);
    }
  }
  for (QWidget* widget : {static_cast<QWidget*>(lstSonhoods), static_cast<QWidget*>(lblSonhoods),
                          static_cast<QWidget*>(btDeleteSonhood)})
    widget->setVisible(woman);
  const bool none = lstMotherhoods->count() == 0 && lstBrotherhoods->count() == 0 && lstSonhoods->count() == 0;
  TCollapsePanel* panel = Section(TSheetSection::Motherhoods);
  // The earlier FLoading value is put back rather than false, so a load already running stays
  // flagged after this collapse.
  const bool loading = FLoading;
  FLoading = true;  // opening the section here must not fill the lists again
  panel->setVisible(!none);
  panel->SetCollapse(none);
  FLoading = loading;
}

// Acts only on the current item of a sheet that shows a person. After a "Yes" it deletes the
// relation in the database. The item leaves the list only when that succeeds; on failure an error
// is shown and the list is left as it was.
void TframDataSheet::DeleteMilkItem(QListWidget* List, const QString& Question, bool Sibling, bool AsMother) {
  QListWidgetItem* item = List->currentItem();
  if (!item || TrimText(FPersonId).isEmpty()) return;
  // The question and the item's text are joined by '|' as AskYesNo's message.
  if (AskYesNo(Question + QLatin1Char('|') + item->text(), _("Confirm")) != IDYES) return;
  const QString other = item->data(PersonItemRole).value<TsPerson>().person_id;
  // Sibling deletes the pair. Otherwise AsMother tells which side is the mother: for the children
  // list the shown person is the mother, for the mothers list the other person is. The leading ::
  // calls the global functions, not the member of the same name.
  const bool deleted = Sibling ? DeleteMilkSiblings(other, FPersonId)
                               : AsMother ? ::DeleteMilkMother(FPersonId, other) : ::DeleteMilkMother(other, FPersonId);
  if (!deleted) {
    ShowError(_("The relationship could not be removed."));
    return;
  }
  // takeItem only removes the item from the list, so it is deleted here.
  delete List->takeItem(List->row(item));
}

void TframDataSheet::DeleteMilkMother() {
  DeleteMilkItem(lstMotherhoods, _("Remove relationship with breastfeeding mother?"), false, false);
}

void TframDataSheet::DeleteMilkSibling() {
  DeleteMilkItem(lstBrotherhoods, _("Remove relationship with breastfeeding sibling?"), true, false);
}

void TframDataSheet::DeleteMilkChild() {
  DeleteMilkItem(lstSonhoods, _("Remove relationship with breastfeeding child?"), false, true);
}

// Opens a map search for the home location held by the details section.
void TframDataSheet::OpenMap() { OpenWebUrl(MapSearchUrl(fram_Details->HomeLocation())); }
