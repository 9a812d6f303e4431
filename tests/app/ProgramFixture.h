#pragma once
// The whole program started inside the test process the way main() starts it: the same set-up,
// the real main form and the start-up decision for the given arguments. Tests drive it through its
// menus, keys and dialogs only.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLineEdit;
class QMenu;
class QProcess;
class QWidget;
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

// Makes the language file `file` (e.g. "urdu.local") the one the next program starts in, as a user
// who chose it in the options; false when the options could not be saved.
bool ChooseLanguageFile(const QString& file);

// How long a test waits for the state it needs before it fails: long, since a busy machine may be
// slow to show a window or move the focus; a wait ends as soon as its state is there.
constexpr int kStateWaitMs = 60000;

// Runs the program's events until `condition` holds; false when it did not within `ms`.
bool WaitForState(const std::function<bool()>& condition, int ms = kStateWaitMs);
// The in-place caption editor of the frame's tree once it is shown, or null when it did not come.
QLineEdit* WaitForCaptionEditor(TframTree& frame);
// After Return or Escape in the caption editor: true once it has closed and the steps the program
// queued behind it have run.
bool WaitForCaptionEditorClosed(TframTree& frame);

// Runs `answer` on the modal window of class `className` once it is shown (the command that opens
// it is running meanwhile). A window that never comes is a failure; one left open is closed.
void WhenModal(const char* className, std::function<void(QWidget*)> answer);
// The same for the popup menu that the running command opens.
void WhenPopup(std::function<void(QMenu*)> answer);

// Reads the output of a program_child run until it reports the window `name` shown ("SHOWN name");
// false when the child ended first.
bool WaitForChildWindow(QProcess& child, const QByteArray& name);

// Clicks the person's row in the frame's tree as a user does (in the main tree that shows him on the
// data sheet); false when he has no row.
bool ClickPerson(TframTree& frame, const QString& personId);
// Clicks the field in its active window and types `text` where the focus then is; false when the
// window or the focus did not come.
bool TypeIntoField(QLineEdit* field, const QString& text);

// Adds a son under the person as a user does in the tree (Insert, the name typed, Return); the new
// person's id, or empty when the program did not take the son or his name.
QString AddNamedSon(TframTree& frame, const QString& parentId, const QString& name);

}  // namespace TestSupport
