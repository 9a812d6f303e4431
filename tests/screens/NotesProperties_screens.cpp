// Scenes of the notes and summaries windows (with a find marking its cells), the note editor, and
// the tree properties window on its general and description pages.
#include "tests/screens/ScreenScenes.h"

#include "controls/WubControls.h"
#include "database/dmADO.h"
#include "database/uVeroq_Db_Tree.h"
#include "editing/fNoteEditor.h"
#include "editing/fNotesWindows.h"
#include "editing/fTreeProperties.h"
#include "foundation/uRichText.h"
#include "tests/support/TreeGenerator.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

// A description as an older version's editor stored it: a bold heading and a coloured line.
QByteArray SampleDescription() {
  // Lays the HTML into a QTextDocument and returns it serialized by WriteRichText; these bytes are
  // what the tree-properties scene stores in the description column.
  QTextDocument document;
  document.setHtml(QString::fromUtf8("<p dir='rtl'><b style='font-size:14pt'>شجرة آل قاسم</b></p>"
                                     "<p dir='rtl'>جمعها <span style='color:#a00000'>أحمد بن سالم</span> "
                                     "من سجلات العائلة والمقابلات مع كبار السن، 1350 هـ.</p>"));
  return WriteRichText(document);
}

}  // namespace

VEROQ_SCREEN_SCENE("editing-notes-windows") {
  QTemporaryDir folder;
  TGeneratedTree tree;
  if (!GenerateTree(folder.path() + QStringLiteral("/family.vrq"), 300, 7, &tree)) return;
  // Six persons, at positions 20, 27, 34, 41, 48 and 55 of the generated list, get the same
  // summary, passed as bound query parameters.
  for (int i = 0; i < 6; ++i)
    dm.ExecSql(QStringLiteral("UPDATE ftPerson SET Briefing = ? WHERE Person_Id = ?"),
               {QString::fromUtf8("تاجر معروف في السوق القديم، له ثلاثة أبناء"), tree.PersonIds.value(20 + i * 7)});
  // Every person with non-empty notes gets one fixed modification time.
  dm.ExecSql(QStringLiteral("UPDATE ftPerson SET Date_Modified = '2023-05-14 09:30:00' WHERE notes <> ''"));
  TfrmNotes notes;
  notes.show();
  // The find is started through the button click, as a user starts it, before the window is
  // grabbed.
  notes.txtFind->SetText(QString::fromUtf8("رقم 4"));
  notes.bt_Find->click();
  context.Grab(&notes, QStringLiteral("notes-find"));
  notes.close();
  TfrmBriefing briefing;
  context.Grab(&briefing, QStringLiteral("summaries"));
  briefing.close();
  CloseTreeDatabase();
}

VEROQ_SCREEN_SCENE("editing-note-editor") {
  TfrmEditNote editor;
  editor.setWindowTitle(QString::fromUtf8("علي بن أحمد بن سالم القاسم"));
  editor.txtNote->SetText(QString::fromUtf8("راجع تاريخ الوفاة مع سجل المسجد"));
  context.Grab(&editor, QStringLiteral("note-editor"));
}

VEROQ_SCREEN_SCENE("editing-tree-properties") {
  QTemporaryDir folder;
  TGeneratedTree tree;
  if (!GenerateTree(folder.path() + QStringLiteral("/family.vrq"), 300, 7, &tree)) return;
  // The three bound values fill the placeholders in order: tree name, owner name and the
  // serialized description, all on the row with oid 1.
  dm.ExecSql(QStringLiteral("UPDATE ftTreeInfo SET tree_name = ?, owner_name = ?, description = ? WHERE oid = 1"),
             {QString::fromUtf8("آل قاسم"), QString::fromUtf8("أحمد بن سالم"), SampleDescription()});
  TfrmProperty window;
  context.Grab(&window, QStringLiteral("tree-properties"));
  // The second picture is the same window turned to its description page.
  window.PageControl->setCurrentWidget(window.tab_Description);
  context.Grab(&window, QStringLiteral("tree-properties-description"));
  // Both windows are closed before CloseTreeDatabase, here and in the notes scene.
  window.close();
  CloseTreeDatabase();
}
