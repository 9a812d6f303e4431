#include "ProgramFixture.h"

#include "app/uVeroqProgram.h"
#include "foundation/AppPaths.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroqSqlTree.h"
#include "mainwindow/uVeroq_Forms.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QLineEdit>
#include <QMenu>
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

bool ChooseLanguageFile(const QString& file) {
  Options.LanguageFile = AppPaths::LangsFolder() + QLatin1Char('/') + file;
  return SaveOptions();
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

namespace {

// Runs `answer` once `shownWindow` finds its window (polled while the command that opens it runs),
// then makes sure the answer closed it. `what` names the window in failure messages.
void WhenShown(std::function<QWidget*()> shownWindow, const QString& what, std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(25);
  const QDeadlineTimer deadline(kStateWaitMs);
  QObject::connect(timer, &QTimer::timeout, qApp, [=] {
    if (QWidget* window = shownWindow()) {
      timer->stop();
      timer->deleteLater();
      const bool failedBefore = ::testing::Test::HasFailure();
      const QPointer<QWidget> shown(window);
      answer(window);
      // An answer that failed half-way must not leave the command waiting for ever.
      if (!failedBefore && ::testing::Test::HasFailure() && shown && shown->isVisible()) shown->close();
      // Nor one the window did not take (it stays open, e.g. on a choice it did not get).
      QTimer::singleShot(kStateWaitMs, qApp, [shown, what] {
        if (!shown || !shown->isVisible()) return;
        ADD_FAILURE() << "the " << what.toStdString() << " stayed open after its answer";
        shown->close();
      });
      return;
    }
    if (!deadline.hasExpired()) return;
    timer->stop();
    timer->deleteLater();
    QWidget* modal = QApplication::activeModalWidget();
    ADD_FAILURE() << "no " << what.toStdString() << " appeared; modal shown: "
                  << (modal ? modal->metaObject()->className() : "none");
    if (modal) modal->close();
  });
  timer->start();
}

}  // namespace

void WhenModal(const char* className, std::function<void(QWidget*)> answer) {
  WhenShown(
      [className]() -> QWidget* {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal->isVisible() && modal->inherits(className) ? modal : nullptr;
      },
      QStringLiteral("modal ") + QString::fromLatin1(className), std::move(answer));
}

void WhenPopup(std::function<void(QMenu*)> answer) {
  WhenShown(
      []() -> QWidget* {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible() ? menu : nullptr;
      },
      QStringLiteral("popup menu"), [answer](QWidget* menu) { answer(static_cast<QMenu*>(menu)); });
}


bool WaitForChildWindow(QProcess& child, const QByteArray& name) {
  const QByteArray wanted = "SHOWN " + name;
  while (child.state() == QProcess::Running && (child.canReadLine() || child.waitForReadyRead(kStateWaitMs)))
    while (child.canReadLine())
      if (child.readLine().trimmed() == wanted) return true;
  return false;
}

bool ClickPerson(TframTree& frame, const QString& personId) {
  // A loaded row is clicked where it is: locating would already make him the current person.
  TPersonTreeItem* node = frame.FindNodeById(personId);
  if (!node) node = frame.LocatePerson(personId);
  if (!node) return false;
  frame.trv->scrollToItem(node);
  QTest::mouseClick(frame.trv->viewport(), Qt::LeftButton, {}, frame.trv->visualItemRect(node).center());
  return true;
}

bool TypeIntoField(QLineEdit* field, const QString& text) {
  field->window()->activateWindow();
  if (!QTest::qWaitForWindowActive(field->window(), kStateWaitMs)) return false;
  QTest::mouseClick(field, Qt::LeftButton);
  if (!WaitForState([field] { return field->hasFocus(); })) return false;
  QTest::keyClicks(QApplication::focusWidget(), text);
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
