// Parent links removed in the data sheet's relationships section of the running program, on the
// family fixture tree: where the person then stands in the main tree, and what the section shows.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "controls/CollapsePanel.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fmDataSheet.h"
#include "editing/fmMateChild.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/uVeroq_Forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <memory>

using TestSupport::TProgram;
using Tr::_;

namespace {

class RelationsKeptTest : public testing::Test {
 protected:
  void SetUp() override {
    const QString file = TestSupport::HomeFolder() + QStringLiteral("/family.vrq");
    ASSERT_TRUE(CreateFamilyTree(file, Ids));
    CloseTreeDatabase();
    SetMsgBoxAnswerer([this](const TMsgBoxRequest& request) {
      Boxes << request.Text;
      return IDYES;
    });
    Program = std::make_unique<TProgram>(QStringList{file});
    Program->MainForm().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Program->MainForm(), TestSupport::kStateWaitMs));
    Frame = Program->MainForm().TreeFrame;
  }
  void TearDown() override {
    Program.reset();
    SetMsgBoxAnswerer({});
  }

  static TframDataSheet& Sheet() { return *dynamic_cast<TframDataSheet*>(Coordinator().Sheet); }
  // Finds the person as the find box does and clicks his row; the data sheet follows.
  TPersonTreeItem* Select(const QString& PersonId) {
    TPersonTreeItem* node = Frame->LocatePerson(PersonId);
    if (!node) return nullptr;
    Frame->trv->scrollToItem(node);
    QTest::mouseClick(Frame->trv->viewport(), Qt::LeftButton, {}, Frame->trv->visualItemRect(node).center());
    return TestSupport::WaitForState([&] { return Sheet().CurrentPersonId() == PersonId; }) ? node : nullptr;
  }
  // The ids of the person's children in the main tree, his row expanded.
  QStringList ChildrenInTree(const QString& PersonId) {
    QStringList ids;
    TPersonTreeItem* node = Frame->LocatePerson(PersonId);
    if (!node) return ids;
    node->setExpanded(true);
    QApplication::processEvents();
    for (int i = 0; i < node->childCount(); ++i)
      if (TPersonTreeItem* child = TPersonTreeView::ItemOf(node->child(i))) ids << child->PersonId();
    return ids;
  }

  TFamilyIds Ids;
  std::unique_ptr<TProgram> Program;
  TframTree* Frame = nullptr;
  QStringList Boxes;
};

// Ali's father link removed: he stays in the tree under his mother alone (father "0"), not under
// the pseudo-root; the section shows no father and offers no removal.
TEST_F(RelationsKeptTest, RemovingTheFatherLeavesThePersonUnderHisMother) {
  ASSERT_TRUE(Select(Ids.Child1));
  TCollapsePanel* relations = Sheet().Section(TSheetSection::Relations);
  if (relations->Collapse()) QTest::mouseClick(relations->TitleBar(), Qt::LeftButton);
  ASSERT_TRUE(TestSupport::WaitForState([&] { return !relations->Collapse(); }));
  TframMateChild* frame = Sheet().MateChild();
  auto* txtFather = frame->findChild<QLineEdit*>(QStringLiteral("txtFather"));
  auto* btDeleteFather = frame->findChild<QPushButton*>(QStringLiteral("btDeleteFather"));
  ASSERT_TRUE(txtFather && btDeleteFather);
  ASSERT_FALSE(txtFather->text().isEmpty());
  ASSERT_TRUE(btDeleteFather->isEnabled());

  QTest::mouseClick(btDeleteFather, Qt::LeftButton);
  ASSERT_EQ(Boxes.size(), 1);
  EXPECT_TRUE(Boxes.first().startsWith(_("Delete relationship with the father?") + u'|')) << Boxes.first().toStdString();
  EXPECT_TRUE(txtFather->text().isEmpty());
  EXPECT_FALSE(btDeleteFather->isEnabled());
  EXPECT_EQ(PersonColumn(Ids.Child1, QStringLiteral("father_id")).toString(), QStringLiteral("0"));

  // The whole tree read again from the file: Refresh in the root's popup.
  QTreeWidgetItem* root = Frame->trv->RootItem();
  const QPoint at = Frame->trv->visualItemRect(root).center();
  QTest::mouseClick(Frame->trv->viewport(), Qt::LeftButton, {}, at);
  QContextMenuEvent popup(QContextMenuEvent::Mouse, at, Frame->trv->viewport()->mapToGlobal(at));
  QApplication::sendEvent(Frame->trv->viewport(), &popup);
  ASSERT_TRUE(TestSupport::WaitForState([&] { return Frame->pmnuTree->isVisible(); }));
  ASSERT_TRUE(Frame->mnuRefresh->isVisible() && Frame->mnuRefresh->isEnabled());
  Frame->pmnuTree->hide();
  Frame->mnuRefresh->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(ChildrenInTree(Ids.Father).contains(Ids.Child1));
  EXPECT_FALSE(ChildrenInTree(GetGlobalParentId()).contains(Ids.Child1));
  EXPECT_TRUE(ChildrenInTree(Ids.Wife1).contains(Ids.Child1));
  TPersonTreeItem* ali = Select(Ids.Child1);
  ASSERT_TRUE(ali);
  ASSERT_TRUE(ali->parent());
  EXPECT_EQ(TPersonTreeView::ItemOf(ali->parent())->PersonId(), Ids.Wife1);
  // Shown again, the section has no father to show or remove.
  EXPECT_TRUE(txtFather->text().isEmpty());
  EXPECT_FALSE(btDeleteFather->isEnabled());
}

}  // namespace
