// A child process for the tests that need the program in a process of its own.
//   program_child create FILE         writes the family fixture tree (tests/database/FamilyFixture.h)
//   program_child edit FILE PERSON    starts the real program on FILE and adds sons under PERSON by
//                                     its keys (Insert, a name typed, Return), printing
//                                     "ACK <id> <name>" once the program shows each one stored, until
//                                     it is killed or a message box comes up.
//   program_child run [ARGUMENT]      runs the program as main() does, printing "SHOWN <name>" with
//                                     the object name of each window once it is shown.
// VEROQ_HOME must name the folder for the program's own files.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "app/uVeroqProgram.h"
#include "database/uVeroq_Db_Tree.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"

#include <QApplication>
#include <QEvent>
#include <cstdio>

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
  if (args.size() >= 2 && args.size() <= 3 && args[1] == QLatin1String("run"))
    return RunAsMain(QStringList{args[0]} + args.mid(2));
  std::fprintf(stderr, "usage: program_child create FILE | edit FILE PERSON | run [ARGUMENT]\n");
  return 2;
}
