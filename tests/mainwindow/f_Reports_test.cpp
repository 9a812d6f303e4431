// The reports window on the family tree: opening, the three reports, display texts over raw
// values, quick and dialog filters with the filter button, find, sort, the spreadsheet export
// (unzipped), the print preview printed to PDF, and the report state across a change of tree.
#include "mainwindow/f_Reports.h"

#include "controls/GridFiles.h"
#include "controls/PrinterPort.h"
#include "controls/WubGridPrintL.h"
#include "controls/WubPanel.h"
#include "controls/fgpPreview_L.h"
#include "controls/wubGrid.h"
#include "database/dmADO.h"
#include "database/uFamilyADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/JoinedMnemonicStyle.h"
#include "foundation/uLanguageFont.h"
#include "foundation/QivUtil.h"
#include "foundation/uLocal.h"
#include "foundation/u_Localize.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/f_Filter.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using TestSupport::HomeFolder;

// Installed with SetFileDialogs. Saving records the start path offered and answers with Answer;
// opening always answers empty.
class TSaveDialogs : public IFileDialogs {
 public:
  QString OpenFileName(const QString&, const QString&) override { return {}; }
  QString SaveFileName(const QString& startPath, const QString&) override {
    Offered = startPath;
    return Answer;
  }
  QString Answer;
  QString Offered;
};

// Reads one member of a zip archive, here the xlsx, through the external unzip tool. The result is
// empty when the tool or the member is missing, which the caller's ASSERT on a non-empty sheet
// then catches.
QString Unzipped(const QString& file, const QString& part) {
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
  unzip.waitForFinished();
  return QString::fromUtf8(unzip.readAllStandardOutput());
}

// Each test gets a new reports window, shown through ShowReports. TearDown destroys the window
// first, clears the translation units a test may have set, and only then tears down the tree.
class ReportsTest : public FamilyTreeTest {
 protected:
  void SetUp() override {
    FamilyTreeTest::SetUp();
    Form = std::make_unique<Tfrm_Reports>();
    ShowReports();
  }
  void TearDown() override {
    Form.reset();
    Local.Clear();
    FamilyTreeTest::TearDown();
  }
  // Selecting the list row alone does not read any rows. RunSelectedReport runs the selected
  // report: 0 is the person list, 1 the contact list and 2 the address list.
  void Run(int report) {
    Form->lst_Report->setCurrentRow(report);
    Form->RunSelectedReport();
  }
  TWubGrid& G() { return *Form->G; }
  // The grid's rows minus its fixed header rows.
  int DataRows() { return G().RowCount() - G().FixedRows(); }
  // The count is taken from row 1, column 0 of the table that QueryToTable returns.
  int PersonCount() { return dm.QueryToTable(QStringLiteral("SELECT COUNT(*) FROM ftPerson")).value(1).value(0).toInt(); }
  // The grid row of the person named so (Name1), or -1.
  int RowOf(const QString& name) {
    // The search starts at row 1 so that the caption row is skipped.
    const int col = ReportColumn(QStringLiteral("Name1"));
    for (int row = 1; row < G().RowCount(); ++row)
      if (G().Cells(col, row) == name) return row;
    return -1;
  }
  QStringList Column(const QString& name) {
    QStringList values;
    for (int row = 1; row < G().RowCount(); ++row) values << G().Cells(ReportColumn(name), row);
    return values;
  }
  void SetCurrent(const QString& column, const QString& name) {
    // The popup and the find commands act on the current cell, so tests place it in the column of
    // interest on the named person's row.
    G().SetCurrentCell(ReportColumn(column), RowOf(name));
  }
  std::unique_ptr<Tfrm_Reports> Form;
};

TEST_F(ReportsTest, OpeningSelectsThePersonListWithoutRowsUntilEnter) {
  ASSERT_EQ(Form->lst_Report->count(), 3);
  EXPECT_EQ(Form->lst_Report->item(0)->text(), QStringLiteral("Person list"));
  EXPECT_EQ(Form->lst_Report->item(2)->text(), QStringLiteral("Address list"));
  EXPECT_EQ(Form->lst_Report->currentRow(), 0);
  EXPECT_TRUE(Form->isVisible());
  // Until the report is run, the grid holds at most a header and one empty row.
  EXPECT_LE(G().RowCount(), 2);
  EXPECT_TRUE(G().Cells(1, 1).isEmpty());
  EXPECT_FALSE(Form->bt_Filter->isEnabled());
  // Return in the report list runs the selected report.
  QTest::keyClick(Form->lst_Report, Qt::Key_Return);
  EXPECT_EQ(DataRows(), PersonCount());
  EXPECT_EQ(Form->lbl_Title->text(), QStringLiteral("Person list"));
  EXPECT_EQ(Form->bt_Filter->text(), QStringLiteral("No Filter"));
  EXPECT_TRUE(G().Model().Readonly);

  // Shown again, it keeps the report it showed chosen, with its filter, and runs nothing.
  for (const QString& id : {Ids.Child1, Ids.Child2})
    ASSERT_TRUE(dm.ExecSql(QStringLiteral("INSERT INTO ftDetails (person_id) VALUES (?)"), {id}));
  Run(1);
  SetCurrent(QStringLiteral("Name1"), QStringLiteral("Sara"));
  Form->SetFilter({QStringLiteral("s"), foEqual, QStringLiteral("Sara"), {}});
  ASSERT_EQ(DataRows(), 1);
  // Hiding and showing the window again keeps the one filtered row, so ShowReports does not rerun
  // the report.
  Form->hide();
  ShowReports();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  QApplication::processEvents();
  EXPECT_EQ(Form->lst_Report->currentRow(), 1);
  EXPECT_EQ(Form->lbl_Title->text(), QStringLiteral("Contact list"));
  EXPECT_EQ(DataRows(), 1);
  EXPECT_EQ(Form->bt_Filter->text(), QStringLiteral("Filtered"));
}

// Sets raw values, a Hijri date, a negative Gregorian date and the deceased flag, so that the
// display mapping can be checked below.
TEST_F(ReportsTest, PersonListCaptionsByColumnWithTheIdHiddenAndRawValuesShownAsText) {
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("date_of_birth_h"), 14100101));
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("date_of_death_g"), -500101));
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("is_dead"), 1));
  Run(0);
  const struct {
    const char* Column;
    const char* Caption;
    int Width;
  } columns[] = {
      {"person_id", "Person Id", -1},          {"Name1", "Name", 100},
      {"Name4", "Great grandfather", 100},     {"family_nickname", "Family Nickname", 124},
      {"date_of_birth_h", "Date of Birth H", 130}, {"date_of_death_g", "Date of Death G", 138},
      {"is_dead", "Deceased", 64},             {"user_modified", "Last Modified By", 120},
  };
  for (const auto& c : columns) {
    const int col = ReportColumn(QString::fromUtf8(c.Column));
    ASSERT_GT(col, 0) << c.Column;
    EXPECT_EQ(G().Cells(col, 0), QString::fromUtf8(c.Caption)) << c.Column;
    // A column is widened where its caption needs more (see the English captions test below).
    if (c.Width < 0) EXPECT_EQ(G().ColWidths(col), c.Width) << c.Column;
    else EXPECT_GE(G().ColWidths(col), c.Width) << c.Column;
  }
  EXPECT_EQ(G().ColWidths(ReportColumn(QStringLiteral("Name1"))), 100);
  // oid is read but is not a report column, so ReportColumn answers -1.
  EXPECT_EQ(ReportColumn(QStringLiteral("oid")), -1);
  const int ali = RowOf(QStringLiteral("Ali"));
  ASSERT_GT(ali, 0);
  EXPECT_EQ(G().Cells(ReportColumn(QStringLiteral("Name2")), ali), QStringLiteral("Ahmad"));
  EXPECT_EQ(G().Cells(ReportColumn(QStringLiteral("Name3")), ali), QStringLiteral("Salim"));
  const struct {
    const char* Column;
    const char* Raw;
    const char* Shown;
  } cells[] = {
      {"gender", "m", "Male"},
      {"is_dead", "True", "Yes"},
      {"date_of_birth_h", "14100101", "01-01-1410"},
      {"date_of_death_g", "-500101", "01-01--50"},
  };
  // The grid keeps raw values and ReportDisplayText maps them: gender m becomes Male, True becomes
  // Yes, and 14100101 becomes 01-01-1410. In -500101 the sign stays with the year, giving
  // 01-01--50.
  for (const auto& c : cells) {
    const int col = ReportColumn(QString::fromUtf8(c.Column));
    EXPECT_EQ(G().Cells(col, ali), QString::fromUtf8(c.Raw)) << c.Column;
    EXPECT_EQ(ReportDisplayText(col, G().Cells(col, ali)), QString::fromUtf8(c.Shown)) << c.Column;
  }
  EXPECT_EQ(G().Cells(ReportColumn(QStringLiteral("is_dead")), RowOf(QStringLiteral("Sara"))), QStringLiteral("False"));
}

TEST_F(ReportsTest, ContactAndAddressListsHideTheIdAndCaptionTheirColumns) {
  // The contact list shows only persons that have an ftDetails row, so a single row for Sara.
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("INSERT INTO ftDetails (person_id) VALUES (?)"), {Ids.Child2}));
  Run(1);
  EXPECT_EQ(Form->lbl_Title->text(), QStringLiteral("Contact list"));
  EXPECT_EQ(DataRows(), 1);
  EXPECT_EQ(G().Cells(ReportColumn(QStringLiteral("Name1")), 1), QStringLiteral("Sara"));
  EXPECT_EQ(G().ColWidths(ReportColumn(QStringLiteral("person_id"))), -1);
  EXPECT_EQ(G().Cells(ReportColumn(QStringLiteral("identity_no")), 0), QStringLiteral("Identity No"));
  EXPECT_EQ(G().Cells(0, 0), QString());
  // A column without a mapping shows its value as it is, even a value like m.
  EXPECT_EQ(ReportDisplayText(ReportColumn(QStringLiteral("Name1")), QStringLiteral("m")), QStringLiteral("m"));
  Run(2);
  EXPECT_EQ(Form->lbl_Title->text(), QStringLiteral("Address list"));
  EXPECT_EQ(G().Cells(ReportColumn(QStringLiteral("work_address")), 0), QStringLiteral("Work Address"));
  EXPECT_EQ(G().ColWidths(ReportColumn(QStringLiteral("net_accounts"))), 200);
  EXPECT_EQ(G().ColWidths(ReportColumn(QStringLiteral("person_id"))), -1);
}

TEST_F(ReportsTest, AReportWithoutATreeEmptiesTheGrid) {
  Run(0);
  ASSERT_GT(DataRows(), 5);
  // With the tree closed, running a report resets the grid to its empty two-by-two form while the
  // title still changes.
  CloseTreeDatabase();
  Run(1);
  EXPECT_EQ(Form->lbl_Title->text(), QStringLiteral("Contact list"));
  EXPECT_EQ(G().RowCount(), 2);
  EXPECT_EQ(G().ColCount(), 2);
  EXPECT_TRUE(G().Cells(1, 1).isEmpty());
  EXPECT_EQ(RowOf(QStringLiteral("Ali")), -1);
}

TEST_F(ReportsTest, QuickFiltersNarrowAndTheButtonRemovesAndReappliesTheLast) {
  Run(0);
  const int all = DataRows();
  const int females = int(Column(QStringLiteral("gender")).count(QStringLiteral("f")));
  SetCurrent(QStringLiteral("Name2"), QStringLiteral("Ali"));
  Form->PreparePopup();
  EXPECT_EQ(Form->mnu_Filter->title(), QStringLiteral("Text Filter"));
  // Name2 holds the father's name, so Equals takes Ali's value, Ahmad. A text value hides the
  // ordering commands such as Less.
  EXPECT_EQ(Form->mnu_Filter_Equal->text(), QStringLiteral("Equals \"Ahmad\""));
  EXPECT_FALSE(Form->mnu_Filter_Less->isVisible());
  Form->mnu_Filter_Equal->trigger();
  EXPECT_EQ(Column(QStringLiteral("Name1")), (QStringList{"Ali", "Sara", "Omar"}));
  EXPECT_TRUE(Form->bt_Filter->isChecked());
  EXPECT_TRUE(Form->bt_Filter->isEnabled());
  EXPECT_EQ(Form->bt_Filter->text(), QStringLiteral("Filtered"));
  SetCurrent(QStringLiteral("gender"), QStringLiteral("Sara"));
  Form->PreparePopup();
  Form->mnu_Filter_NotEqual->trigger();  // a second filter works on what the first left
  EXPECT_EQ(Column(QStringLiteral("Name1")), (QStringList{"Ali", "Omar"}));

  // Removing restores the rows read last, even after the tree changed.
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("person_name"), QStringLiteral("Changed")));
  // The first click removes the filters and shows the rows read when the report ran; Ali is there
  // in spite of the rename. The second click reapplies only the last filter, gender not equal to
  // f, which leaves all minus the females.
  Form->bt_Filter->click();
  EXPECT_FALSE(Form->bt_Filter->isChecked());
  EXPECT_EQ(Form->bt_Filter->text(), QStringLiteral("Unfiltered"));
  EXPECT_EQ(DataRows(), all);
  EXPECT_GT(RowOf(QStringLiteral("Ali")), 0);
  Form->bt_Filter->click();  // the last filter only
  EXPECT_EQ(DataRows(), all - females);
  for (const QString& gender : Column(QStringLiteral("gender"))) EXPECT_NE(gender, QStringLiteral("f"));
}

// Each caption names the display word while the filter compares the stored raw value: Female
// against f, Yes against True, 15-03-1990 against 19900315. A numeric stored value uses the _N
// action, whose caption has no quotes.
TEST_F(ReportsTest, QuickFiltersNameTheShownWordAndFilterByTheStoredValue) {
  ASSERT_TRUE(SetPersonColumn(Ids.Child2, QStringLiteral("date_of_birth_g"), 19900315));
  ASSERT_TRUE(SetPersonColumn(Ids.Child2, QStringLiteral("is_dead"), 1));
  Run(0);
  const struct {
    const char* Column;
    const char* Caption;
  } cases[] = {{"gender", "Equals \"Female\""}, {"is_dead", "Equals \"Yes\""}, {"date_of_birth_g", "Equals 15-03-1990"}};
  for (const auto& c : cases) {
    const QString column = QString::fromLatin1(c.Column);
    // The filter is removed before each case, so the cases do not narrow one another.
    Form->bt_Filter->setChecked(false);
    Form->FilterToggled(false);
    SetCurrent(column, QStringLiteral("Sara"));
    const QString stored = G().Cells(G().Col(), G().Row());
    Form->PreparePopup();
    QAction* equal = IsNumeric(stored) ? Form->mnu_Filter_Equal_N : Form->mnu_Filter_Equal;
    EXPECT_EQ(equal->text(), QString::fromUtf8(c.Caption)) << c.Column;
    equal->trigger();
    EXPECT_GT(DataRows(), 0) << c.Column;
    for (const QString& value : Column(column)) EXPECT_EQ(value, stored) << c.Column;
  }
}

TEST_F(ReportsTest, NoMatchingRowLeavesOnlyTheHeader) {
  Run(0);
  SetCurrent(QStringLiteral("Name1"), QStringLiteral("Ali"));
  Form->SetFilter({QStringLiteral("s"), foEqual, QStringLiteral("nobody"), {}});
  // No match leaves the header and one empty row, hence one data row whose name is empty while the
  // caption stays.
  EXPECT_EQ(DataRows(), 1);
  EXPECT_EQ(Column(QStringLiteral("Name1")), QStringList{QString()});
  EXPECT_EQ(G().Cells(ReportColumn(QStringLiteral("Name1")), 0), QStringLiteral("Name"));
}

// The Equals caption shows the first 30 characters and "...". The filter compares Ali's whole
// 31-character text, so Sara's exactly thirty characters do not match.
TEST_F(ReportsTest, LongValuesShowThirtyCharactersButFilterOnTheWholeText) {
  const QString thirty = QStringLiteral("abcdefghij").repeated(3);
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("notes"), QString(thirty + QStringLiteral("X"))));
  ASSERT_TRUE(SetPersonColumn(Ids.Child2, QStringLiteral("notes"), thirty));
  Run(0);
  SetCurrent(QStringLiteral("notes"), QStringLiteral("Ali"));
  Form->PreparePopup();
  EXPECT_EQ(Form->mnu_Filter_Equal->text(), QStringLiteral("Equals \"") + thirty + QStringLiteral("...\""));
  Form->mnu_Filter_Equal->trigger();
  EXPECT_EQ(Column(QStringLiteral("Name1")), QStringList{QStringLiteral("Ali")});
}

// A value counts as a number with a decimal point or surrounding spaces, but not with a comma,
// trailing letters or when empty. Numbers get Greater and Between; text gets Contains.
TEST_F(ReportsTest, NumberCommandsOnlyForWholeNumbers) {
  Run(0);
  const struct {
    const char* Value;
    bool Number;
  } cases[] = {{"1.5", true}, {" 12 ", true}, {"-3", true}, {"12abc", false}, {"1,5", false}, {"", false}, {"m", false}};
  G().SetCurrentCell(ReportColumn(QStringLiteral("notes")), 1);
  for (const auto& c : cases) {
    G().SetCells(G().Col(), 1, QString::fromUtf8(c.Value));
    Form->PreparePopup();
    EXPECT_EQ(Form->mnu_Filter->title(), c.Number ? QStringLiteral("Number Filter") : QStringLiteral("Text Filter"))
        << c.Value;
    EXPECT_EQ(Form->mnu_Filter_Greater->isVisible(), c.Number) << c.Value;
    EXPECT_EQ(Form->mnu_Between_N->isVisible(), c.Number) << c.Value;
    EXPECT_EQ(Form->mnu_Contain->isVisible(), !c.Number) << c.Value;
  }
  G().SetCells(G().Col(), 1, QStringLiteral("1.5"));
  Form->PreparePopup();
  EXPECT_EQ(Form->mnu_Filter_Less->text(), QStringLiteral("Lees Than or Equal To 1.5"));
  EXPECT_EQ(Form->mnu_Less_N->text(), QStringLiteral("Lees Than..."));
  EXPECT_EQ(Form->mnu_NotEqual_N->text(), QStringLiteral("Dose Not Equal..."));
}

// The same eight-digit value gets the Date Filter title in the four date columns and the Number
// Filter title elsewhere, including the contact list's cell phone. Between is offered in every one
// of them.
TEST_F(ReportsTest, TheNumbersOfDateColumnsHaveADateFilter) {
  Run(0);
  const struct {
    const char* Column;
    const char* Title;
  } cases[] = {{"date_of_birth_g", "Date Filter"}, {"date_of_birth_h", "Date Filter"},
               {"date_of_death_g", "Date Filter"}, {"date_of_death_h", "Date Filter"},
               {"notes", "Number Filter"}};
  for (const auto& c : cases) {
    G().SetCurrentCell(ReportColumn(QString::fromLatin1(c.Column)), 1);
    G().SetCells(G().Col(), 1, QStringLiteral("19900315"));
    Form->PreparePopup();
    EXPECT_EQ(Form->mnu_Filter->title(), QString::fromLatin1(c.Title)) << c.Column;
    EXPECT_TRUE(Form->mnu_Between_N->isVisible()) << c.Column;
  }
  Run(1);  // the contact list has no dates
  G().SetCurrentCell(ReportColumn(QStringLiteral("cell_phone")), 1);
  G().SetCells(G().Col(), 1, QStringLiteral("19900315"));
  Form->PreparePopup();
  EXPECT_EQ(Form->mnu_Filter->title(), QStringLiteral("Number Filter"));
}

// Birth dates of 1990, 1995 and 2000 for Ali, Sara and Omar.
TEST_F(ReportsTest, BetweenDialogThenTheNextDialogShowsOneBox) {
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("date_of_birth_g"), 19900101));
  ASSERT_TRUE(SetPersonColumn(Ids.Child2, QStringLiteral("date_of_birth_g"), 19950101));
  ASSERT_TRUE(SetPersonColumn(Ids.Child3, QStringLiteral("date_of_birth_g"), 20000101));
  Run(0);
  SetCurrent(QStringLiteral("date_of_birth_g"), QStringLiteral("Ali"));
  bool twoBoxes = false;
  // The filter dialog runs modally, so this zero-delay callback runs inside its event loop, fills
  // the boxes and presses OK. trigger returns only after the dialog has closed.
  QTimer::singleShot(0, [&] {
    Tfrm_Filter* dialog = Form->frm_Filter;
    twoBoxes = dialog->isVisible() && dialog->txt_Value_2->isVisible();
    EXPECT_EQ(dialog->lbl_Promot->text(), QStringLiteral("Enter the smallest number and the greatest number"));
    dialog->txt_Value_1->setText(QStringLiteral("19900101"));
    dialog->txt_Value_2->setText(QStringLiteral("19950101"));
    dialog->bt_Ok->click();
  });
  Form->PreparePopup();
  Form->mnu_Between_N->trigger();
  EXPECT_TRUE(twoBoxes);
  // Between includes both ends: 19900101 to 19950101 keeps Ali and Sara and drops Omar's 2000.
  EXPECT_EQ(Column(QStringLiteral("Name1")), (QStringList{"Ali", "Sara"}));

  bool oneBox = false;
  QTimer::singleShot(0, [&] {
    Tfrm_Filter* dialog = Form->frm_Filter;
    oneBox = dialog->isVisible() && !dialog->txt_Value_2->isVisible();
    EXPECT_EQ(dialog->lbl_Promot->text(), QStringLiteral("Date of Birth G is not equal to :"));
    EXPECT_EQ(dialog->txt_Value_1->text(), QStringLiteral("19900101"));  // the boxes keep their texts
    dialog->bt_Ok->click();
  });
  // Not equal to the value left in the box, 19900101, works on the rows Between left, so only Sara
  // remains.
  Form->mnu_NotEqual_N->trigger();
  EXPECT_TRUE(oneBox);
  EXPECT_EQ(Column(QStringLiteral("Name1")), QStringList{QStringLiteral("Sara")});

  QTimer::singleShot(0, [&] { Form->frm_Filter->bt_Cancel->click(); });
  Form->mnu_Equal_N->trigger();  // cancelled: nothing changes
  EXPECT_EQ(Column(QStringLiteral("Name1")), QStringList{QStringLiteral("Sara")});
  // A cancelled dialog leaves both the rows and the current filter as they were.
  EXPECT_EQ(Form->CurrentFilter.Op, foNotEqual);
}

// The translated caption holds %s and %d. The prompt shows them literally, so the caption is
// inserted as text and not used as a format.
TEST_F(ReportsTest, PromptsInsertTheCaptionAsText) {
  TTransUnit unit;
  unit.Index = 1;
  unit.Source = QStringLiteral("Notes");
  unit.Target = QStringLiteral("%s %d notes");
  Local.SetUnits({unit});
  Run(0);
  SetCurrent(QStringLiteral("notes"), QStringLiteral("Ali"));
  Form->PreparePopup();
  QString prompt;
  QTimer::singleShot(0, [&] {
    prompt = Form->frm_Filter->lbl_Promot->text();
    Form->frm_Filter->bt_Cancel->click();
  });
  Form->mnu_Contain->trigger();
  EXPECT_EQ(prompt, QStringLiteral("%s %d notes is contains :"));
}

TEST_F(ReportsTest, EqualCaptionsKeepEachColumnApart) {
  // Two captions translated alike: the filter button reapplies to the column filtered.
  TTransUnit name, father;
  name.Index = 1;
  name.Source = QStringLiteral("Name");
  name.Target = QStringLiteral("Same");
  father.Index = 2;
  father.Source = QStringLiteral("Father");
  father.Target = QStringLiteral("Same");
  Local.SetUnits({name, father});
  Run(0);
  const int name2 = ReportColumn(QStringLiteral("Name2"));
  EXPECT_EQ(G().Cells(name2, 0), QStringLiteral("Same"));
  SetCurrent(QStringLiteral("Name2"), QStringLiteral("Ali"));
  Form->PreparePopup();
  // The button's two clicks remove and reapply the filter on Name2 only, so the rows stay those
  // with father Ahmad.
  Form->mnu_Filter_Equal->trigger();
  Form->bt_Filter->click();
  Form->bt_Filter->click();
  EXPECT_EQ(Column(QStringLiteral("Name1")), (QStringList{"Ali", "Sara", "Omar"}));
}

TEST_F(ReportsTest, FindSelectsTheNextMatchAndTypingStartsAtTheCurrentCell) {
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("notes"), QStringLiteral("Sarah's note")));
  Run(0);
  G().SetCurrentCell(ReportColumn(QStringLiteral("Name1")), 1);
  // Changing the find text searches from the current cell and without regard to case, so "sar"
  // finds Sara.
  Form->txtFind->setEditText(QStringLiteral("sar"));
  EXPECT_EQ(G().Cells(G().Col(), G().Row()), QStringLiteral("Sara"));
  const QPoint sara(G().Col(), G().Row());
  Form->btFind->click();  // wraps to the row above
  EXPECT_EQ(G().Cells(G().Col(), G().Row()), QStringLiteral("Sarah's note"));
  EXPECT_EQ(G().Row(), RowOf(QStringLiteral("Ali")));
  Form->btFind->click();
  EXPECT_EQ(QPoint(G().Col(), G().Row()), sara);
  // A text with no match leaves the current cell where it was.
  Form->txtFind->setEditText(QStringLiteral("no such text"));
  EXPECT_EQ(QPoint(G().Col(), G().Row()), sara);
}

TEST_F(ReportsTest, FindBringsTheRowAboveAMatchToTheTopUnlessTheMatchIsWellInView) {
  Run(0);
  Form->show();
  // The header and about four rows.
  G().setFixedHeight(G().RowHeights(0) + 4 * G().RowHeights(1) + G().horizontalScrollBar()->sizeHint().height() + 10);
  QApplication::processEvents();
  const int notes = ReportColumn(QStringLiteral("notes"));
  ASSERT_GT(G().RowCount(), 10);
  struct TCase {
    int Top;    // the top row before the find
    int Match;  // the row holding the text
    int TopAfter;
  };
  // From top 1, a match in row 7 brings the row above it, 6, to the top; likewise 2 gives top 1. A
  // match in the top row 5 also scrolls to 4, while a match in the second visible row, 4 under top
  // 3, leaves the top as it is.
  for (const TCase& c : {TCase{1, 7, 6}, TCase{5, 2, 1}, TCase{5, 5, 4}, TCase{3, 4, 3}}) {
    // ClearData empties the cells, so the needle set next is the only match.
    G().Model().ClearData();
    G().SetCells(notes, c.Match, QStringLiteral("needle"));
    G().SetCurrentCell(notes, c.Top);
    G().SetTopRow(c.Top);
    Form->FindInGrid(QStringLiteral("needle"));
    EXPECT_EQ(G().Row(), c.Match);
    EXPECT_EQ(G().TopRow(), c.TopAfter) << "match in row " << c.Match << " from top " << c.Top;
  }
}

TEST_F(ReportsTest, SortTogglesFromDescendingToAscending) {
  Run(0);
  G().SetCurrentCell(ReportColumn(QStringLiteral("Name1")), 1);
  // The first click sorts descending and the second ascending, so each list's ends are the other's
  // in reverse. The last check rules out a column of equal names.
  Form->SortClicked();
  const QStringList descending = Column(QStringLiteral("Name1"));
  Form->SortClicked();
  const QStringList ascending = Column(QStringLiteral("Name1"));
  EXPECT_TRUE(Form->SortDescending == false);
  EXPECT_EQ(descending.first(), ascending.last());
  EXPECT_EQ(descending.last(), ascending.first());
  EXPECT_NE(ascending.first(), ascending.last());
}

// The workbook names the program as the window title does, here in English.
TEST_F(ReportsTest, ExportWritesTheDisplayTextsAsPlainStrings) {
  const TestSupport::TBuiltinLanguage english(QStringLiteral("english.local"));
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("notes"), QStringLiteral("=1+1")));
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("is_dead"), 1));
  Run(0);
  TSaveDialogs dialogs;
  // With no export folder remembered, the offered path is the tree's folder plus the report title
  // and .xlsx.
  Options.ExportFolder.clear();  // no export yet: the tree's folder
  dialogs.Answer = HomeFolder() + QStringLiteral("/persons.xlsx");
  SetFileDialogs(&dialogs);
  QString opened;
  // The shell opener records the file instead of opening it. Both hooks are reset right after the
  // export, so later tests do not inherit them.
  SetShellOpener([&](const QString& file) {
    opened = file;
    return true;
  });
  Form->mnu_Save_As_Excel->trigger();
  SetShellOpener({});
  SetFileDialogs(nullptr);
  EXPECT_EQ(dialogs.Offered, QFileInfo(TreeFilePath).absolutePath() + QStringLiteral("/Person list.xlsx"));
  ASSERT_EQ(opened, dialogs.Answer);
  const QString sheet = Unzipped(opened, QStringLiteral("xl/worksheets/sheet1.xml"));
  const QString strings = sheet + Unzipped(opened, QStringLiteral("xl/sharedStrings.xml"));
  ASSERT_FALSE(sheet.isEmpty());
  // No <f> element means that "=1+1" was written as a string and not as a formula. The hidden id
  // column and the raw True are left out, while the grid itself still holds the raw m.
  EXPECT_FALSE(sheet.contains(QStringLiteral("<f>")));
  for (const char* text : {"Person list", "Talmir Veroq", "Male", "Female", "Yes", "No", "=1+1", "Ahmad"})
    EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
  EXPECT_FALSE(strings.contains(QStringLiteral("Talmr")));
  EXPECT_FALSE(strings.contains(Ids.Child1));  // the hidden id column
  EXPECT_FALSE(strings.contains(QStringLiteral(">True<")));
  EXPECT_EQ(G().Cells(ReportColumn(QStringLiteral("gender")), RowOf(QStringLiteral("Ali"))), QStringLiteral("m"));
}

TEST_F(ReportsTest, PreviewShowsThePersonListWithDisplayTextsInLandscape) {
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("is_dead"), 1));
  Run(0);
  bool shown = false;
  QTimer::singleShot(0, [&] {
    // The preview runs modally; this callback checks it and rejects it so that trigger returns.
    TfrmGPPreview* preview = Form->gPrint.PreviewWindow();
    ASSERT_NE(preview, nullptr);
    shown = preview->isVisible();
    preview->reject();
  });
  Form->mnu_Preview->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(Form->gPrint.Title.Caption(), QStringLiteral("Person list"));
  EXPECT_EQ(Form->gPrint.Footer.Caption(), QStringLiteral("Talmr Verk"));
  EXPECT_EQ(Form->gPrint.Orientation(), poLandscape);

  // Only the name, gender and deceased columns, so that they fit on the page.
  const QList<int> printed{ReportColumn(QStringLiteral("Name1")), ReportColumn(QStringLiteral("gender")),
                           ReportColumn(QStringLiteral("is_dead"))};
  for (int col = 1; col < G().ColCount(); ++col)
    if (!printed.contains(col)) G().SetColWidths(col, -1);
  // Printing goes to a PDF file at 150 dpi through a port without a printer name. pdftotext then
  // extracts the text, so the display words can be looked for.
  TQtPrinterPort port;
  port.SetPrinterName(QString());
  port.SetResolution(150);
  port.SetOutputFileName(HomeFolder() + QStringLiteral("/persons.pdf"));
  port.SetOrientation(QPageLayout::Landscape);
  SetPrinterPort(&port);
  Form->gPrint.BuildPages();
  QPainter* canvas = port.BeginDoc();
  ASSERT_NE(canvas, nullptr);
  Form->gPrint.SetCurrentPage(1);
  Form->gPrint.RenderPage(*canvas, 1);
  ASSERT_TRUE(port.EndDoc());
  SetPrinterPort(nullptr);
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {port.OutputFileName(), QStringLiteral("-")});
  pdftotext.waitForFinished(60000);
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  for (const char* shownText : {"Person list", "Talmr Verk", "Sara", "Male", "Female", "Yes", "No"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(shownText))) << shownText;
}

// In English every caption of the person list fits its column on one line: on screen beside the
// sort mark, and on paper in the print header font, which is larger. The footer names the program
// as its title does.
TEST_F(ReportsTest, EnglishPersonListCaptionsFitTheirColumnsOnScreenAndOnPaper) {
  const TestSupport::TBuiltinLanguage english(QStringLiteral("english.local"));
  Run(0);
  // On screen a caption needs its width plus 18 pixels for the sort mark. On paper it needs the
  // print font scaled to screen dpi, with a leading space and 2 pixels. Columns 5 or fewer pixels
  // wide are hidden and skipped, and more than 20 visible ones must be checked.
  const QFontMetricsF screen(G().ColHeaderFont);
  QFont printFont = G().ColHeaderFont;
  FixPrintFont(printFont);
  const QFontMetricsF paper(DeviceFont(printFont, kScreenPixelsPerInch));
  int checked = 0;
  for (int col = G().FixedCols(); col < G().ColCount(); ++col) {
    if (G().ColWidths(col) <= 5) continue;
    const QString caption = G().Cells(col, 0);
    SCOPED_TRACE(caption.toStdString());
    EXPECT_LE(screen.horizontalAdvance(caption) + 18, G().ColWidths(col));
    EXPECT_LE(paper.horizontalAdvance(u' ' + caption) + 2, G().ColWidths(col));
    ++checked;
  }
  EXPECT_GT(checked, 20);
  EXPECT_EQ(G().Cells(ReportColumn(QStringLiteral("family_nickname")), 0), QStringLiteral("Family Nickname"));
  QTimer::singleShot(0, [&] { Form->gPrint.PreviewWindow()->reject(); });
  Form->mnu_Preview->trigger();
  EXPECT_EQ(Form->gPrint.Footer.Caption(), QStringLiteral("Talmir Veroq"));
}

namespace {

// A text as read back from a PDF and as shown, compared alike: letters in their base forms (the
// PDF holds Arabic presentation forms and Latin ligatures), without direction marks, joiners and
// white space (the reader puts blanks where glyphs of one word stand apart).
QString Comparable(const QString& text) {
  QString plain = text.normalized(QString::NormalizationForm_KC);
  plain.remove(QRegularExpression(QStringLiteral("[\u200B-\u200F\u202A-\u202E\u2066-\u2069\\s]")));
  return plain;
}

}  // namespace

// Every column of the person list on screen is printed whole on some page, in each language, the
// window having been made before the language was chosen (as after a switch in the program): each
// caption is in the PDF, and each header row is as high as its captions laid out on the paper, the
// one of a column the user narrowed until its caption takes two lines too.
TEST_F(ReportsTest, EveryShownColumnIsPrintedWholeInEveryLanguage) {
  for (const char* file : {"arabic.local", "english.local", "persian.local", "urdu.local"}) {
    SCOPED_TRACE(file);
    const TestSupport::TBuiltinLanguage language(QString::fromLatin1(file));
    Run(0);
    const int narrowed = ReportColumn(QStringLiteral("family_name"));
    // Narrowing family_name to 60 pixels makes its caption wrap, which is checked below as about
    // two lines.
    G().SetColWidths(narrowed, 60);
    TWubGridPrintL& print = Form->gPrint;
    TQtPrinterPort port;
    port.SetPrinterName(QString());
    port.SetResolution(150);
    port.SetOutputFileName(HomeFolder() + QStringLiteral("/persons-%1.pdf").arg(QString::fromLatin1(file)));
    port.SetOrientation(QPageLayout::Landscape);
    SetPrinterPort(&port);
    print.BuildPages();
    // The installed cell painter is kept and called first, so every cell is drawn as usual before
    // a header cell is measured. It is put back after printing.
    const auto shown = print.OnDrawCell;
    QStringList captions;   // of the header cells printed
    double narrowedLines = 0;  // the narrowed caption's lines on paper
    print.OnDrawCell = [&](QPainter& canvas, TCell& cell, int row, int col, double zoom, bool& draw) {
      shown(canvas, cell, row, col, zoom, draw);
      if (row != 0) return;
      captions << cell.Text;
      canvas.save();
      canvas.setFont(DeviceFont(cell.Font, canvas.device()->logicalDpiY()));
      const QRectF text = cell.Rect.adjusted(1, 1, -1, -1);
      // The height the wrapped caption needs inside the cell less a margin of 1 on each side, in
      // the cell font at the canvas dpi. Dividing it by the one-line height counts the narrowed
      // caption's lines.
      const double needed = canvas.boundingRect(text, print.HeaderTextFlags(), u' ' + cell.Text).height();
      const int oneLine = print.HeaderTextFlags() & ~Qt::TextWordWrap;
      if (col == narrowed) narrowedLines = needed / canvas.boundingRect(text, oneLine, u' ' + cell.Text).height();
      canvas.restore();
      // The 1e-6 absorbs floating-point rounding.
      EXPECT_GE(cell.Rect.height() - 2 + 1e-6, needed) << cell.Text.toStdString();
    };
    QPainter* canvas = port.BeginDoc();
    ASSERT_NE(canvas, nullptr);
    for (int page = 1; page <= print.PageCount(); ++page) {
      if (page > 1) {
        // Each page after the first starts a new page in the PDF.
        ASSERT_TRUE(port.NewPage());
      }
      print.SetCurrentPage(page);
      print.RenderPage(*canvas, 1);
    }
    ASSERT_TRUE(port.EndDoc());
    SetPrinterPort(nullptr);
    print.OnDrawCell = shown;
    EXPECT_GE(narrowedLines, 1.9);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {port.OutputFileName(), QStringLiteral("-")});
    pdftotext.waitForFinished(60000);
    const QString text = Comparable(QString::fromUtf8(pdftotext.readAllStandardOutput()));
    QStringList onScreen;
    for (int col = G().FixedCols(); col < G().ColCount(); ++col) {
      if (G().ColWidths(col) <= 5) continue;
      const QString caption = TrimText(G().Cells(col, 0));
      onScreen << caption;
      // The narrowed caption's two lines stand among the other captions' line.
      if (col != narrowed) {
        EXPECT_TRUE(text.contains(Comparable(caption))) << caption.toStdString();
      }
    }
    // The header captions printed, in page order, equal the visible screen captions, so each shown
    // column is printed once and in screen order.
    EXPECT_EQ(captions, onScreen);
  }
}

// A language chosen through the program's own path (the options dialog's), from the window's
// creation in Arabic on; the program's start-up language again after.
class ReportsLanguageTest : public ReportsTest {
 protected:
  void SetUp() override {
    // Arabic is applied before the window is made, so the window is created in that language.
    ApplyLanguage(BuiltinLanguageResource(QStringLiteral("arabic.local")));
    ReportsTest::SetUp();
  }
  void TearDown() override {
    ReportsTest::TearDown();
    // Restores the application font and the left-to-right direction after the languages the test
    // chose.
    ApplyLanguageFont();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  }
  static void Choose(const char* file) { ApplyLanguage(BuiltinLanguageResource(QString::fromLatin1(file))); }
};

TEST_F(ReportsLanguageTest, TheTitleIsTheMenuCaptionWithoutItsAcceleratorMark) {
  const struct {
    const char* File;
    QString Title;
  } cases[] = {{"arabic.local", u"التقارير"_qs},
               {"english.local", u"Reports"_qs},
               {"persian.local", u"گزارش‌ها"_qs},
               {"urdu.local", u"رپورٹیں"_qs}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    // Choosing a language retitles the window that is already open.
    Choose(c.File);
    EXPECT_EQ(Form->windowTitle(), c.Title);
  }
}

TEST_F(ReportsLanguageTest, AfterASwitchToUrduEveryTextIsDrawnInTheApplicationFont) {
  Run(0);
  Choose("urdu.local");
  // Lets the font-change events reach the widgets before the report is run again.
  QApplication::processEvents();  // the new application font reaches the widgets
  Run(0);
  const QStringList families = QApplication::font().families();
  ASSERT_TRUE(families.contains(LanguageLetters(QStringLiteral("Urdu")).Family));
  EXPECT_EQ(Form->lbl_Title->font().families(), families);
  EXPECT_TRUE(Form->lbl_Title->font().bold());
  EXPECT_EQ(Form->lst_Report->font().families(), families);
  EXPECT_EQ(G().font().families(), families);
  EXPECT_EQ(G().ColHeaderFont.families(), families);
  EXPECT_EQ(G().RowHeaderFont.families(), families);
  // The header row is as high as in a window made in Urdu.
  const int switched = G().RowHeights(0);
  Form.reset();
  Form = std::make_unique<Tfrm_Reports>();
  ShowReports();
  Run(0);
  EXPECT_EQ(switched, G().RowHeights(0));
}

// The reports window opened from the main form's menu, then another tree opened.
class ReportsMainWindowTest : public FamilyTreeTest {
 protected:
  void SetUp() override {
    // Keeps the fixture's tree file, then creates a second tree whose Child1 is renamed Second so
    // that the two trees can be told apart. The database is closed, so tests open trees through
    // Coordinator as the program does.
    FamilyTreeTest::SetUp();
    FirstFile = TreeFilePath;
    TFamilyIds other;
    ASSERT_TRUE(CreateFamilyTree(HomeFolder() + QStringLiteral("/second.vrq"), other));
    ASSERT_TRUE(SetPersonColumn(other.Child1, QStringLiteral("person_name"), QStringLiteral("Second")));
    CloseTreeDatabase();
  }
  void TearDown() override {
    // The main window is shut down before the fixture closes the tree.
    Main.Shutdown();
    FamilyTreeTest::TearDown();
  }
  QString FirstFile;
  TfrmFamilyMain Main;
};

TEST_F(ReportsMainWindowTest, OpeningAnotherTreeClearsTheReport) {
  ASSERT_TRUE(Coordinator().OpenTreeFile(FirstFile, false, TTreeProperty()));
  ASSERT_TRUE(Main.mnu_Reports_Show->isEnabled());
  Main.mnu_Reports_Show->trigger();
  Tfrm_Reports* form = ReportsForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  form->RunSelectedReport();
  TWubGrid& grid = *form->G;
  ASSERT_GT(grid.RowCount(), 5);
  grid.SetCurrentCell(ReportColumn(QStringLiteral("gender")), 1);
  form->SetFilter({QStringLiteral("s"), foEqual, QStringLiteral("m"), {}});
  ASSERT_TRUE(form->bt_Filter->isChecked());

  // Opening the second tree clears the grid, the title, the filter button and ReportTable.
  ASSERT_TRUE(Coordinator().OpenTreeFile(HomeFolder() + QStringLiteral("/second.vrq"), false, TTreeProperty()));
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_TRUE(grid.Cells(1, 1).isEmpty());
  EXPECT_TRUE(form->lbl_Title->text().isEmpty());
  EXPECT_FALSE(form->bt_Filter->isEnabled());
  EXPECT_TRUE(ReportTable.isEmpty());
  // Toggling the filter button after the switch finds no stored rows, so the grid stays empty.
  form->FilterToggled(false);  // never rebuilds the first tree's list
  form->FilterToggled(true);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_TRUE(grid.Cells(1, 1).isEmpty());

  // Showing and running again reads the second tree, as its renamed person proves.
  Main.mnu_Reports_Show->trigger();
  form->RunSelectedReport();
  bool second = false;
  for (int row = 1; row < grid.RowCount(); ++row) second |= grid.Cells(ReportColumn(QStringLiteral("Name1")), row) == "Second";
  EXPECT_TRUE(second);
}

// Closing the main window ends the program: every window is hidden first, and the reports window,
// the rows of every grid and the quick-access cache are left to the end of the process instead of
// being freed one by one, while the tree is closed as before.
TEST_F(ReportsMainWindowTest, ClosingTheMainWindowLeavesTheReportsToTheProgramEnd) {
  ASSERT_TRUE(Coordinator().OpenTreeFile(FirstFile, false, TTreeProperty()));
  Main.show();
  Main.mnu_Reports_Show->trigger();
  const QPointer<Tfrm_Reports> form = ReportsForm();
  ASSERT_FALSE(form.isNull());
  form->RunSelectedReport();
  ASSERT_GT(form->G->RowCount(), 5);
  // The quick-access cache must be non-empty, so that its emptying on close can be checked.
  ASSERT_GT(QuickAccessCount(), 0);
  // A list window of the program: a window of its own holding a grid of rows.
  QWidget listWindow(&Main, Qt::Window);
  // A second grid of 1000 rows in a window of its own shows that every grid is emptied on close,
  // not only the report grid.
  const QPointer<TWubGrid> listGrid = new TWubGrid(&listWindow);
  listGrid->Model().SetRowCount(1000);
  for (int row = 1; row < 1000; ++row) listGrid->Model().SetCells(2, row, QString::number(row));
  listWindow.show();

  // The form must outlive the main window, having been detached: it has no parent and is hidden.
  EXPECT_TRUE(Main.close());
  ASSERT_FALSE(form.isNull());  // not destroyed with the main window
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->parent(), nullptr);
  // Each grid keeps its header and one empty row; its rows were handed over, not freed.
  for (const TWubGrid* grid : {form->G, listGrid.data()}) {
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->RowCount(), grid->Model().FixedRows() + 1);
    EXPECT_TRUE(grid->Model().Cells(2, grid->Model().FixedRows()).isEmpty());
  }
  EXPECT_EQ(ReportsForm(), nullptr);
  EXPECT_EQ(ReportGrid, nullptr);
  EXPECT_TRUE(ReportTable.isEmpty());
  EXPECT_EQ(QuickAccessCount(), 0);
  EXPECT_FALSE(IsTreeOpen());
  for (QWidget* window : QApplication::topLevelWidgets()) EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
  // The form was detached from the main window, so the test deletes it itself.
  delete form.data();
}

}  // namespace

// Every cell of the three reports on the family tree with name parts and two persons' details, ids
// written by their fixture names: the rows, their order and their texts.
class ReportRowsTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    // Sets name parts, a birth date and a deceased flag on the fixture persons, so that the
    // expected rows below can show them.
    ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("nickname"), QStringLiteral("Abu Hasan")));
    ASSERT_TRUE(SetPersonColumn(Ids.Child2, QStringLiteral("cognomen"), QStringLiteral("Umm Ali")));
    ASSERT_TRUE(SetPersonColumn(Ids.Child3, QStringLiteral("date_of_birth_g"), 19900215));
    ASSERT_TRUE(SetPersonColumn(Ids.Father, QStringLiteral("is_dead"), 1));
    const QStringList columns = {QStringLiteral("person_Id"),    QStringLiteral("cell_phone"),
                                 QStringLiteral("email"),        QStringLiteral("address"),
                                 QStringLiteral("net_accounts")};
    // Child1 gets full details and Wife1 only a cell phone, so the contact and address lists show
    // exactly these two. Each insert must report one row.
    ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftDetails"), columns,
                              {Ids.Child1, QStringLiteral("0500"), QStringLiteral("ali@example.org"),
                               QStringLiteral("city=Jeddah\ncountry=KSA"), QStringLiteral("site=ali.example.org")}),
              1);
    ASSERT_EQ(dm.InsertRecord(QStringLiteral("ftDetails"), columns.mid(0, 2), {Ids.Wife1, QStringLiteral("0600")}), 1);
  }
  // The texts of every row of the grid from column 1 on, joined by "|", the ids by their names.
  QStringList Shown() {
    const QList<std::pair<QString, const char*>> names = {
        {Ids.GlobalParent, "<GlobalParent>"}, {Ids.Section, "<Section>"}, {Ids.Grandfather, "<Grandfather>"},
        {Ids.Father, "<Father>"},             {Ids.Wife1, "<Wife1>"},     {Ids.Wife2, "<Wife2>"},
        {Ids.Child1, "<Child1>"},             {Ids.Child2, "<Child2>"},   {Ids.Child3, "<Child3>"},
        {Ids.MilkMother, "<MilkMother>"},     {Ids.MilkDaughter, "<MilkDaughter>"}};
    QStringList rows;
    for (int row = 0; row < G().RowCount(); ++row) {
      QStringList cells;
      for (int col = 1; col < G().ColCount(); ++col) {
        QString text = G().Cells(col, row);
        // A cell equal to a fixture id is replaced by its name. Empty ids are skipped so that
        // empty cells do not turn into names.
        for (const auto& [id, name] : names)
          if (!id.isEmpty() && text == id) text = QString::fromUtf8(name);
        cells << text;
      }
      rows << cells.join(QLatin1Char('|'));
    }
    return rows;
  }
};

TEST_F(ReportRowsTest, EveryReportShowsItsRowsInTheOrderRead) {
  const QString out = QStringLiteral("خارج الشجرة");  // the pseudo-root's name
  const QStringList persons = {
      "Person Id|Name|Father|Grandfather|Great grandfather|Other Name|Family Name|Nickname|Cognomen|"
      "Older Family Name|Family Nickname|Gender|Date of Birth G|Date of Birth H|Date of Death G|Date of Death H|"
      "Birth Place|Death Place|Deceased|Family Group|Summary|Notes|Last Modified Date|Last Modified By",
      "<GlobalParent>|" + out + "||||||||||m|||||||False|||||",
      "<Section>|Clan||||||||||m|||||||False|||||",
      "<Grandfather>|Salim|Clan||||Qasim|||||m|||||||False|||||",
      "<Father>|Ahmad|Salim|Clan|||Qasim|||||m|||||||True|||||",
      "<Wife1>|Fatima|" + out + "||||Nasser|||||f|||||||False|||||",
      "<Wife2>|Maryam|" + out + "|||||||||f|||||||False|||||",
      "<Child1>|Ali|Ahmad|Salim|Clan||Qasim|Abu Hasan||||m|||||||False|||||",
      "<Child2>|Sara|Ahmad|Salim|Clan||Qasim||Umm Ali|||f|||||||False|||||",
      "<Child3>|Omar|Ahmad|Salim|Clan||Qasim|||||m|19900215||||||False|||||",
      "<MilkMother>|Huda|" + out + "|||||||||f|||||||False|||||",
      "<MilkDaughter>|Nadia||||||||||f|||||||False|||||",
  };
  const QStringList contacts = {
      "person_id|Name|Father|Grandfather|Great grandfather|Family Name|Cell Phone|Home Phone|Email|Identity No",
      "<Wife1>|Fatima|" + out + "|||Nasser|0600|||",
      "<Child1>|Ali|Ahmad|Salim|Clan|Qasim|0500||ali@example.org|",
  };
  // Child1's stored address lines "city=Jeddah" and "country=KSA" give Jeddah and KSA in the City
  // and Country columns, while the Address column holds both values with a blank line between
  // them. The stored net account "site=ali.example.org" is shown as "site: ali.example.org".
  const QStringList addresses = {
      "Person Id|Name|Father|Grandfather|Great grandfather|Family Name|Address|City|Country|Work Address|Net Accounts",
      "<Wife1>|Fatima|" + out + "|||Nasser|||||",
      "<Child1>|Ali|Ahmad|Salim|Clan|Qasim|Jeddah\n\nKSA|Jeddah|KSA||site: ali.example.org",
  };
  const QStringList* expected[] = {&persons, &contacts, &addresses};
  for (int report = 0; report < 3; ++report) {
    Run(report);
    EXPECT_EQ(Shown(), *expected[report]) << report;
    // Each row keeps its person's row number as the key.
    const int idCol = ReportColumn(QStringLiteral("person_id"));
    // Each row's key is its person's oid, looked up by the person_id in that row.
    for (int row = 1; row < G().RowCount(); ++row)
      EXPECT_EQ(G().RowKey(row), dm.QueryToTable(QStringLiteral("SELECT oid FROM ftPerson WHERE person_id = ?"),
                                                 {G().Cells(idCol, row)})
                                     .value(1)
                                     .value(0)
                                     .toInt())
          << report << " " << row;
  }
  // The person list filtered and the filter removed: the same rows, read last.
  Run(0);
  SetCurrent(QStringLiteral("gender"), QStringLiteral("Ali"));
  // The female filter keeps Wife1, Wife2, Sara, MilkMother and MilkDaughter, which makes 5. After
  // Ali is renamed, removing the filter shows the rows read earlier, unchanged.
  Form->SetFilter({QStringLiteral("s"), foEqual, QStringLiteral("f"), {}});
  ASSERT_EQ(DataRows(), 5);
  ASSERT_TRUE(SetPersonColumn(Ids.Child1, QStringLiteral("person_name"), QStringLiteral("Renamed")));
  Form->bt_Filter->click();
  EXPECT_EQ(Shown(), persons);
}
