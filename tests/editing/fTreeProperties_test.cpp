// The tree properties window on the family fixture: the statistics table, OK enabled only by a
// change, hide_about kept through OK, and the description stored as a rich-text stream that the
// older versions' streams share.
#include "editing/fTreeProperties.h"

#include "controls/WubControls.h"
#include "controls/wubGrid.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Props.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/uLocal.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

// Reads the raw description bytes of tree info row 1, or an empty array when the query fails or
// finds no row.
QByteArray StoredDescription() {
  TQuery query;
  return dm.OpenQuery(query, QStringLiteral("SELECT description FROM ftTreeInfo WHERE oid = 1")) && !query.Eof()
             ? query.Value(QStringLiteral("description")).toByteArray()
             : QByteArray();
}

class TreePropertiesTest : public FamilyTreeTest {
 protected:
  // The window is closed before the base fixture tears the tree down.
  void TearDown() override {
    Window.close();
    FamilyTreeTest::TearDown();
  }
  TfrmProperty Window;
};

TEST_F(TreePropertiesTest, StatisticsOfTheFamilyTree) {
  Window.show();
  // Each entry joins a row's caption and value with '|'. The values keep the padding the grid
  // shows.
  const QStringList expected = {"Records:|11",  "Sections:|  2", "Persons:|  9", "Males:|    4",
                                "Females:|    5", "Mariage Relationships:|2", "Pictures:|0"};
  QStringList shown;
  // Row 0 is left out.
  for (int row = 1; row < Window.gStat->RowCount(); ++row)
    shown << Window.gStat->Cells(0, row) + '|' + Window.gStat->Cells(1, row);
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(Window.gStat->ColWidths(0), 150);
  EXPECT_TRUE(Window.lblFileName->text().contains("family.vrq"));
  EXPECT_EQ(Window.txtFilePath->text(), TreeFilePath);
}

// In the right-to-left window the file name is read before its ".vrq", Arabic name or Latin.
TEST_F(TreePropertiesTest, FileNameIsReadBeforeItsExtension) {
  // The direction is set for the whole application and put back after the loop, since later tests
  // share it.
  QApplication::setLayoutDirection(Qt::RightToLeft);
  const struct {
    QString File;
    QStringList LeftToRight;  // the parts as they stand from left to right
  } cases[] = {{u"عائلتي.vrq"_qs, {"vrq", u"عائلتي"_qs}}, {"tree.vrq", {"tree", "vrq"}}};
  for (const auto& c : cases) {
    // Each case closes the current tree and creates a new one under the case's file name,
    // refilling Ids.
    CloseTreeDatabase();
    ASSERT_TRUE(CreateFamilyTree(TestSupport::HomeFolder() + '/' + c.File, Ids));
    TfrmProperty window;
    window.show();
    const QString shown = window.lblFileName->text();
    EXPECT_TRUE(shown.contains(c.File));
    EXPECT_TRUE(TestSupport::PartsShownLeftToRight(shown, c.LeftToRight, Qt::RightToLeft)) << c.File.toStdString();
  }
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(TreePropertiesTest, OkStaysDisabledWithoutAChange) {
  // On a first show with nothing changed, OK is off, and Cancel leaves Confirmed false.
  Window.show();
  EXPECT_FALSE(Window.bt_Ok->isEnabled());
  EXPECT_TRUE(Window.Panel3->isHidden());
  Window.bt_Cancel->click();
  EXPECT_FALSE(Window.Confirmed);

  const std::function<void(TfrmProperty&)> changes[] = {
      [](TfrmProperty& w) { QTest::keyClicks(w.txtTreeName, "x"); },
      [](TfrmProperty& w) { QTest::keyClicks(w.txtOwnerName, "x"); },
      [](TfrmProperty& w) { QTest::keyClicks(w.rtfDescription, "x"); },
      [](TfrmProperty& w) { w.chkShowAbout->click(); },
  };
  // Each change is tried on a fresh show after a Cancel. OK must be off before the change and on
  // after it.
  for (const auto& change : changes) {
    Window.show();
    ASSERT_FALSE(Window.bt_Ok->isEnabled());
    change(Window);
    EXPECT_TRUE(Window.bt_Ok->isEnabled());
    Window.bt_Cancel->click();
  }
}

TEST_F(TreePropertiesTest, HideAboutSurvivesAnOk) {
  // The stored row says hide, while the in-memory property says show. After OK the property holds
  // true, so OK takes hide_about from the stored row, and writing it back keeps it.
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("UPDATE ftTreeInfo SET hide_about = 1 WHERE oid = 1")));
  CurrentTreeProperty.hide_about = false;
  Window.show();
  QTest::keyClicks(Window.txtOwnerName, "z");
  Window.bt_Ok->click();
  ASSERT_TRUE(Window.Confirmed);
  EXPECT_TRUE(CurrentTreeProperty.hide_about);
  ASSERT_TRUE(WriteTreeInfo(CurrentTreeProperty));
  TTreeProperty read;
  ReadTreeProperty(read);
  EXPECT_TRUE(read.hide_about);
  EXPECT_EQ(read.owner_name, Window.txtOwnerName->Text());
}

TEST_F(TreePropertiesTest, DescriptionsOfOlderVersionsShowAndOkStoresTheStream) {
  // A rich-text description from the source tree is stored as raw bytes. It must show its Arabic
  // text and must not count as a change.
  QFile fixture(QStringLiteral(VEROQ_SOURCE_DIR "/tests/editing/data/arabic_codepage.rtf"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("UPDATE ftTreeInfo SET description = ? WHERE oid = 1"), {fixture.readAll()}));
  Window.show();
  EXPECT_TRUE(Window.rtfDescription->toPlainText().startsWith(QString::fromUtf8("شجرة العائلة\nمحمد بن أحمد")));
  EXPECT_FALSE(Window.bt_Ok->isEnabled());

  Window.rtfDescription->setPlainText(QString::fromUtf8("وصف جديد"));
  // After new text and OK, writing stores the description as an RTF stream, and a fresh show reads
  // it back as the same plain text.
  Window.bt_Ok->click();
  ASSERT_TRUE(WriteTreeInfo(CurrentTreeProperty));
  EXPECT_TRUE(StoredDescription().startsWith("{\\rtf1")) << StoredDescription().constData();
  Window.show();
  EXPECT_EQ(Window.rtfDescription->toPlainText(), QString::fromUtf8("وصف جديد"));
}

// A description an earlier build stored as HTML still loads.
TEST_F(TreePropertiesTest, HtmlDescriptionsStillLoad) {
  // HTML markup is read as rich text, so only its text, "old text", remains.
  ASSERT_TRUE(dm.ExecSql(QStringLiteral("UPDATE ftTreeInfo SET description = ? WHERE oid = 1"),
                         {QByteArray("<html><body><p><b>old</b> text</p></body></html>")}));
  Window.show();
  EXPECT_EQ(Window.rtfDescription->toPlainText(), "old text");
}

// Cancel leaves the description out of a later write: what the user abandoned is not stored.
TEST_F(TreePropertiesTest, CancelledDescriptionIsNotWritten) {
  Window.show();
  // The text is set and then cancelled; a later write of the current property must not contain it.
  Window.rtfDescription->setPlainText(QStringLiteral("abandoned"));
  Window.bt_Cancel->click();
  ASSERT_TRUE(WriteTreeInfo(CurrentTreeProperty));
  EXPECT_FALSE(StoredDescription().contains("abandoned"));
}

}  // namespace
