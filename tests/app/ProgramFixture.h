#pragma once
// The whole program started inside the test process the way main() starts it: the same set-up,
// the real main form and the start-up decision for the given arguments. Tests drive it through its
// menus, keys and dialogs only.

#include <QStringList>
#include <memory>

class TfrmFamilyMain;
class TframTree;

namespace TestSupport {

class TProgram {
 public:
  // `arguments` as the program gets them, without the program itself (e.g. a tree file).
  explicit TProgram(const QStringList& arguments = {});
  // Runs the shutdown the way closing the main window ends the program, then saves the options.
  ~TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  TfrmFamilyMain& MainForm() const { return *FMainForm; }

 private:
  std::unique_ptr<TfrmFamilyMain> FMainForm;
};

// Adds a son under the person as a user does in the tree (Insert, the name typed, Return); the new
// person's id, or empty when the program did not take the son or his name.
QString AddNamedSon(TframTree& frame, const QString& parentId, const QString& name);

}  // namespace TestSupport
