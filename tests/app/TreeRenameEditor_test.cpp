// F2 on a person of the main tree in the running program, in Arabic (a right-to-left tree) and in
// English: the in-place editor opens over the node's caption, and its text sits on the side the
// caption is drawn on, reading in the tree's direction, whatever the script of the name.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "database/uVeroq_Db_Tree.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroqSqlTree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

using TestSupport::ChooseLanguageFile;
using TestSupport::TProgram;

namespace {

// Where the editor draws its text, in the viewport's coordinates: from its first to its last
// character (the cursor's place before each).
QPair<int, int> TextSpan(QLineEdit* editor) {
  const int cursor = editor->cursorPosition();
  editor->setCursorPosition(0);
  const int first = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  editor->setCursorPosition(int(editor->text().size()));
  const int last = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  editor->setCursorPosition(cursor);
  const int left = editor->mapToParent(QPoint(qMin(first, last), 0)).x();
  const int right = editor->mapToParent(QPoint(qMax(first, last), 0)).x();
  return {left, right};
}

TEST(TreeRenameEditor, OpensOverTheCaptionAndReadsInTheTreesDirection) {
  const struct {
    const char* Language;  // the language file the program starts with
    Qt::LayoutDirection Direction;
  } cases[] = {{"arabic.local", Qt::RightToLeft}, {"english.local", Qt::LeftToRight}};
  const auto restoreOptions = qScopeGuard([saved = Options] { Options = saved; });
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Direction == Qt::RightToLeft ? "right to left" : "left to right");
    TFamilyIds ids;
    const QString file = TestSupport::HomeFolder() + QStringLiteral("/family%1.vrq").arg(++number);
    ASSERT_TRUE(CreateFamilyTree(file, ids));
    ASSERT_TRUE(SetPersonColumn(ids.Child1, QStringLiteral("person_name"), QStringLiteral("علي")));
    CloseTreeDatabase();
    ASSERT_TRUE(ChooseLanguageFile(QLatin1String(c.Language)));
    TProgram program({file});
    TPersonTreeView* tree = program.MainForm().TreeFrame->trv;
    ASSERT_EQ(tree->layoutDirection(), c.Direction);
    program.MainForm().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program.MainForm(), TestSupport::kStateWaitMs));
    for (const QString& id : {ids.Wife1, ids.Child1}) {  // "Fatima" in Latin letters, then "علي"
      TPersonTreeItem* node = program.MainForm().TreeFrame->LocatePerson(id);
      ASSERT_NE(node, nullptr);
      tree->setFocus();
      QTest::keyClick(tree, Qt::Key_F2);
      auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      ASSERT_TRUE(editor && tree->isAncestorOf(editor));
      editor->repaint();  // a line edit places its text when it paints
      const QRect row = tree->visualItemRect(node);
      const QRect box = editor->geometry();
      EXPECT_TRUE(row.contains(box.center())) << "the editor is not on the node's row";
      EXPECT_EQ(editor->layoutDirection(), c.Direction);
      // The caption begins at the edge of the row that the icon is on: its right edge in a
      // right-to-left tree. The editor reaches there, and its text begins there too.
      const auto [left, right] = TextSpan(editor);
      if (c.Direction == Qt::RightToLeft) {
        EXPECT_GT(box.right(), row.center().x());
        EXPECT_GT(right, box.right() - 12) << "the text ends " << box.right() - right << " pixels short of the edge";
      } else {
        EXPECT_LT(box.left(), row.center().x());
        EXPECT_LT(left, box.left() + 12) << "the text begins " << left - box.left() << " pixels after the edge";
      }
      QTest::keyClick(editor, Qt::Key_Escape);
      ASSERT_TRUE(TestSupport::WaitForState([&] { return QApplication::focusWidget() == tree; }));
    }
  }
}

}  // namespace
