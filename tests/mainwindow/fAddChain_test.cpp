// Splitting a lineage sentence and the add-chain dialog on the family fixture.
#include "mainwindow/fAddChain.h"

#include "controls/WubControls.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Kinship.h"
#include "database/uVeroq_Db_Names.h"
#include "tests/database/FamilyFixture.h"

#include <gtest/gtest.h>

#include <QRadioButton>

namespace {

// Cuts happen at each separator regardless of case and at typed commas. With an empty separator in
// the list, the double space in Ali  Hasan also cuts, while a line break never does. A leading
// comma gives an empty first piece, and the returned count must equal the pieces minus one.
TEST(SplitNameChain, CutsAtSeparatorsAndTypedCommas) {
  const QStringList english{"son of", "daughter of"};
  const QStringList withEmptyLine{"son of", ""};
  const struct {
    const char* text;
    QStringList separators;
    QStringList pieces;
  } cases[] = {
      {"A son of B SON OF C", english, {"A", "B", "C"}},
      {"Ali  Hasan", english, {"Ali  Hasan"}},
      {"Ali  Hasan", withEmptyLine, {"Ali", "Hasan"}},
      {"Ali, Hasan son of Omar", english, {"Ali", "Hasan", "Omar"}},
      {",Ali son of Omar", english, {"", "Ali", "Omar"}},
      {"Ali\nson of Omar", english, {"Ali\nson of Omar"}},
  };
  for (const auto& c : cases) {
    QStringList pieces;
    const int commas = SplitNameChain(QString::fromUtf8(c.text), pieces, c.separators);
    EXPECT_EQ(commas, pieces.size() - 1) << c.text;
    EXPECT_EQ(pieces, c.pieces) << c.text;
  }
}

class AddChainTest : public FamilyTreeTest {
 protected:
  // The persons of the chain from the last inserted (the son) up to the father given.
  QStringList ChainNames(QString Id) {
    QStringList names;
    // Follows father links from Id until the given father or an empty id, so names come out
    // youngest first.
    for (; !Id.isEmpty() && Id != Ids.Father; Id = GetFatherId(Id)) names << GetPersonName(Id);
    return names;
  }
  TfrmAddChain Dialog;
};

TEST_F(AddChainTest, InsertsTheOldestFirstUnderTheParentAndRewritesAbiInSentences) {
  Dialog.Prepare();
  Dialog.FatherId = Ids.Father;
  // The sentence is cut at commas. C is inserted first under the father and A last, so A's chain
  // reads A, then the rewritten أبو بكر, then C.
  Dialog.txtChainPath->SetText(QStringLiteral("A, أبي بكر, C"));
  Dialog.btOkClick();
  EXPECT_EQ(ChainNames(Dialog.LastPersonId), QStringList({"A", "أبو بكر", "C"}));
  EXPECT_EQ(GetGender(Dialog.LastPersonId), QStringLiteral("m"));
  // The new persons are male and take the father's last name.
  EXPECT_EQ(PersonColumn(Dialog.LastPersonId, "last_name").toString(), PersonColumn(Ids.Father, "last_name").toString());
}

TEST_F(AddChainTest, TheListModeSkipsBlankLinesAndKeepsNamesAsTyped) {
  Dialog.Prepare();
  Dialog.rbList->click();
  Dialog.FatherId = Ids.Father;
  // In list mode each non-blank line is one name, taken as typed without the rewrite. A second
  // Prepare keeps list mode selected.
  Dialog.txtChainList->SetText(QStringLiteral("A\n\nأبي بكر\n  \nC"));
  Dialog.btOkClick();
  EXPECT_EQ(ChainNames(Dialog.LastPersonId), QStringList({"A", "أبي بكر", "C"}));
  Dialog.Prepare();
  EXPECT_TRUE(Dialog.rbList->isChecked());
}

// A write of the chain's second person refused: its insert, or the copy of the family names that
// completes the person. The chain stops, the older person is kept and nothing of the refused one.
TEST_F(AddChainTest, AFailedWriteStopsTheChainKeepsTheOlderPersonsAndIsReported) {
  // Each trigger aborts a write to the row named B, one on insert and one on update, so B is
  // refused at either step.
  const char* const triggers[] = {
      "CREATE TRIGGER refuse BEFORE INSERT ON ftPerson WHEN NEW.person_name = 'B' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END",
      "CREATE TRIGGER refuse BEFORE UPDATE ON ftPerson WHEN OLD.person_name = 'B' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END",
  };
  for (const char* trigger : triggers) {
    SCOPED_TRACE(trigger);
    // Clears the persons left by the previous round before the next trigger is added.
    ASSERT_TRUE(dm.ExecSql(QStringLiteral("DELETE FROM ftPerson WHERE person_name IN ('A', 'B', 'C')")));
    ASSERT_TRUE(dm.ExecSql(QString::fromLatin1(trigger)));
    Recorder.Texts.clear();
    Dialog.Prepare();
    Dialog.rbList->click();
    Dialog.FatherId = Ids.Father;
    Dialog.txtChainList->SetText(QStringLiteral("A\nB\nC"));
    Dialog.btOkClick();
    // Only C, inserted before B, remains. A count of zero for A and B shows that even a B row
    // inserted before its update failed is gone.
    EXPECT_EQ(ChainNames(Dialog.LastPersonId), QStringList({"C"}));
    TQuery q;
    ASSERT_TRUE(dm.OpenQuery(q, QStringLiteral("SELECT COUNT(*) FROM ftPerson WHERE person_name IN ('A', 'B')")));
    EXPECT_EQ(q.AsInteger(0), 0);
    EXPECT_EQ(Recorder.Texts, QStringList({"Can't add the lineage. The persons added before the failure are kept."}));
    ASSERT_TRUE(dm.ExecSql(QStringLiteral("DROP TRIGGER refuse")));
  }
}

}  // namespace
