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
// VEROQ_HOME must name the folder for the program's own files.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "app/uVeroqProgram.h"
#include "database/uVeroq_Db_Tree.h"
#include "../support/ChosenFile.h"
#include "controls/WubControls.h"
#include "foundation/u_Options.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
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

// Stops the import once its progress dialog shows half of the rows written: says so, then waits
// in the middle of the writing until it is killed.
class TStopWhileWriting final : public QObject {
 public:
  TStopWhileWriting() { qApp->installEventFilter(this); }
  ~TStopWhileWriting() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || watched->objectName() != QLatin1String("dlgImportProgress")) return false;
    auto* bar = static_cast<QWidget*>(watched)->findChild<QProgressBar*>();
    if (bar && !FWatching) {
      FWatching = true;
      connect(bar, &QProgressBar::valueChanged, this, [bar](int value) {
        if (value * 2 < bar->maximum()) return;
        std::printf("WRITING\n");
        std::fflush(stdout);
        for (;;) pause();
      });
    }
    return false;
  }

 private:
  bool FWatching = false;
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

int RunAsMain(const QStringList& arguments) {
  TShownWindows shown;
  qApp->installEventFilter(&shown);
  PrepareProgram();
  return RunProgram(arguments);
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
  std::fprintf(stderr, "usage: program_child create FILE | edit FILE PERSON | import GED LOCATION | run [ARGUMENT]\n");
  return 2;
}
