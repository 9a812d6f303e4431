// A child process for the tests that need the program in a process of its own.
//   program_child create FILE         writes the family fixture tree (tests/database/FamilyFixture.h)
//   program_child edit FILE PERSON    starts the real program on FILE and adds sons under PERSON by
//                                     its keys (Insert, a name typed, Return), printing
//                                     "ACK <id> <name>" once the program shows each one stored, until
//                                     it is killed or a message box comes up.
// VEROQ_HOME must name the folder for the program's own files.
#include "ProgramFixture.h"

#include "../database/FamilyFixture.h"
#include "app/uVeroqProgram.h"
#include "database/uVeroq_Db_Tree.h"
#include "mainwindow/fFamilyMain.h"
#include "mainwindow/fmTree.h"

#include <QApplication>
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
  std::fprintf(stderr, "usage: program_child create FILE | edit FILE PERSON\n");
  return 2;
}
