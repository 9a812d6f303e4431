// A child process for the tests that need the program in a process of its own.
//   program_child create FILE         writes the family fixture tree (tests/database/FamilyFixture.h)
//   program_child edit FILE PERSON    starts the real program on FILE and adds sons under PERSON by
//                                     its keys (Insert, a name typed, Return), printing
//                                     "ACK <id> <name>" once the program shows each one stored, until
//                                     it is killed or a message box comes up.
//   program_child import GED LOCATION starts the real program and imports GED into a new tree under
//                                     LOCATION; once half of its rows are written it prints
//                                     "WRITING" and waits there to be killed.
//   program_child run [ARGUMENT]      runs the program as main() does, printing "SHOWN <name>" with
//                                     the object name of each window once it is shown.
//   program_child signal-edits FILE PERSON [ask]
//                                     runs the program as main() does on FILE; in its main loop it
//                                     types in the Data Card (Instant Save off) and on the sheet of
//                                     PERSON (a date that makes none among them) and prints "READY";
//                                     with ask it then closes the main window, whose question waits.
//   program_child signal-import FILE GED LOCATION
//                                     runs the program as main() does on FILE and imports GED into a
//                                     new tree under LOCATION; once half of its rows are written it
//                                     prints "WRITING" and lets the import go on only when its
//                                     progress dialog has gone.
// VEROQ_HOME must name the folder for the program's own files.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "app/uVeroqProgram.h"
#include "database/uVeroq_Db_Tree.h"
#include "../support/ChosenFile.h"
#include "controls/CollapsePanel.h"
#include "controls/WubControls.h"
#include "editing/fQuickData.h"
#include "editing/fmDataSheet.h"
#include "editing/fmDates.h"
#include "editing/fram_Names.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"
#include "mainwindow/uVeroq_Forms.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

int EditUntilKilled(const QString& file, const QString& parentId) {
  TestSupport::TMsgBoxRecorder boxes;
  TestSupport::TProgram program({file});
  TframTree& frame = *program.MainForm().TreeFrame;
  for (int number = 1; boxes.Texts.isEmpty(); ++number) {
    const QString name = QStringLiteral("Kid %1").arg(number);
    const QString id = TestSupport::AddNamedSon(frame, parentId, name);
    if (id.isEmpty() || !boxes.Texts.isEmpty()) break;
    std::printf("ACK %s %s\n", qPrintable(id), qPrintable(name));
    std::fflush(stdout);
  }
  for (const QString& text : std::as_const(boxes.Texts)) std::printf("BOX %s\n", qPrintable(text));
  return 1;
}

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

// Stops the import once its progress dialog shows half of the rows written: says so, then waits
// in the middle of the writing until it is killed, or with LetItGo only until the dialog has gone.
class TStopWhileWriting final : public QObject {
 public:
  explicit TStopWhileWriting(bool LetItGo = false) : FLetItGo(LetItGo) { qApp->installEventFilter(this); }
  ~TStopWhileWriting() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || watched->objectName() != QLatin1String("dlgImportProgress")) return false;
    auto* dialog = static_cast<QWidget*>(watched);
    auto* bar = dialog->findChild<QProgressBar*>();
    if (bar && !FWatching) {
      FWatching = true;
      connect(bar, &QProgressBar::valueChanged, this, [this, bar, dialog](int value) {
        if (value * 2 < bar->maximum() || FSaid) return;
        FSaid = true;
        Say("WRITING");
        if (!FLetItGo)
          for (;;) pause();
        while (dialog->isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      });
    }
    return false;
  }

 private:
  bool FLetItGo;
  bool FWatching = false;
  bool FSaid = false;
};

int ImportUntilKilled(const QString& gedcom, const QString& location) {
  TestSupport::TMsgBoxRecorder boxes;
  TestSupport::TProgram program;
  Options.LastCreatedLocation = location;
  TestSupport::TChosenFile chosen(gedcom);
  TestSupport::WhenModal("Tfrm_NewTree", [](QWidget* dialog) {
    QWidget* owner = dialog->findChild<QWidget*>(QStringLiteral("txtOwnerName"));
    owner->setFocus();
    TestSupport::TypeText(owner, QStringLiteral("owner"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btOk")), Qt::LeftButton);
  });
  TStopWhileWriting stop;
  program.MainForm().mnu_Import_Gedcom->trigger();
  for (const QString& text : std::as_const(boxes.Texts)) std::printf("BOX %s\n", qPrintable(text));
  return 1;
}

// Tells the parent process of each window that is shown.
class TShownWindows : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
      std::printf("SHOWN %s\n", qPrintable(watched->objectName()));
      std::fflush(stdout);
    }
    return false;
  }
};

int RunAsMain(const QStringList& arguments, const std::function<void(TfrmFamilyMain&)>& scenario = {}) {
  TShownWindows shown;
  qApp->installEventFilter(&shown);
  PrepareProgram();
  // The scenario runs once, from the main loop, when the tree is open and no dialog is.
  QTimer poll;
  if (scenario) {
    QObject::connect(&poll, &QTimer::timeout, [&poll, &scenario] {
      TfrmFamilyMain* main = Coordinator().MainForm();
      if (!main || !main->isVisible() || TreeFilePath.isEmpty() || QApplication::activeModalWidget() ||
          QThread::currentThread()->loopLevel() != 1)
        return;
      poll.stop();
      scenario(*main);
    });
    poll.start(50);
  }
  return RunProgram(arguments);
}

// Types what a signal must store or drop: the Data Card's nickname held for its Save command, the
// sheet's cognomen and, in the sheet's Hijri birth box, a text that makes no date.
void TypeEditsForTheSignal(TfrmFamilyMain& main, const QString& personId, bool ask) {
  if (!TestSupport::ClickPerson(*main.TreeFrame, personId)) return Say("NO PERSON");
  main.mnu_Show_QuickData->trigger();
  TfrmQuiqkData& card = frmQuiqkData();
  if (!QTest::qWaitForWindowExposed(&card, TestSupport::kStateWaitMs)) return Say("NO CARD");
  QTest::mouseClick(card.chkAutoSave, Qt::LeftButton, {}, card.chkAutoSave->rect().center());
  auto* sheet = qobject_cast<TframDataSheet*>(Coordinator().Sheet->Widget());
  sheet->Section(TSheetSection::Dates)->SetCollapse(false);
  QLineEdit* date = sheet->Dates()->txtDate_of_Birth_H;
  if (card.AutoSave || !TestSupport::TypeIntoField(card.Names()->txtNickname, QStringLiteral("CardHeld")) ||
      !TestSupport::TypeIntoField(date, QString()))
    return Say("NOT TYPED");
  date->selectAll();
  QTest::keyClicks(date, QStringLiteral("12-05-999999"));
  if (!TestSupport::TypeIntoField(sheet->Names()->txtCognomen, QStringLiteral("SheetCog"))) return Say("NOT TYPED");
  Say("READY");
  if (ask) QMetaObject::invokeMethod(&main, &QWidget::close, Qt::QueuedConnection);
}

int ImportUntilSignal(const QString& tree, const QString& gedcom, const QString& location) {
  TestSupport::TChosenFile chosen(gedcom);
  TStopWhileWriting stop(true);
  return RunAsMain({QApplication::arguments().value(0), tree}, [&](TfrmFamilyMain& main) {
    Options.LastCreatedLocation = location;
    TestSupport::WhenModal("Tfrm_NewTree", [](QWidget* dialog) {
      QWidget* owner = dialog->findChild<QWidget*>(QStringLiteral("txtOwnerName"));
      owner->setFocus();
      TestSupport::TypeText(owner, QStringLiteral("owner"));
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btOk")), Qt::LeftButton);
    });
    main.mnu_Import_Gedcom->trigger();
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TVeroqApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() == 3 && args[1] == QLatin1String("create")) {
    TFamilyIds ids;
    const bool created = CreateFamilyTree(args[2], ids);
    CloseTreeDatabase();
    return created ? 0 : 1;
  }
  if (args.size() == 4 && args[1] == QLatin1String("edit")) return EditUntilKilled(args[2], args[3]);
  if (args.size() == 4 && args[1] == QLatin1String("import")) return ImportUntilKilled(args[2], args[3]);
  if (args.size() >= 2 && args.size() <= 3 && args[1] == QLatin1String("run"))
    return RunAsMain(QStringList{args[0]} + args.mid(2));
  if ((args.size() == 4 || args.size() == 5) && args[1] == QLatin1String("signal-edits")) {
    const bool ask = args.value(4) == QLatin1String("ask");
    return RunAsMain({args[0], args[2]}, [&](TfrmFamilyMain& main) { TypeEditsForTheSignal(main, args[3], ask); });
  }
  if (args.size() == 5 && args[1] == QLatin1String("signal-import")) return ImportUntilSignal(args[2], args[3], args[4]);
  std::fprintf(stderr, "usage: program_child create FILE | edit FILE PERSON | import GED LOCATION | run [ARGUMENT] | "
               "signal-edits FILE PERSON [ask] | signal-import FILE GED LOCATION\n");
  return 2;
}
