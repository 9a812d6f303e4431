// The person data sheet and its names and dates frames on the family fixture tree, driven through
// their widgets: saving before a switch, lazy sections, milk relations, the section order, names
// and dates.
#include "controls/CollapsePanel.h"
#include "controls/ElidedLabel.h"
#include "controls/LineEditLimit.h"
#include "database/uVeroq_Db_Person.h"
#include "editing/fmDataSheet.h"
#include "editing/fmDates.h"
#include "editing/fram_Names.h"
#include "foundation/uLocal.h"
#include "foundation/u_Options.h"
#include "tests/database/FamilyFixture.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QTextOption>

namespace {

// Fixture on the family tree with two helpers: one reads a person's modification stamp, the other
// replaces a box's whole text by simulated typing.
class DataSheetTest : public FamilyTreeTest {
 protected:
  // Date_Modified is read back as text so a test can tell whether a save touched the row.
  QString Stamp(const QString& Id) { return PersonColumn(Id, QStringLiteral("Date_Modified")).toString(); }
  // Selecting everything first makes the typed keys overwrite the old text instead of adding to
  // it.
  void Type(QLineEdit* Edit, const QString& Text) {
    Edit->selectAll();
    TestSupport::TypeText(Edit, Text);
    // An empty text sends no keys, so the selection would stay; Delete clears it and still counts
    // as key input in the box.
    if (Text.isEmpty()) QTest::keyClick(Edit, Qt::Key_Delete);
  }
};

}  // namespace

TEST_F(DataSheetTest, NotesOfTheShownPersonAreSavedBeforeTheNextLoads) {
  TframDataSheet sheet;
  sheet.ShowPersonSheet(Ids.Child1);
  // The spaces around the note let the check below see that the saved text comes back trimmed.
  sheet.txtNotes->setPlainText(QStringLiteral("  ملاحظة علي  "));
  // Switching to another person is what saves Child1's edited notes; no flush is called.
  sheet.ShowPersonSheet(Ids.Child2);
  TPersonText text;
  ReadPersonText(Ids.Child1, text);
  EXPECT_EQ(text.notes, QStringLiteral("ملاحظة علي"));
  // The memo now shows Child2's notes, empty here.
  EXPECT_TRUE(sheet.txtNotes->toPlainText().isEmpty());

  // Moving on without edits writes nothing; showing the same person again does nothing.
  SetPersonColumn(Ids.Child2, QStringLiteral("Date_Modified"), QStringLiteral("2001-01-01 00:00:00"));
  // The old stamp set just above changes if either switch writes to Child2.
  sheet.ShowPersonSheet(Ids.Child2);
  sheet.ShowPersonSheet(Ids.Child3);
  EXPECT_EQ(Stamp(Ids.Child2), QStringLiteral("2001-01-01 00:00:00"));
  // Nothing was recorded, so the switches showed no message such as the date-conflict warning
  // checked later.
  EXPECT_TRUE(Recorder.Texts.isEmpty());
}

// The notes and summary memos lay each text out in the direction of its first letter.
TEST_F(DataSheetTest, MemosLayTheirTextOutInItsOwnDirection) {
  // One pass per window direction shows that a text's own direction wins over the inherited one,
  // and that an empty memo falls back to it.
  for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    QWidget window;
    window.setLayoutDirection(direction);
    // The window owns the sheet and deletes it at the end of each pass.
    auto* sheet = new TframDataSheet(&window);
    sheet->ShowPersonSheet(Ids.Child1);
    // Each text in the direction of its first letter, whatever the language; an empty memo in the
    // language's.
    for (QPlainTextEdit* memo : {sheet->txtNotes, sheet->txtBriefing})
      for (const QString& text : {QStringLiteral("ملاحظة"), QStringLiteral("Note"), QString()}) {
        memo->setPlainText(text);
        // "Note" starts with a Latin letter and goes left to right; the Arabic text goes right to
        // left; the empty text takes the window's direction.
        const Qt::LayoutDirection expected = text.isEmpty()          ? direction
                                             : text.startsWith(u'N') ? Qt::LeftToRight
                                                                     : Qt::RightToLeft;
        const QTextOption option = memo->document()->defaultTextOption();
        EXPECT_EQ(option.textDirection(), expected) << memo->objectName().toStdString() << text.toStdString();
        // Only the horizontal alignment bits are compared, so any other flags in the option do not
        // matter.
        EXPECT_EQ(option.alignment() & (Qt::AlignLeft | Qt::AlignRight),
                  expected == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft)
            << memo->objectName().toStdString() << text.toStdString();
      }
  }
}

// Edits in three parts, the memo, the names frame and the dates frame, must all reach Child1's row
// in one flush.
TEST_F(DataSheetTest, FlushSavesEveryChangedPartUnderItsPerson) {
  TframDataSheet sheet;
  // Sections load lazily, so Dates is opened before the person is shown, giving its frame Child1's
  // data when typed into.
  sheet.Section(TSheetSection::Dates)->SetCollapse(false);
  sheet.ShowPersonSheet(Ids.Child1);
  sheet.txtBriefing->setPlainText(QStringLiteral("موجز"));
  Type(sheet.Names()->txtCognomen, QStringLiteral("أبو علي"));
  Type(sheet.Dates()->txtPlace_of_Birth, QStringLiteral("دمشق"));
  // True means every changed part was written.
  EXPECT_TRUE(sheet.FlushPendingEdits());
  TPerson person;
  ReadPerson(Ids.Child1, person);
  EXPECT_EQ(person.cognomen, QStringLiteral("أبو علي"));
  EXPECT_EQ(person.place_of_birth, QStringLiteral("دمشق"));
  TPersonText text;
  ReadPersonText(Ids.Child1, text);
  EXPECT_EQ(text.briefing, QStringLiteral("موجز"));
  // After the flush the sheet's edit session no longer counts as modified.
  EXPECT_FALSE(sheet.Session().Modified());
}

TEST_F(DataSheetTest, CollapsedNamesAreReadOnlyWhenOpened) {
  TframDataSheet sheet;
  // Names starts collapsed, so showing the person must leave the names frame unread.
  sheet.Section(TSheetSection::Names)->SetCollapse(true);
  sheet.ShowPersonSheet(Ids.Child1);
  // An empty loaded id means the frame has read no person yet.
  EXPECT_TRUE(sheet.Names()->LoadedPersonId().isEmpty());
  EXPECT_EQ(sheet.txtPerson_Name->text(), QStringLiteral("Ali"));  // the overview is filled anyway
  // Opening the section loads Child1 into the frame at that moment.
  sheet.Section(TSheetSection::Names)->SetCollapse(false);
  EXPECT_EQ(sheet.Names()->txtPerson_Name->text(), QStringLiteral("Ali"));
  // Closing and opening again does not read them again: the typed text stays.
  sheet.Names()->txtOther_Name->setText(QStringLiteral("typed"));
  sheet.Section(TSheetSection::Names)->SetCollapse(true);
  sheet.Section(TSheetSection::Names)->SetCollapse(false);
  EXPECT_EQ(sheet.Names()->txtOther_Name->text(), QStringLiteral("typed"));
}

TEST_F(DataSheetTest, MilkSectionFollowsTheRelationsAndTheGender) {
  TframDataSheet sheet;
  TCollapsePanel* milk = sheet.Section(TSheetSection::Motherhoods);
  // Father has no milk relation, so the section stays hidden.
  sheet.ShowPersonSheet(Ids.Father);
  EXPECT_TRUE(milk->isHidden());
  sheet.ShowPersonSheet(Ids.Child1);  // a man nursed by Huda, milk sibling of Nadia
  EXPECT_FALSE(milk->isHidden());
  // When shown, the section is also open, not collapsed.
  EXPECT_FALSE(milk->Collapse());
  EXPECT_EQ(sheet.lstMotherhoods->count(), 1);
  EXPECT_EQ(sheet.lstBrotherhoods->count(), 1);
  // The list of milk children stays hidden for Child1, a man, and is shown below for the milk
  // mother.
  EXPECT_TRUE(sheet.lstSonhoods->isHidden());
  sheet.ShowPersonSheet(Ids.MilkMother);
  EXPECT_FALSE(sheet.lstSonhoods->isHidden());
  ASSERT_EQ(sheet.lstSonhoods->count(), 1);

  // No leaves the relation; Yes removes it.
  sheet.lstSonhoods->setCurrentRow(0);
  {
    // Each recorder answers the delete question only while it lives; the braces end it before the
    // next one takes over.
    TestSupport::TMsgBoxRecorder no(7);
    sheet.DeleteMilkChild();
  }
  EXPECT_EQ(sheet.lstSonhoods->count(), 1);
  {
    TestSupport::TMsgBoxRecorder yes(6);
    sheet.DeleteMilkChild();
  }
  EXPECT_EQ(sheet.lstSonhoods->count(), 0);
  // Removing the relation from the mother's sheet removes it for the child too, so Child1 has no
  // milk mother left.
  sheet.ShowPersonSheet(Ids.Child1);
  EXPECT_EQ(sheet.lstMotherhoods->count(), 0);
}

TEST_F(DataSheetTest, SectionOrderRoundTripsThroughTheOptionsFile) {
  {
    TframDataSheet sheet;
    QList<TSheetSection> order = sheet.SectionOrder();
    // Notes is moved to the front of the stored order.
    order.move(order.indexOf(TSheetSection::Notes), 0);
    QList<bool> open(order.size(), true);
    // Details is stored closed, every other section open.
    open[order.indexOf(TSheetSection::Details)] = false;
    ASSERT_TRUE(sheet.StoreSectionOrder(order, open));
  }
  // Resetting the options and loading them again makes the next sheet read what was written to the
  // file, not what stayed in memory.
  Options = TOptions();
  LoadOptions();
  TframDataSheet next;
  // A new sheet takes the stored order only when this is called.
  next.ApplySectionOrder();
  EXPECT_EQ(next.SectionOrder().first(), TSheetSection::Notes);
  EXPECT_TRUE(next.Section(TSheetSection::Details)->Collapse());
  // Dates was stored open and must not take Details' closed state.
  EXPECT_FALSE(next.Section(TSheetSection::Dates)->Collapse());
}

TEST_F(DataSheetTest, NamesSaveTheirRules) {
  // Child1 gets an order of 99, a section type and the section flag, to see how the frame shows
  // and saves them.
  SetPersonColumn(Ids.Child1, QStringLiteral("Order_By_Father"), 99);
  SetPersonColumn(Ids.Child1, QStringLiteral("Section_Type"), QStringLiteral("قبيلة"));
  SetPersonColumn(Ids.Child1, QStringLiteral("Is_Section"), 1);
  TframDataSheet sheet;
  sheet.ShowPersonSheet(Ids.Child2);
  Tfram_Names* names = sheet.Names();
  // Child2's stored order by father shows as 2.
  EXPECT_EQ(names->txtOrder_By_Father->text(), QStringLiteral("2"));
  sheet.ShowPersonSheet(Ids.Child1);
  EXPECT_TRUE(names->txtOrder_By_Father->text().isEmpty());  // 99 shows empty
  // Loading alone leaves the frame unmodified.
  EXPECT_FALSE(names->Modified());

  // The name box is emptied; the save below stores "<>" for it and writes that back into the box.
  Type(names->txtPerson_Name, QString());
  EXPECT_EQ(names->cmbSectionType->currentText(), QStringLiteral("قبيلة"));
  // Clicking the section flag disables the type box; the type set into it afterwards is not saved,
  // and the stored type comes back empty.
  names->chkIsSection->click();
  EXPECT_FALSE(names->cmbSectionType->isEnabled());
  names->cmbSectionType->setEditText(QStringLiteral("عشيرة"));
  Type(names->txtOrder_By_Mother, QStringLiteral("\u0663"));  // Arabic-Indic 3
  // SavePart saves this frame alone, without the sheet's flush.
  ASSERT_TRUE(names->SavePart());
  EXPECT_EQ(names->txtPerson_Name->text(), QStringLiteral("<>"));
  TPerson person;
  ReadPerson(Ids.Child1, person);
  EXPECT_EQ(person.person_name, QStringLiteral("<>"));
  EXPECT_TRUE(person.section_type.isEmpty());
  // The order by father keeps 99 because its box was not edited, while the Arabic-Indic digit in
  // the order by mother is read as 3.
  EXPECT_EQ(person.order_by_father, 99);
  EXPECT_EQ(person.order_by_mother, 3);
  // The caps stay at whole characters: 20 for the cognomen, 100 for the name.
  EXPECT_EQ(WholeMaxLength(names->txtCognomen), 20);
  EXPECT_EQ(WholeMaxLength(names->txtPerson_Name), 100);
}

TEST_F(DataSheetTest, CappedBoxesKeepWholeCharactersAndSaveThem) {
  TframDataSheet sheet;
  sheet.Section(TSheetSection::Dates)->SetCollapse(false);
  sheet.ShowPersonSheet(Ids.Child1);
  Tfram_Names* names = sheet.Names();
  const QString emoji = QStringLiteral("\U0001F600");
  // The shadda and fatha combine with the meem, so its three code units make one character.
  const QString marked = QStringLiteral("\u0645\u0651\u064E");  // meem with shadda and fatha
  // Each case fills a box to just under its cap and adds one character of several code units that
  // would cross it: 99 'a' plus a two-unit emoji is 101 units against the name's cap of 100, 18
  // 'b' plus the three-unit marked meem is 21 against the cognomen's 20; the whole character is
  // dropped, never half of it.
  const struct {
    QLineEdit* Edit;
    QString Added;
    bool Pasted;  // else typed, a key a character
    QString Kept;
  } cases[] = {
      {names->txtPerson_Name, QString(99, QLatin1Char('a')) + emoji, false, QString(99, QLatin1Char('a'))},
      {names->txtCognomen, QString(18, QLatin1Char('b')) + marked, true, QString(18, QLatin1Char('b'))},
      {names->txtFamily_Name, QString(39, QLatin1Char('c')) + emoji, true, QString(39, QLatin1Char('c'))},
      {sheet.Dates()->txtPlace_of_Birth, QString(99, QLatin1Char('d')) + emoji, false, QString(99, QLatin1Char('d'))},
  };
  for (const auto& c : cases) {
    // Pasting inserts the whole text over a selection at once, while typing sends one key per
    // character, so both ways of crossing the cap are covered.
    if (c.Pasted) {
      c.Edit->selectAll();
      c.Edit->insert(c.Added);
    } else {
      Type(c.Edit, c.Added);
    }
    EXPECT_EQ(c.Edit->text(), c.Kept) << c.Edit->objectName().toStdString();
  }
  ASSERT_TRUE(sheet.FlushPendingEdits());
  TPerson person;
  ReadPerson(Ids.Child1, person);
  EXPECT_EQ(person.person_name, cases[0].Kept);
  EXPECT_EQ(person.cognomen, cases[1].Kept);
  EXPECT_EQ(person.family_name, cases[2].Kept);
}

TEST_F(DataSheetTest, DatesInConflictSaveOnlyPlacesAndTheDeceasedFlag) {
  TframDataSheet sheet;
  sheet.Section(TSheetSection::Dates)->SetCollapse(false);
  sheet.ShowPersonSheet(Ids.Child1);
  TframDates* dates = sheet.Dates();
  // Birth in 1990 and death in 1980 put the Gregorian dates in conflict.
  Type(dates->txtDate_of_Birth_G, QStringLiteral("10-05-1990"));
  Type(dates->txtDate_of_Death_G, QStringLiteral("01-01-1980"));
  // Entering a death place ticks the deceased flag.
  Type(dates->txtPlace_of_Dead, QStringLiteral("حلب"));
  EXPECT_EQ(dates->lbl_Error->text(), QStringLiteral("Gregorian Dates: Birth date greater than death date."));
  EXPECT_TRUE(dates->chkIsDead->isChecked());
  // Clearing the place again does not untick the flag.
  Type(dates->txtPlace_of_Dead, QString());
  EXPECT_TRUE(dates->chkIsDead->isChecked());
  Type(dates->txtPlace_of_Dead, QStringLiteral("حلب"));

  // With the dates in conflict the flush reports failure and shows one warning, yet writes the
  // places and the flag; the dates are not written, so the birth date reads 0.
  EXPECT_FALSE(sheet.FlushPendingEdits());
  ASSERT_EQ(Recorder.Texts.size(), 1);
  EXPECT_TRUE(Recorder.Texts.first().contains(QString::fromUtf8(kDateConflictWarning)));
  // The frame stays modified so the dates can be corrected and saved later.
  EXPECT_TRUE(dates->Modified());
  TPerson person;
  ReadPerson(Ids.Child1, person);
  EXPECT_EQ(person.place_of_death, QStringLiteral("حلب"));
  EXPECT_TRUE(person.is_dead);
  EXPECT_EQ(person.date_of_birth_g, 0);

  // Corrected, the dates are written with their before-era boxes.
  Type(dates->txtDate_of_Death_G, QStringLiteral("\u0660\u0661-\u0660\u0661-\u0662\u0660\u0661\u0660"));
  // The Hijri birth box makes that date negative: 01-01-100 is stored as -(100*10000 + 1*100 + 1)
  // = -1000101.
  dates->chkNegativ_BH->setChecked(true);
  Type(dates->txtDate_of_Birth_H, QStringLiteral("01-01-100"));
  EXPECT_TRUE(sheet.FlushPendingEdits());
  ReadPerson(Ids.Child1, person);
  // Dates are stored as yyyymmdd numbers: 10-05-1990 gives 19900510, and the Arabic-Indic death
  // date reads as 01-01-2010, giving 20100101.
  EXPECT_EQ(person.date_of_birth_g, 19900510);
  EXPECT_EQ(person.date_of_death_g, 20100101);
  EXPECT_EQ(person.date_of_birth_h, -1000101);
}

TEST_F(DataSheetTest, StoredBeforeEraDateShowsItsBoxAndSavesBackUnchanged) {
  // A negative stored value is a before-era date: -5000312 is year 500, month 03, day 12, shown as
  // 12-03-500 with its box ticked.
  SetPersonColumn(Ids.Child1, QStringLiteral("Date_Of_Birth_G"), -5000312);
  TframDataSheet sheet;
  sheet.Section(TSheetSection::Dates)->SetCollapse(false);
  sheet.ShowPersonSheet(Ids.Child1);
  TframDates* dates = sheet.Dates();
  EXPECT_EQ(dates->txtDate_of_Birth_G->text(), QStringLiteral("12-03-500"));
  EXPECT_TRUE(dates->chkNegativ_BG->isChecked());
  // Only the place is edited, so the save must write the negative birth date back as it was.
  Type(dates->txtPlace_of_Birth, QStringLiteral("روما"));
  ASSERT_TRUE(dates->SavePart());
  TPerson person;
  ReadPerson(Ids.Child1, person);
  EXPECT_EQ(person.date_of_birth_g, -5000312);
}

TEST_F(DataSheetTest, ConvertingTheBirthOfYearFiveHundredTicksTheHijriBox) {
  TframDataSheet sheet;
  sheet.Section(TSheetSection::Dates)->SetCollapse(false);
  sheet.ShowPersonSheet(Ids.Child1);
  TframDates* dates = sheet.Dates();
  Type(dates->txtDate_of_Birth_G, QStringLiteral("01-06-500"));
  // The recorder answers the message the conversion shows and keeps its text.
  TestSupport::TMsgBoxRecorder ok(1);
  dates->ConvertDate(false, true);
  // The converted Hijri date lies before the era, so only the Hijri birth box is ticked, not the
  // death one.
  EXPECT_TRUE(dates->chkNegativ_BH->isChecked());
  EXPECT_FALSE(dates->chkNegativ_DH->isChecked());
  EXPECT_FALSE(dates->txtDate_of_Birth_H->text().isEmpty());
  ASSERT_EQ(ok.Texts.size(), 1);
  EXPECT_TRUE(ok.Texts.first().contains(QStringLiteral("B.h")));
}

namespace {

// The height left in the section below the lowest row its contents show.
int SpaceBelowRows(const TCollapsePanel* Section, const QWidget* Contents) {
  int bottom = 0;
  // Each visible descendant's bottom edge is mapped into the section's coordinates, so nested rows
  // share one origin.
  for (const QWidget* row : Contents->findChildren<QWidget*>())
    if (row->isVisible()) bottom = qMax(bottom, row->mapTo(Section, QPoint(0, row->height())).y());
  // The result is negative if a row reaches below the section.
  return Section->height() - bottom;
}

}  // namespace

TEST_F(DataSheetTest, DatesSectionShrinksAndGrowsWithTheDeathRows) {
  // Marking Grandfather dead makes his sheet show the death rows.
  ASSERT_TRUE(SetPersonColumn(Ids.Grandfather, QStringLiteral("Is_Dead"), 1));
  TframDataSheet sheet;
  TCollapsePanel* section = sheet.Section(TSheetSection::Dates);
  section->SetCollapse(false);
  sheet.resize(520, 900);
  sheet.show();
  sheet.ShowPersonSheet(Ids.Grandfather);
  QWidget* deathRows = sheet.Dates()->txtDate_of_Death_G;
  // Layout settles through events, so the test waits until the death row is visible and fully
  // inside the section before measuring.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return deathRows->isVisible() && deathRows->mapTo(section, QPoint(0, deathRows->height())).y() < section->height();
  }));
  const int dead = section->height();
  // The margin measured with the death rows shown is the one the section must keep after
  // shrinking.
  const int margin = SpaceBelowRows(section, sheet.Dates());

  // Showing Child1 hides the death rows, so the section gets shorter with the same space below its
  // last visible row.
  sheet.ShowPersonSheet(Ids.Child1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return section->height() < dead; }));
  EXPECT_EQ(SpaceBelowRows(section, sheet.Dates()), margin);

  // Back on Grandfather, the section must return to exactly its earlier height.
  sheet.ShowPersonSheet(Ids.Grandfather);
  EXPECT_TRUE(QTest::qWaitFor([&] { return section->height() == dead; }));
  EXPECT_EQ(section->height(), dead);
}

TEST_F(DataSheetTest, LongNamesInTheHeaderAreCutToItsWidthAndShownWholeInTheTooltip) {
  // "عبدالرحمن " is ten code units, so ten copies make 100, the name box's cap.
  const QString longName = QStringLiteral("عبدالرحمن ").repeated(10);  // as long as the name box allows
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("person_name"), longName));
  ASSERT_TRUE(SetPersonColumn(Ids.Father, QStringLiteral("person_name"), longName));
  TframDataSheet sheet;
  sheet.resize(600, 500);
  sheet.show();
  sheet.ShowPersonSheet(Ids.Child1);
  // Posted layout requests are delivered now so the sizes below reflect the loaded names.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // The name must not raise the sheet's minimum width above its set width.
  EXPECT_LE(sheet.minimumSizeHint().width(), 600) << "the name widens the sheet";
  EXPECT_EQ(sheet.width(), 600);

  auto* name = qobject_cast<TElidedLabel*>(sheet.lblShortName);
  auto* father = qobject_cast<TElidedLabel*>(sheet.lblFather_Name);
  ASSERT_TRUE(name && father);
  // The label keeps the whole name with a leading space; only its shown text is cut.
  EXPECT_EQ(name->text(), QLatin1Char(' ') + longName);
  ASSERT_TRUE(name->IsElided());
  // The cut text ends with the ellipsis U+2026 and fits the label's contents width.
  EXPECT_TRUE(name->ShownText().endsWith(QChar(0x2026)));
  EXPECT_LE(name->fontMetrics().horizontalAdvance(name->ShownText()), name->contentsRect().width());
  EXPECT_EQ(name->ShownToolTip(), name->text());
  ASSERT_TRUE(father->IsElided());
  // The father label's tooltip puts a translated caption line above the full name.
  EXPECT_EQ(father->ShownToolTip(), Tr::_("Father") + QLatin1Char('\n') + father->text());

  // Cut again to the new width when the sheet is resized.
  const QString wide = name->ShownText();
  // Narrowing the sheet must cut the shown name shorter.
  sheet.resize(400, 500);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  EXPECT_LT(name->ShownText().size(), wide.size());
}
