// Parent links removed in the data sheet's relationships section of the running program, and names
// changed in a tree window, on the family fixture tree: where the person then stands in the main
// tree, and what the section, the trees and the headers show, at once.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "controls/CollapsePanel.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fmDataSheet.h"
#include "editing/fmMateChild.h"
#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fTreeWindow.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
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

  // Opens the relationships section of the sheet; null when it did not open.
  TframMateChild* OpenRelations() {
    TCollapsePanel* relations = Sheet().Section(TSheetSection::Relations);
    if (relations->Collapse()) QTest::mouseClick(relations->TitleBar(), Qt::LeftButton);
    return TestSupport::WaitForState([&] { return !relations->Collapse(); }) ? Sheet().MateChild() : nullptr;
  }
  // A tree window on the person, active, as the "Separate Tree" item opens it.
  TfrmTreeWindow* OpenTreeWindow(const QString& PersonId) {
    TfrmTreeWindow* window = Coordinator().OpenTreeWindow(PersonId);
    if (!window) return nullptr;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, TestSupport::kStateWaitMs) ? window : nullptr;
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
  TframMateChild* frame = OpenRelations();
  ASSERT_TRUE(frame);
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

// Ali's father link removed on the sheet: without a Refresh, no header names Ahmad any more (the
// sheet's, the main tree's, a tree window's), and both trees show Ali under his mother alone, still
// selected.
TEST_F(RelationsKeptTest, RemovingTheFatherShowsInEveryViewAtOnce) {
  TfrmTreeWindow* window = OpenTreeWindow(Ids.Child1);
  ASSERT_TRUE(window);
  TframTree* other = window->TreeFrame;
  Program->MainForm().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Program->MainForm(), TestSupport::kStateWaitMs));
  ASSERT_TRUE(Select(Ids.Child1));
  TframMateChild* frame = OpenRelations();
  ASSERT_TRUE(frame);
  const QString father = QStringLiteral("Ahmad");
  ASSERT_TRUE(Sheet().lblFather_Name->text().contains(father));
  ASSERT_TRUE(Frame->lblName->text().contains(father));
  ASSERT_TRUE(other->lblName->text().contains(father));

  QTest::mouseClick(frame->findChild<QPushButton*>(QStringLiteral("btDeleteFather")), Qt::LeftButton);
  ASSERT_EQ(PersonColumn(Ids.Child1, QStringLiteral("father_id")).toString(), QStringLiteral("0"));
  EXPECT_FALSE(Sheet().lblFather_Name->text().contains(father)) << qPrintable(Sheet().lblFather_Name->text());
  EXPECT_FALSE(Sheet().txt_Father_Name->text().contains(father));
  for (TframTree* tree : {Frame, other}) {
    SCOPED_TRACE(tree == Frame ? "main tree" : "tree window");
    EXPECT_FALSE(tree->lblName->text().contains(father)) << qPrintable(tree->lblName->text());
    TPersonTreeItem* ali = tree->trv->SelectedNode();
    ASSERT_TRUE(ali && ali->parent());
    EXPECT_EQ(ali->PersonId(), Ids.Child1);
    EXPECT_EQ(TPersonTreeView::ItemOf(ali->parent())->PersonId(), Ids.Wife1);
    for (TPersonTreeItem* item : tree->trv->FindAllNodes(Ids.Child1))
      EXPECT_NE(TPersonTreeView::ItemOf(item->parent())->PersonId(), Ids.Father);
  }
  EXPECT_EQ(Sheet().CurrentPersonId(), Ids.Child1);
}

// Ahmad renamed with F2 in a tree window while the main window shows his son Ali: the main tree's
// node of Ahmad, the main tree's header and the sheet's header (Ali's lineage) show the new name
// without a Refresh.
TEST_F(RelationsKeptTest, RenameInATreeWindowShowsInTheMainTreeAndTheHeaders) {
  ASSERT_TRUE(Select(Ids.Child1));
  TPersonTreeItem* fatherInMain = Frame->FindNodeById(Ids.Father);
  ASSERT_TRUE(fatherInMain);
  TfrmTreeWindow* window = OpenTreeWindow(Ids.Father);
  ASSERT_TRUE(window);
  TPersonTreeView* tree = window->TreeFrame->trv;
  ASSERT_EQ(tree->SelectedNode()->PersonId(), Ids.Father);
  tree->setFocus();
  QTest::keyClick(tree, Qt::Key_F2);
  QLineEdit* editor = TestSupport::WaitForCaptionEditor(*window->TreeFrame);
  ASSERT_TRUE(editor);
  editor->selectAll();
  TestSupport::TypeText(editor, QStringLiteral("Hamid"));
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(TestSupport::WaitForCaptionEditorClosed(*window->TreeFrame));
  ASSERT_EQ(PersonColumn(Ids.Father, QStringLiteral("person_name")).toString(), QStringLiteral("Hamid"));

  fatherInMain = Frame->FindNodeById(Ids.Father);
  ASSERT_TRUE(fatherInMain);
  EXPECT_EQ(fatherInMain->text(0), QStringLiteral("Hamid"));
  EXPECT_EQ(fatherInMain->Node().person_name, QStringLiteral("Hamid"));
  EXPECT_EQ(Frame->trv->SelectedNode()->PersonId(), Ids.Child1);
  for (const QLabel* header : {Frame->lblName, Sheet().lblFather_Name}) {
    EXPECT_TRUE(header->text().contains(QStringLiteral("Hamid"))) << qPrintable(header->text());
    EXPECT_FALSE(header->text().contains(QStringLiteral("Ahmad"))) << qPrintable(header->text());
  }
}

}  // namespace
