#include "ProgramFixture.h"

#include "app/uVeroqProgram.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace TestSupport {

TProgram::TProgram(const QStringList& arguments) {
  PrepareProgram();
  FMainForm = std::make_unique<TfrmFamilyMain>();
  RunStartup(*FMainForm, QStringList{QStringLiteral("Veroq_Demo")} + arguments);
  QApplication::processEvents();
}

TProgram::~TProgram() {
  FMainForm->Shutdown();
  FMainForm.reset();
  SaveOptions();
  QApplication::processEvents();
}

bool WaitForState(const std::function<bool()>& condition, int ms) { return QTest::qWaitFor(condition, ms); }

namespace {

QLineEdit* ShownCaptionEditor(TframTree& frame) {
  for (QLineEdit* edit : frame.trv->viewport()->findChildren<QLineEdit*>())
    if (edit->isVisible()) return edit;
  return nullptr;
}

}  // namespace

QLineEdit* WaitForCaptionEditor(TframTree& frame) {
  QLineEdit* editor = nullptr;
  WaitForState([&] { return (editor = ShownCaptionEditor(frame)) != nullptr; });
  return editor;
}

bool WaitForCaptionEditorClosed(TframTree& frame) {
  if (!WaitForState([&] { return ShownCaptionEditor(frame) == nullptr; })) return false;
  // The program's steps behind the editor are posted events: deliver them.
  QApplication::processEvents();
  return true;
}

QString AddNamedSon(TframTree& frame, const QString& parentId, const QString& name) {
  TPersonTreeItem* parent = frame.LocatePerson(parentId);
  if (!parent) return {};
  // The caption editor takes the keys only in the active window.
  if (!frame.window()->isActiveWindow()) {
    frame.window()->activateWindow();
    if (!QTest::qWaitForWindowActive(frame.window(), kStateWaitMs)) return {};
  }
  if (frame.trv->currentItem() != parent) {
    frame.trv->scrollToItem(parent);
    QTest::mouseClick(frame.trv->viewport(), Qt::LeftButton, {}, frame.trv->visualItemRect(parent).center());
  }
  frame.trv->setFocus();
  QTest::keyClick(frame.trv, Qt::Key_Insert);
  QLineEdit* editor = WaitForCaptionEditor(frame);
  if (!editor || !WaitForState([&] { return QApplication::focusWidget() == editor; })) return {};
  editor->selectAll();
  TypeText(editor, name);
  QTest::keyClick(editor, Qt::Key_Return);
  // The program selects the parent again once the editor has closed, so the next Insert adds a
  // sibling; a son it refused leaves the parent current at once.
  if (!WaitForCaptionEditorClosed(frame) || !WaitForState([&] { return frame.trv->currentItem() == parent; })) return {};
  TPersonTreeItem* son = frame.FindNodeById(frame.LastAddedId);
  return son && son->text(0) == name ? frame.LastAddedId : QString();
}

}  // namespace TestSupport
