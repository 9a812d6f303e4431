#pragma once
// Scenes of the screenshot program (ScreenMain.cpp): each scene builds windows with realistic data,
// the way the program shows them, and saves pictures of them through the context it is given. A
// scene registers itself from its own file with VEROQ_SCREEN_SCENE, so a new window adds one file.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class QWidget;

class TScreenContext {
 public:
  TScreenContext(QString folder, bool rightToLeft) : FFolder(std::move(folder)), FRightToLeft(rightToLeft) {}

  QString Folder() const { return FFolder; }
  bool RightToLeft() const { return FRightToLeft; }  // the loaded language reads right to left
  // Shows the window (when hidden), lets it lay out and paint, and saves it as <Folder>/<name>.png.
  void Grab(QWidget* window, const QString& name);
  // Turns the pages of a PDF file into <Folder>/<name>-<page>.png with pdftoppm.
  void PdfPages(const QString& pdfFile, const QString& name, int lastPage = 2);
  QStringList Saved() const { return FSaved; }
  QStringList Failures() const { return FFailures; }

 private:
  QString FFolder;
  bool FRightToLeft;
  QStringList FSaved;
  QStringList FFailures;
};

using TScreenScene = std::function<void(TScreenContext&)>;

// Adds a scene under a name; scenes run in name order.
bool RegisterScreenScene(const char* name, TScreenScene scene);
// The registered scenes, by name.
const std::map<QString, TScreenScene>& ScreenScenes();

#define VEROQ_SCREEN_SCENE_CAT2(a, b) a##b
#define VEROQ_SCREEN_SCENE_CAT(a, b) VEROQ_SCREEN_SCENE_CAT2(a, b)
// VEROQ_SCREEN_SCENE("grid") { ... context.Grab(&window, "grid-sorted"); }
#define VEROQ_SCREEN_SCENE(name)                                                                 \
  static void VEROQ_SCREEN_SCENE_CAT(ScreenScene_, __LINE__)(TScreenContext & context);          \
  static const bool VEROQ_SCREEN_SCENE_CAT(ScreenSceneRegistered_, __LINE__) =                   \
      RegisterScreenScene(name, VEROQ_SCREEN_SCENE_CAT(ScreenScene_, __LINE__));                 \
  static void VEROQ_SCREEN_SCENE_CAT(ScreenScene_, __LINE__)(TScreenContext & context)
