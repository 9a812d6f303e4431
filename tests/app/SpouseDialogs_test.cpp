// The two dialogs of the tree that ask about a spouse, as a user meets them: the second-parent
// dialog after a son is added under a man with two wives reads in the language's direction with
// every row whole, and Return after the name in the new-spouse dialog (F8) confirms it.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "controls/WubControls.h"
#include "controls/wubGrid.h"
#include "database/uVeroq_Db_Names.h"
#include "database/uVeroq_Db_Relations.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fAddPerson.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/f_ConfirmSecondParent.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using TestSupport::ChooseLanguageFile;
using TestSupport::TProgram;

namespace {

QString MakeTree(TFamilyIds& Ids, const QString& Name) {
  const QString file = TestSupport::HomeFolder() + u'/' + Name;
  // A father whose lineage name takes two lines in the dialog.
  if (!CreateFamilyTree(file, Ids) ||
      !SetPersonColumn(Ids.Father, QStringLiteral("person_name"), QStringLiteral("عبد الرحمن محمد عبد الله عبد الرحمن محمد")))
    return QString();
  CloseTreeDatabase();
  return file;
}

// A label shows all of its lines when it is as tall as its text needs at its width.
bool Whole(const QLabel& Label) { return Label.height() >= Label.heightForWidth(Label.width()); }

TEST(SpouseDialogs, SecondParentFollowsTheLanguageAndShowsEveryRow) {
  const auto restoreOptions = qScopeGuard([saved = Options] { Options = saved; });
  const struct {
    const char* File;
    Qt::LayoutDirection Direction;
  } languages[] = {{"arabic.local", Qt::RightToLeft}, {"english.local", Qt::LeftToRight}};
  for (const auto& language : languages) {
    SCOPED_TRACE(language.File);
    TFamilyIds ids;
    const QString file = MakeTree(ids, QString::fromLatin1(language.File) + QStringLiteral(".vrq"));
    ASSERT_FALSE(file.isEmpty());
    ASSERT_TRUE(ChooseLanguageFile(QLatin1String(language.File)));
    TProgram program({file});
    TframTree& frame = *program.MainForm().TreeFrame;
    ASSERT_TRUE(TestSupport::ClickPerson(frame, ids.Father));
    QTest::keyClick(frame.trv, Qt::Key_Insert);
    QLineEdit* editor = TestSupport::WaitForCaptionEditor(frame);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(TestSupport::WaitForCaptionEditorClosed(frame));
    Tfrm_ConfirmSecondParent& dialog = frame.SecondParentDialog();
    ASSERT_TRUE(TestSupport::WaitForState([&] { return dialog.isVisible() && QTest::qWaitForWindowExposed(&dialog, 0); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(dialog.layoutDirection(), language.Direction);
    EXPECT_EQ(dialog.gMates->RightToLeft(), language.Direction == Qt::RightToLeft);
    EXPECT_TRUE(Whole(*dialog.lblParent)) << dialog.lblParent->height() << " px for " << qPrintable(dialog.lblParent->text());
    EXPECT_TRUE(Whole(*dialog.lblMsg)) << dialog.lblMsg->height() << " px for " << qPrintable(dialog.lblMsg->text());
    dialog.reject();
  }
}

TEST(SpouseDialogs, ReturnAfterTheNewSpousesNameConfirms) {
  TFamilyIds ids;
  const QString file = MakeTree(ids, QStringLiteral("family.vrq"));
  ASSERT_FALSE(file.isEmpty());
  TestSupport::TMsgBoxRecorder boxes(IDYES);  // "This will attach ... as a wife.": yes
  TProgram program({file});
  TframTree& frame = *program.MainForm().TreeFrame;
  ASSERT_TRUE(TestSupport::ClickPerson(frame, ids.Child1));
  QStringList opened;  // what Return opened instead of confirming
  TestSupport::WhenModal("TfrmAddPerson", [&](QWidget* modal) {
    auto* dialog = qobject_cast<TfrmAddPerson*>(modal);
    TestSupport::TypeText(dialog->txtName, QStringLiteral("Zainab"));
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      QWidget* other = QApplication::activeModalWidget();
      if (!other || other == modal) return;
      opened << QString::fromLatin1(other->metaObject()->className());
      other->close();
    });
    closer.start(20);
    QTest::keyClick(dialog->txtName, Qt::Key_Return);
    EXPECT_TRUE(opened.isEmpty()) << "Return opened " << qPrintable(opened.join(u','));
    EXPECT_FALSE(dialog->isVisible());
  });
  QTest::keyClick(frame.trv, Qt::Key_F8);
  TSet spouses;
  GetSpouseIds(ids.Child1, spouses);
  ASSERT_EQ(spouses.size(), 2);  // the header and the new wife
  EXPECT_EQ(GetPersonName(spouses[1].value(0)), QStringLiteral("Zainab"));
}

}  // namespace
